/*
 * Draws the descendants of the chosen persons as HTML pages, one page for each start person, with
 * a row for each person and each couple. A depth-first walk finds the rows and hands each one to a
 * callback together with the state of the connecting lines to its left. The walk runs twice for a
 * page: when the page is constructed, to list its persons, and when the page is written, to put
 * out the rows. Creating the pages also unpacks the line pictures, whose paths are kept until the
 * files of the project are collected.
 */
#include "TavCore/reports/html/CDescendantTable.h"

#include <algorithm>
#include <unordered_set>

#include "TavCommon/connections/CProgress.h"
#include "TavCore/app/resources/CResourceZip.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/CHtmlPerson.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/html/HtmlLog.h"
#include "TavCore/reports/html/PersonLines.h"
#include "TavCore/reports/html/ReportPersons.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IResourceZip.h"
#include "model/IResourceZipFactory.h"
#include "platform/text/format.h"

namespace core {

namespace {

constexpr UINT kAction = 4377;
constexpr WORD kPictureSet = 20001;
// Each row is a table of its own, so rows with different numbers of line cells share no column
// widths.
constexpr char16_t kRowStart[] = u"<table cellspacing=0 cellpadding=0 class=\"qx\"><tr>";
constexpr char16_t kRowEnd[] = u"</tr></table>";

// The id breaks ties between equal birth keys, so siblings with the same key still come in a fixed
// order.
bool is_BeforeByBirth(const CPerson* a, const CPerson* b) {
    return a->birth_Key() != b->birth_Key() ? a->birth_Key() < b->birth_Key() : a->id() < b->id();
}

// The latest stage wins: a family with both a marriage and a divorce shows divorce.gif.
const char16_t* couple_Picture(CFamily& family) {
    if (!family.divorce().is_Empty()) return u"divorce.gif";
    if (!family.marriage().is_Empty()) return u"marriage.gif";
    if (!family.engagement().is_Empty()) return u"engagement.gif";
    return u"couple.gif";
}

CPerson* first_Child(const CFamily& family) {
    const auto& children = family.children();
    return children.empty() ? nullptr : *std::min_element(children.begin(), children.end(), is_BeforeByBirth);
}

}  // namespace

// ---- the walk

std::vector<CFamily*> CDescendantTableWalk::families_InOrder(const CPerson& person) {
    std::vector<CFamily*> families(person.families().begin(), person.families().end());
    std::stable_sort(families.begin(), families.end(), [](const CFamily* a, const CFamily* b) {
        const DWORD marriedA = a->marriage_Date().packed();
        const DWORD marriedB = b->marriage_Date().packed();
        // A packed date of 0 counts as not set. Unless both families have a date and the dates
        // differ, their eldest children are compared, and after them the ids of the partners.
        if (marriedA && marriedB && marriedA != marriedB) return marriedA < marriedB;
        const CPerson* childA = first_Child(*a);
        const CPerson* childB = first_Child(*b);
        if (childA && childB && childA != childB) return is_BeforeByBirth(childA, childB);
        if (id_Of(a->husband()) != id_Of(b->husband())) return id_Of(a->husband()) < id_Of(b->husband());
        return id_Of(a->wife()) < id_Of(b->wife());
    });
    return families;
}

std::vector<CPerson*> CDescendantTableWalk::children_InOrder(const CFamily& family) {
    std::vector<CPerson*> children(family.children().begin(), family.children().end());
    std::stable_sort(children.begin(), children.end(), is_BeforeByBirth);
    return children;
}

// Works with its own stack instead of recursion, so a deep tree does not use up the call stack.
// Person frames and family frames alternate, and lines_ holds exactly one entry for each frame:
// both must be pushed and popped together.
void CDescendantTableWalk::walk(CPerson* start) {
    // One frame a level: the person with the families still to draw, or the family with its children.
    struct Frame {
        CPerson* person;
        CFamily* family;
        std::vector<CFamily*> families;
        std::vector<CPerson*> children;
        std::size_t next = 0;
        std::size_t count() const { return family ? children.size() : families.size(); }
    };
    std::vector<Frame> stack;
    const auto visit_Person = [&](CPerson* person) {
        if (!person) return;
        // A person reached a second time still gets a row, marked as a repeat, but no frame. That
        // keeps a branch from being drawn twice and ends the walk even if the links form a circle.
        // Partners are not entered here, so a partner who is also a descendant is still drawn in
        // full at that place.
        const bool repeat = !written_.insert(person).second;
        // Called before the person's own level is pushed: the row sees only the lines of the
        // levels above it, and the start person sees none.
        if (on_Person) on_Person(*person, repeat, lines_);
        if (repeat) return;
        stack.push_back(Frame{person, nullptr, families_InOrder(*person), {}});
        lines_.push_back(drawFamilyLevel ? kDrawn : 0);
    };
    written_.clear();
    lines_.clear();
    visit_Person(start);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.count()) {
            stack.pop_back();
            lines_.pop_back();
            continue;
        }
        const std::size_t at = top.next++;
        const bool more = top.next < top.count();
        // Must be set before the callbacks, which draw from it. With both levels drawn, a person
        // with two families, the first with one child, gives: first couple {drawn and more}, child
        // {drawn and more, drawn}, second couple {drawn}.
        lines_.back() = (lines_.back() & ~kMore) | (more ? kMore : 0);
        if (!top.family) {
            // Copied out of the frame because the push below may move the stack's storage, after
            // which top must not be used.
            CFamily* family = top.families[at];
            CPerson* partner = family->other_Partner(top.person);
            // Without a partner the family gets no row, and its children are not visited through
            // it.
            if (!partner) continue;
            if (on_Family) on_Family(*family, *partner, lines_);
            stack.push_back(Frame{nullptr, family, {}, children_InOrder(*family)});
            lines_.push_back(drawChildLevel ? kDrawn : 0);
        } else {
            visit_Person(top.children[at]);
        }
    }
}

// Keeps the selected persons whose descent is not already covered by another page. With a father,
// his son and the son's wife selected, only the father starts a page: the son has a chosen parent
// and the wife is married to him. Of a selected couple without chosen parents, the one who comes
// first in the selection starts the page and the other is skipped.
std::vector<CPerson*> get_StartPersons(const std::vector<CPerson*>& selection) {
    const std::unordered_set<const CPerson*> chosen(selection.begin(), selection.end());
    const auto has_ChosenParent = [&chosen](const CPerson* person) {
        return chosen.count(person->father()) || chosen.count(person->mother());
    };
    std::vector<CPerson*> starts;
    std::unordered_set<const CPerson*> started;
    for (CPerson* person : selection) {
        if (has_ChosenParent(person)) continue;
        // A person married into a line that is drawn anyway gets no page of its own.
        const bool marriedIn =
            std::any_of(person->families().begin(), person->families().end(), [&](CFamily* family) {
                const CPerson* partner = family->other_Partner(person);
                return partner && chosen.count(partner) &&
                       (has_ChosenParent(partner) || started.count(partner));
            });
        if (marriedIn) continue;
        starts.push_back(person);
        started.insert(person);
    }
    // A selection that is not empty yields at least one page, even when the rules above exclude
    // everybody, as with parent links that run in a circle.
    if (starts.empty() && !selection.empty()) starts.push_back(selection.front());
    return starts;
}

// ---- the pages

CDescendantPage::CDescendantPage(CHtmlReport* owner, std::u16string path, std::u16string title, LONG index,
                                 IUnknown* object)
    : CHtmlReportPage(owner, std::move(path), std::move(title), index, object) {
    // A person can turn up as a child, as a repeat and as a partner; the set keeps the list free
    // of duplicates while the list itself keeps the order of the rows.
    std::unordered_set<const CPerson*> listed;
    const auto list = [&](CPerson& person) {
        if (listed.insert(&person).second) persons_.push_back(&person);
    };
    CDescendantTableWalk walk;
    walk.on_Person = [&](CPerson& person, bool, const std::vector<std::uint32_t>&) { list(person); };
    walk.on_Family = [&](CFamily&, CPerson& partner, const std::vector<std::uint32_t>&) { list(partner); };
    walk.walk(person());
}

// ---- the report

bool CDescendantTable::create_Pages(IUnknown* subject, IUnknown* context, IProgressSrc* progress) {
    if (!CHtmlReport::create_Pages(subject, context, progress)) return false;
    clear_Pages();
    CProgress(progress).SetAction(kAction);
    startPersons_ = get_StartPersons(persons_OfSubject(subject));
    if (startPersons_.empty()) return false;
    for (CPerson* person : startPersons_)
        add_Page(person->person_Face());
    unpackedFiles_.clear();
    ComPtr<IResourceZipFactory> factory;
    ComPtr<IResourceZip> pictures;
    ComPtr<IStringList> files;
    int count = 0;
    if (FAILED(create_ResourceZipFactory(reinterpret_cast<HMODULE>(-1), nullptr, &factory)) ||
        FAILED(factory->open_Archive(MAKEINTRESOURCEW(kPictureSet), folder().c_str(), &pictures)) ||
        FAILED(pictures->get_Files(&files)) || !files || FAILED(files->get_Count(&count))) {
        // Missing pictures do not stop the report: the pages exist already, and with the list left
        // empty no picture is added to the project.
        TAV_LOG_ERROR(get_HtmlLogger(), "The line pictures could not be unpacked");
        return true;
    }
    // The list counts its items from 1, so the last index is count itself.
    for (int i = 1; i <= count; ++i) {
        ComPtr<IStringable> item;
        const char16_t* path = nullptr;
        if (SUCCEEDED(files->get_Item(i, &item)) && item && SUCCEEDED(item->get_String(&path)) && path)
            unpackedFiles_.emplace_back(path);
    }
    return true;
}

// The last level connects to the row itself, the levels before it only pass by, hence the two
// pairs of pictures. An entry that is not drawn gets no cell at all, not even an empty one. For
// {drawn and more, drawn} the cells show pat1.gif and then pat3.gif.
void CDescendantTable::write_LineCells(CHtmlWriter& writer, const std::vector<std::uint32_t>& lines) {
    for (std::size_t level = 0; level < lines.size(); ++level) {
        if (!(lines[level] & CDescendantTableWalk::kDrawn)) continue;
        const bool last = level + 1 == lines.size();
        const bool more = lines[level] & CDescendantTableWalk::kMore;
        const char16_t* picture =
            last ? (more ? u"pat2.gif" : u"pat3.gif") : (more ? u"pat1.gif" : u"pat4.gif");
        writer.Printf(u"<td class=\"%s\"><img align=\"absmiddle\" src=\"%s\"></td>",
                      more ? u"vert" : u"empty", picture);
    }
}

bool CDescendantTable::write_Page(CHtmlReportPage* page, IProgressSrc*) {
    CPerson* start = page ? page->person() : nullptr;
    if (!start || page->path().empty() || !open_Writer(page->path())) return false;
    CHtmlWriter& writer = *this->writer();
    writer.Heading(1);
    CHtmlPerson::WriteNameLine(writer, *start, true);
    writer.End();
    const int level = detail_Level();
    CDescendantTableWalk walk;
    // The emphasis goes inside the cell: a row holds cells only.
    walk.on_Person = [&](CPerson& person, bool repeat, const std::vector<std::uint32_t>& lines) {
        writer.Raw(kRowStart);
        write_LineCells(writer, lines);
        writer.Cell(0);
        if (repeat)
            writer.FontColor(0xC0C0C0);
        else
            writer.Tag(u"b");
        write_PersonLine(writer, person, level);
        // The first End closes the grey font or the bold tag, the second the cell; the row was
        // opened as raw text and is closed the same way.
        writer.End().End().Raw(kRowEnd);
    };
    walk.on_Family = [&](CFamily& family, CPerson& partner, const std::vector<std::uint32_t>& lines) {
        writer.Raw(kRowStart);
        write_LineCells(writer, lines);
        writer.Cell(0).Printf(u"<img align=\"absmiddle\" src=\"%s\">", couple_Picture(family));
        write_CoupleLine(writer, partner, family, level);
        // One End is enough here, as a couple's row opens no emphasis inside its cell.
        writer.End().Raw(kRowEnd);
    };
    walk.walk(start);
    return close_Writer();
}

std::unique_ptr<CHtmlReportPage> CDescendantTable::new_Page(std::u16string path, std::u16string title,
                                                            LONG index, IUnknown* object) {
    return std::make_unique<CDescendantPage>(this, std::move(path), std::move(title), index, object);
}

// Paths below the destination are made relative to it: with the destination "out/" the file
// "out/pat1.gif" is added as "pat1.gif". The comparison is exact, and a path that does not start
// with the destination is added unchanged.
CHtmlProject& CDescendantTable::collect_Files(CHtmlProject& holder, IProgressSrc* progress) {
    const std::u16string& base = holder.destination();
    for (const std::u16string& file : unpackedFiles_)
        holder.add_File(file.compare(0, base.size(), base) == 0 ? file.substr(base.size()) : file);
    return CIndexReport::collect_Files(holder, progress);
}

// The picture repeats down the background of a "vert" cell, so the line stays unbroken when the
// text makes a row taller than the picture. The rules come after the inherited ones and so win
// over those of equal weight.
std::u16string CDescendantTable::write_Css() {
    return CIndexReport::write_Css() +
           text::format(
               u"td.vert   {background-image:url(%s); background-repeat:repeat-y; width:%dpx; "
               u"vertical-align:top}\n",
               u"pat1.gif", kLineWidth) +
           u"td.empty  {vertical-align:top}\ntable.qx  {border:0; margin:0; padding:0}\ntd.text\t "
           u"{vertical-align:middle}\n";
}

}  // namespace core
