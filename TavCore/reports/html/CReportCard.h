// The report card: one printable form a person (mode 2), or one form of a new, empty person (mode 3), with
// ruled lines where data is missing so that a printed card can be completed by hand.
#pragma once

#include <string>
#include <vector>

#include "TavCore/record/events/CEventValue.h"
#include "TavCore/reports/html/CHtmlReport.h"

namespace core {

class CFamily;

class CReportCard : public CHtmlReport {
public:
    CReportCard() : CHtmlReport(2) {}
    bool create_Pages(IUnknown* subject, IUnknown* context, IProgressSrc* progress) override;
    bool write_Page(CHtmlReportPage* page, IProgressSrc* progress) override;

protected:
    explicit CReportCard(LONG mode) : CHtmlReport(mode) {}

private:
    struct Footnote {
        std::u16string title;
        std::u16string text;
    };

    void write_Card(CHtmlWriter& writer, CPerson& person, CHtmlReportPage& page);
    void write_EventRow(CHtmlWriter& writer, UINT label, const CEventValue& value, IUnknown* event);
    void write_FamilyBlock(CHtmlWriter& writer, CPerson& person, CFamily* family);
    void write_FootnoteMarks(CHtmlWriter& writer, IUnknown* object);
    void write_Footnotes(CHtmlWriter& writer);

    std::vector<Footnote> footnotes_;
};

// Mode 3: the card of a new, empty person in a tree of its own.
class CBlankReportCard : public CReportCard {
public:
    CBlankReportCard();
    ~CBlankReportCard() override;
    bool create_Pages(IUnknown* subject, IUnknown* context, IProgressSrc* progress) override;

private:
    ComPtr<IUnknown> blankTree_;
    CPerson* blank_ = nullptr;
};

}  // namespace core
