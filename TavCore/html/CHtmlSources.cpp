/*
 * Collects the sources that exported pages cite and writes them to one shared page. While another
 * page is being written, write_SourceLinks puts links into it and passes each source to the
 * project's CHtmlSources, which opens its own writer on the first one and adds rows for each new
 * source. Links and rows meet through an anchor built from the source's id. Close ends the table,
 * writes the footer and turns later sources away, so it belongs after the pages that cite
 * anything. has_Sources and cited_Sources read the same source container but write nothing.
 */
#include "TavCore/html/CHtmlSources.h"

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/record/events/CEvent.h"
#include "TavCore/record/events/CEventValue.h"
#include "model/ICitation.h"
#include "model/ICitationList.h"
#include "model/IEnumCitations.h"
#include "model/IEnumSources.h"
#include "model/ISource.h"
#include "model/ISourceCollection.h"
#include "model/ISourceOwner.h"
#include "model/ISourceable.h"
#include "platform/com/EnumCursor.h"
#include "platform/resources/resources.h"
#include "platform/text/format.h"
#include "streams/stringable.h"

namespace core {

namespace {

constexpr UINT kTitleText = 4541;
constexpr UINT kLinkTitleText = 4542;
// Picture citations have no text of their own.
constexpr LONG kPictureCitation = 1;
constexpr LONG kTextCitation = 0;

std::u16string text_Of(IUnknown* object) {
    ComPtr<IStringable> stringable;
    const char16_t* text = nullptr;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&stringable))) &&
        SUCCEEDED(stringable->get_String(&text)) && text)
        return text;
    return {};
}

// The text a citation link shows: the source's first text citation whole (the source's own text form cuts
// it shorter than a link does), else that text form.
std::u16string citation_Text(ISource* source) {
    ComPtr<ICitation> citation;
    const char16_t* text = nullptr;
    if (SUCCEEDED(source->get_Citation(kTextCitation, &citation)) && citation &&
        SUCCEEDED(citation->get_Text(&text)) && text && *text)
        return text;
    return text_Of(source);
}

// The object's source container, or null; an event's is not made when it has none.
ComPtr<ISourceable> sources_Of(IUnknown* object) {
    ComPtr<ISourceable> sources;
    if (!object) return sources;
    // Events are recognised by their class and answered through their value, not through
    // ISourceOwner; without a value the result stays null, which callers treat as no sources.
    if (auto* event = dynamic_cast<CEvent*>(static_cast<IUnknown*>(object))) {
        if (event->event_Value()) const_cast<CEventValue*>(event->event_Value())->get_Sourceable(&sources);
        return sources;
    }
    ComPtr<ISourceOwner> owner;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&owner)))) owner->get_Sources(&sources);
    return sources;
}

}  // namespace

CHtmlSources::CHtmlSources(CHtmlProject& project) : project_(project) {}

// A second Close finds no writer and changes nothing. The project must still exist here, because
// the footer is written through it.
CHtmlSources::~CHtmlSources() {
    Close();
}

// Used both for the row's anchor and for the links to it, so the two stay equal: number 7 gives
// source-7 in either place.
std::u16string CHtmlSources::anchor_Of(LONG number) {
    return text::format(u"source-%d", static_cast<int>(number));
}

std::u16string CHtmlSources::link_Text(std::u16string_view text) {
    // A text of exactly 32 units stays whole. One of 40 becomes 32 units plus three dots, or 31
    // plus three when unit 32 is the first half of a pair.
    if (text.size() <= kMaxCitationLength) return std::u16string(text);
    std::u16string cut(text.substr(0, kMaxCitationLength));
    // A surrogate pair is not split.
    if (cut.back() >= 0xD800 && cut.back() < 0xDC00) cut.pop_back();
    return cut + u"...";
}

// Leaves the body and the table open so that Add can append rows at any later time; Close ends the
// table before the footer goes out.
void CHtmlSources::open() {
    if (writer_) return;
    writer_ = std::make_unique<CHtmlWriter>(get_PageName(), &project_);
    const char16_t* title = load_String(kTitleText);
    writer_->Head(title, writer_->RelativePath(CHtmlProject::get_StyleSheetName()).c_str()).Body();
    writer_->Heading(1).Text(title).End().Table(0);
}

CHtmlWriter* CHtmlSources::Add(ISource* source) {
    LONG number = 0;
    if (!source || FAILED(source->get_Id(&number))) return writer_.get();
    // closed_ is tested before the insert, so a source that comes too late is not recorded as
    // written. The insert doubles as the duplicate test: its second value is false for a known
    // number.
    if (closed_ || !written_.insert(number).second) return writer_.get();
    open();
    CHtmlWriter& writer = *writer_;
    writer.Row().Cell(0).BackLink();
    writer.Image(writer.RelativePath(CHtmlProject::get_UpIcon()).c_str(), nullptr, false, false).End().End();
    writer.Cell(0).Anchor(anchor_Of(number).c_str()).Raw(u"<hr/>").End().End().End();
    write_Details(source, number);
    return writer_.get();
}

void CHtmlSources::write_Details(ISource* source, LONG number) {
    CHtmlWriter& writer = *writer_;
    // Only the first cell and the bold tag are ended here. The second cell and the row stay open
    // for the citation texts, so both exits below need their two End calls.
    writer.Row().Cell(0).Icon(source).End().Cell(0).Tag(u"b").Number(number).Raw(u": ").End();
    ComPtr<ICitationList> citations;
    if (FAILED(source->get_AllCitations(&citations)) || !citations) {
        writer.End().End();
        return;
    }
    bool first = true;
    for (com::CursorOf<ICitationList> cursor(citations.Get()); !cursor.at_End(); cursor.advance()) {
        ICitation* citation = cursor.get();
        LONG kind = 0;
        const char16_t* text = nullptr;
        if (!citation || (SUCCEEDED(citation->get_Kind(&kind)) && kind == kPictureCitation) ||
            FAILED(citation->get_Text(&text)) || !text || !*text)
            continue;
        if (!first) writer.Raw(u"<br/>");
        first = false;
        writer.Text(text);
    }
    writer.End().End();
}

void CHtmlSources::Close() {
    // Set even when no page was opened, so that a later Add cannot start one.
    closed_ = true;
    if (!writer_) return;
    writer_->End().WritePageFooter();
    writer_.reset();
}

bool has_Sources(IUnknown* object) {
    const ComPtr<ISourceable> sources = sources_Of(object);
    // S_OK means empty, so the result is compared directly; SUCCEEDED would treat S_FALSE the same
    // way.
    return sources && sources->is_Empty() != S_OK;
}

void write_SourceLinks(CHtmlWriter& writer, CHtmlProject& project, IUnknown* object) {
    CHtmlSources* list = project.sources();
    const ComPtr<ISourceable> sources = sources_Of(object);
    ComPtr<IUnknown> items;
    ComPtr<ISourceCollection> collection;
    if (!list || !sources || FAILED(sources->get_Sources(&items)) || !items || FAILED(items.As(&collection)))
        return;
    const std::u16string page = writer.RelativePath(CHtmlSources::get_PageName());
    const char16_t* title = load_String(kLinkTitleText);
    for (com::CursorOf<ISourceCollection> cursor(collection.Get()); !cursor.at_End(); cursor.advance()) {
        ISource* source = cursor.get();
        LONG number = 0;
        if (!source || FAILED(source->get_Id(&number))) continue;
        const std::u16string text = citation_Text(source);
        if (!text.empty()) {
            writer.Link((page + u"#" + CHtmlSources::anchor_Of(number)).c_str(), title)
                .Text(CHtmlSources::link_Text(text))
                .End()
                .Raw(u"<br/>");
        }
        // Also runs for a source without any text, which gets its rows although no link was
        // written. Add uses the list's own writer, so the citing page's open tags stay as they
        // are.
        list->Add(source);
    }
}

std::vector<CitedSource> cited_Sources(IUnknown* object) {
    std::vector<CitedSource> cited;
    const ComPtr<ISourceable> sources = sources_Of(object);
    ComPtr<IUnknown> items;
    ComPtr<ISourceCollection> collection;
    if (!sources || sources->is_Empty() == S_OK || FAILED(sources->get_Sources(&items)) || !items ||
        FAILED(items.As(&collection)))
        return cited;
    for (com::CursorOf<ISourceCollection> cursor(collection.Get()); !cursor.at_End(); cursor.advance()) {
        ISource* source = cursor.get();
        if (!source) continue;
        // No id is needed here, so a source whose id cannot be read is still listed. Both texts
        // are copied into the entry.
        CitedSource entry{text_Of(source), {}};
        ComPtr<ICitation> citation;
        const char16_t* text = nullptr;
        if (SUCCEEDED(source->get_Citation(kTextCitation, &citation)) && citation &&
            SUCCEEDED(citation->get_Text(&text)) && text)
            entry.text = text;
        cited.push_back(std::move(entry));
    }
    return cited;
}

}  // namespace core
