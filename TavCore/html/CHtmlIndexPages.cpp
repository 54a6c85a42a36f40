/*
 * Writes one index as a frameset of three frames: the bar of letters, the entries of one letter
 * and the bar of other indices. WriteIndexPages walks the entries once and begins a letter page
 * whenever the initial changes, adding its link to the letter bar at the same moment. Entries of
 * one letter must therefore stand together in the index, or the letter's page would be begun
 * twice. All paths derive from the frameset's name, so links made elsewhere through
 * index_EntryPagePath meet the same files.
 */
#include "TavCore/html/CHtmlIndexPages.h"

#include <cwctype>
#include <memory>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/CHtmlPerson.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/search/index/CIndex.h"
#include "TavCore/search/index/PersonLineCache.h"
#include "platform/resources/resources.h"
#include "platform/text/format.h"

namespace core {

namespace {

char16_t letter_Of(const char16_t* sortKey) {
    // Upper case puts "meier" and "Meier" on one page. An empty key gives 0.
    return static_cast<char16_t>(std::towupper(static_cast<wint_t>(sortKey[0])));
}

char16_t letter_Of(const CIndexEntry& entry) {
    return letter_Of(entry.sort_Key());
}

std::u16string letter_PagePath(const std::u16string& base, char16_t letter) {
    if (!letter) return base + u"_null.html";
    // Three digits are a minimum: "M" (77) gives "_077.html", while a Cyrillic letter of code 1046
    // gives "_1046.html".
    return base + text::format(u"_%03d.html", static_cast<int>(letter));
}

std::u16string index_Base(LONG kind) {
    const std::u16string frameset = index_FramesetPath(kind);
    // Cuts the extension: "index/idx05.html" becomes "index/idx05".
    return frameset.substr(0, frameset.rfind(u'.'));
}

}  // namespace

std::u16string index_FramesetPath(LONG kind) {
    return text::format(u"index/idx%02d.html", kind);
}

std::u16string index_EntryPagePath(LONG kind, const char16_t* sortKey) {
    return letter_PagePath(index_Base(kind), letter_Of(sortKey));
}

// Index, project and shared references are held by reference, so they must outlive this object.
CHtmlIndexPages::CHtmlIndexPages(const CIndex& index, LONG kind, CHtmlProject& project,
                                 CIndexReferences* references)
    : index_(index), kind_(kind), project_(project), references_(references) {
    if (!references_) {
        ownReferences_ = std::make_unique<CIndexReferences>();
        references_ = ownReferences_.get();
    }
    base_ = index_Base(kind);
    const char16_t* name = report_Text(kind);
    name_ = name ? name : u"";
}

// Defined here, where the reference cache is a complete type, as the owning pointer needs that to
// delete it.
CHtmlIndexPages::~CHtmlIndexPages() = default;

std::u16string CHtmlIndexPages::LetterPagePath(char16_t letter) const {
    return letter_PagePath(base_, letter);
}

bool CHtmlIndexPages::WriteIndexPages() {
    references_->reserve(static_cast<std::size_t>(index_.persons().count()));
    // With no entries the frame shows the page of letter 0, which write_EmptyPage writes at the
    // end.
    const char16_t first = index_.count() > 0 ? letter_Of(index_.entry(0)) : 0;
    const std::u16string style = CHtmlProject::get_StyleSheetName();
    {
        CHtmlWriter frameset(index_FramesetPath(kind_).c_str(), &project_);
        frameset.Head(name_.c_str(), nullptr);
        frameset.Frameset(true, false, {18, 60, 22});
        frameset.Frame(frameset.RelativePath(base_ + u"_list.html").c_str(), u"__list");
        frameset.Frame(frameset.RelativePath(LetterPagePath(first)).c_str(), u"__index");
        frameset.Frame(frameset.RelativePath(base_ + u"_idx.html").c_str(), u"__table");
    }
    CHtmlWriter bar((base_ + u"_list.html").c_str(), &project_);
    bar.Head(name_.c_str(), bar.RelativePath(style).c_str()).Body().DivCenter().Heading(2).Text(name_).End();
    bar.Table(0);
    std::unique_ptr<CHtmlWriter> page;
    char16_t current = 0;
    // Cancelling only ends the loop: the open elements are still closed below and the remaining
    // pages written, so the result is true then too.
    for (int i = 0; i < index_.count() && !project_.is_Cancelled(); ++i) {
        const CIndexEntry& entry = index_.entry(i);
        const char16_t letter = letter_Of(entry);
        // The test for no page is needed for the first entry: its letter can be 0, the very value
        // current starts with.
        if (!page || letter != current) {
            if (page) page->End().End();
            const std::u16string path = LetterPagePath(letter);
            page = std::make_unique<CHtmlWriter>(path.c_str(), &project_);
            page->Head(name_.c_str(), page->RelativePath(style).c_str()).Body().Table(0);
            if (current != 0) bar.Raw(u" | ");
            const std::u16string title(1, letter);
            bar.Link(bar.RelativePath(path).c_str(), title.c_str(), u"__index").Text(title).End();
            current = letter;
        }
        page->Row().Cell(0).Tag(u"em").Text(entry.text).End().End().Cell(0);
        for (CPerson* person : entry.persons) {
            // Asked again for each person, since one entry can list a great many.
            if (project_.is_Cancelled()) break;
            if (person) write_Reference(*page, person);
        }
        page->End().End();
    }
    if (page) page->End().End();
    page.reset();
    bar.End().End().End();
    {
        CHtmlWriter indexBar((base_ + u"_idx.html").c_str(), &project_);
        indexBar.Head(name_.c_str(), indexBar.RelativePath(style).c_str()).Body().Raw(u"<hr/>");
        const CHtmlOptions& options = project_.options();
        indexBar.DivCenter();
        bool firstLink = true;
        // Only indices switched on in the options are linked, and not this one. The link targets
        // the parent, so the other index replaces the whole frameset instead of this narrow frame.
        for (LONG other = 0; other <= 20; ++other) {
            if (other == kind_ || !options.get_IndexFlag(other)) continue;
            if (!firstLink) indexBar.Raw(u" | ");
            firstLink = false;
            const char16_t* name = report_Text(other);
            indexBar.Link(indexBar.RelativePath(index_FramesetPath(other)).c_str(), name, u"_parent")
                .Text(name)
                .End();
        }
        indexBar.End().Raw(u"<br/>");
    }
    write_EmptyPage();
    return true;
}

void CHtmlIndexPages::write_Reference(CHtmlWriter& page, CPerson* person) {
    // A failed page must not make a reference, as the captured text would be kept and copied to
    // later pages.
    if (!page.is_Good()) return;
    // Made on the page the first time: written then, copied every later time.
    bool made = false;
    // The callback runs only for a person not yet in the cache. It writes the reference to the
    // page and captures the same stretch of markup for the cache, so the flag is needed to keep
    // the first use from appearing twice.
    const std::string_view markup = references_->line(person, [&](std::string& out) {
        made = true;
        const std::size_t start = page.begin_Capture();
        CHtmlPerson(person, true, u"DATA_FRAME").WriteContent(page, project_);
        page.Raw(u"<br/>");
        page.end_Capture(start, out);
    });
    if (!made) page.Encoded(markup);
}

void CHtmlIndexPages::write_EmptyPage() {
    CHtmlWriter empty(LetterPagePath(0).c_str(), &project_);
    empty.Head(name_.c_str(), empty.RelativePath(CHtmlProject::get_StyleSheetName()).c_str()).Body();
    empty.Text(format_String(4354, 0)).Raw(u"<br/>");
}

}  // namespace core
