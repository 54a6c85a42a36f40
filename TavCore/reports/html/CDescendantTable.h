// The descendant table report: one page a starting person with the person's descendants drawn as an
// indented tree of small tables, line pictures in the cells that lead from each generation to the next.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "TavCore/reports/html/ListReports.h"

namespace core {

class CFamily;

// Walks a person's descendants in drawing order with a stack of its own, so that a line of any depth is
// drawn. Each level of the line stack: bit 0 more items follow at that level, bit 1 the level draws a cell.
class CDescendantTableWalk {
public:
    static constexpr std::uint32_t kMore = 1;
    static constexpr std::uint32_t kDrawn = 2;

    // A person: repeat when it was drawn before on the page (then nothing below it is walked).
    std::function<void(CPerson& person, bool repeat, const std::vector<std::uint32_t>& lines)> on_Person;
    // A family of parent with partner.
    std::function<void(CFamily& family, CPerson& partner, const std::vector<std::uint32_t>& lines)> on_Family;

    bool drawFamilyLevel = false;
    bool drawChildLevel = true;

    void walk(CPerson* start);

    // A person's families in drawing order: by marriage date, else by their first children, else by the
    // partners' numbers.
    static std::vector<CFamily*> families_InOrder(const CPerson& person);
    // By birth date value, then number.
    static std::vector<CPerson*> children_InOrder(const CFamily& family);

private:
    std::unordered_set<const CPerson*> written_;
    std::vector<std::uint32_t> lines_;
};

// The persons of a selection whose parents are both outside it and who did not marry a person of a line
// drawn already, in selection order; the first person when there is none.
std::vector<CPerson*> get_StartPersons(const std::vector<CPerson*>& selection);

// A page of the table. Its persons are those drawn on it, each once in drawing order: the starting person,
// the descendants and their partners, listed when the page is made.
class CDescendantPage : public CHtmlReportPage {
public:
    CDescendantPage(CHtmlReport* owner, std::u16string path, std::u16string title, LONG index,
                    IUnknown* object);

protected:
    std::vector<CPerson*> page_Persons() const override { return persons_; }

private:
    std::vector<CPerson*> persons_;
};

class CDescendantTable : public CIndexReport {
public:
    CDescendantTable() : CIndexReport(5, kTableIndexKind) {}

    bool create_Pages(IUnknown* subject, IUnknown* context, IProgressSrc* progress) override;
    bool write_Page(CHtmlReportPage* page, IProgressSrc* progress) override;
    std::unique_ptr<CHtmlReportPage> new_Page(std::u16string path, std::u16string title, LONG index,
                                              IUnknown* object) override;
    CHtmlProject& collect_Files(CHtmlProject& holder, IProgressSrc* progress) override;
    std::u16string write_Css() override;

    static constexpr int kLineWidth = 24;

private:
    void write_LineCells(CHtmlWriter& writer, const std::vector<std::uint32_t>& lines);

    std::vector<CPerson*> startPersons_;
    std::vector<std::u16string> unpackedFiles_;
};

}  // namespace core
