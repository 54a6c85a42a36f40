/*
 * Keeps the numbered pages of a report and writes, selects, browses and exports them from one
 * folder. A run starts in create, whose virtual create_Pages drops the old pages and writes the
 * style sheet; add_Page then fills the list. Page files are made late, when a page is opened, when
 * go_Page reaches it or when generate_Pages meets it selected. Export and get_Attachments share
 * collect_Files, which goes by each page's written flag. One writer serves all pages, so it must
 * be closed before the next page file is started.
 */
#include "TavCore/reports/html/CHtmlReport.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include "TavCommon/connections/CProgressRange.h"
#include "TavCore/foundation/CoreFactories.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/CHtmlExport.h"
#include "TavCore/html/CHtmlPerson.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/html/HtmlLog.h"
#include "TavCore/reports/html/ReportFiles.h"
#include "TavCore/reports/html/ReportPersons.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonFace.h"
#include "general/IGeneral.h"
#include "model/IDisplayImageList.h"
#include "model/IEnumDisplayImages.h"
#include "model/IFamily.h"
#include "model/IImageFiles.h"
#include "model/IImageManager.h"
#include "model/IObjectCollection.h"
#include "model/IObjectSequence.h"
#include "model/IPerson.h"
#include "platform/com/EnumCursor.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/resources/resources.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "platform/win/path.h"

namespace core {

using namespace report;

namespace {

constexpr UINT kReportTitle = 4220;
constexpr UINT kReportKind = 4522;
// The mode names are consecutive string resources in mode order, so mode 2 loads 4525.
constexpr UINT kFirstModeName = 4523;

constexpr char16_t kStyleSheet[] = u"styles.css";

// The pages of a report as the items of its page list.
struct PageItems {
    // Points at the report's own vector instead of copying it, so the items must not outlive the
    // report.
    const std::vector<std::unique_ptr<CHtmlReportPage>>* pages;
    LONG count() const { return static_cast<LONG>(pages->size()); }
    // The index counts from 0 and is not checked here; it must lie below count().
    HRESULT get(LONG index, void** out) const {
        return (*pages)[static_cast<std::size_t>(index)]->QueryInterface(IID_IHtmlReportPage, out);
    }
};

}  // namespace

// ---- the report

CHtmlReport::CHtmlReport(LONG mode) : mode_(mode), project_(std::make_unique<CHtmlProject>()) {
    // A private folder made in one step: no other user can place files in it or read the pages.
    folder_ = win::create_TempFolder(u"qxreport");
    if (folder_.empty()) {
        TAV_LOG_ERROR(get_HtmlLogger(), "The report folder could not be made");
        throw E_FAIL;
    }
    // Later paths are made by putting a file name straight behind folder_, so it has to end with a
    // separator.
    if (folder_.back() != u'/' && folder_.back() != u'\\') folder_ += u'/';
    project_->set_Destination(folder_);
}

// The writer is closed first, so that the page file is finished before its folder is removed. The
// project goes after the writer because open_Writer gave the writer a bare pointer to it.
CHtmlReport::~CHtmlReport() {
    close_Writer();
    general().remove_Folder(folder_.c_str(), true);
    writer_.reset();
    project_.reset();
    pages_.clear();
}

// The pages go before the subject because they keep bare pointers to their objects. tree_ is a
// bare pointer that treeRef_ keeps alive, so both are cleared together. The current index stays,
// and page() answers null for it until there are pages again.
void CHtmlReport::release_Subject() {
    close_Writer();
    pages_.clear();
    subject_ = nullptr;
    context_ = nullptr;
    treeRef_ = nullptr;
    tree_ = nullptr;
}

// Null for an index outside the list; callers use this as their test for having a current page at
// all.
CHtmlReportPage* CHtmlReport::page(int index) const {
    return index >= 0 && index < page_Count() ? pages_[static_cast<std::size_t>(index)].get() : nullptr;
}

IProgressSrc* CHtmlReport::tree_Progress() const {
    return tree_ ? tree_->progress() : nullptr;
}

// Both arguments are required, but the context need not yield a tree: the progress is then built
// on null and create_Pages looks for the tree through the subject.
HRESULT CHtmlReport::create(IUnknown* subject, IUnknown* context) {
    if (!subject || !context) return E_INVALIDARG;
    CFamilyTree* tree = CFamilyTree::from_Unknown(context);
    CProgress progress(tree ? tree->progress() : nullptr);
    progress.SetAction(kReportKind);
    return create_Pages(subject, context, progress) ? S_OK : E_FAIL;
}

HRESULT CHtmlReport::get_Mode(LONG* mode) {
    if (!mode) return E_POINTER;
    *mode = mode_;
    return S_OK;
}

// Kind 0 deselects all pages and kind 1 selects all, both ignoring index; kind 2 adds one page to
// the selection and leaves the others as they are. Answers 1 when done and 0 for an unknown kind
// or an index outside the list. Selecting writes nothing: generate_Pages acts on the flags later.
LONG CHtmlReport::select_Pages(LONG kind, LONG index) {
    switch (kind) {
        case 0:
        case 1:
            for (auto& page : pages_)
                page->selected = kind == 1;
            return 1;
        case 2:
            if (!page(index)) return 0;
            page(index)->selected = true;
            return 1;
        default:
            return 0;
    }
}

HRESULT CHtmlReport::get_CurrentPage(IHtmlReportPage** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    CHtmlReportPage* current = page(currentIndex_);
    if (!current) return E_FAIL;
    return current->QueryInterface(IID_PPV_ARGS(out));
}

HRESULT CHtmlReport::get_CurrentIndex(LONG* index) {
    if (!index) return E_POINTER;
    *index = currentIndex_;
    return S_OK;
}

// A successful write is not repeated, while a failed one leaves the flag false, so the next call
// tries again.
bool CHtmlReport::ensure_Written(CHtmlReportPage& page, IProgressSrc* progress) {
    if (!page.written && page.owner() && !page.path().empty()) page.written = write_Page(&page, progress);
    return page.written;
}

// Kinds 0 to 3 mean the first, last, previous and next page; another kind takes index as given.
// S_OK tells that the position was set, not that the page could be written.
HRESULT CHtmlReport::go_Page(LONG kind, LONG index) {
    const LONG count = page_Count();
    if (count < 1) return E_FAIL;
    LONG wanted = index;
    switch (kind) {
        case 0:
            wanted = 0;
            break;
        case 1:
            wanted = -1;
            break;
        case 2:
            wanted = currentIndex_ - 1;
            break;
        case 3:
            wanted = currentIndex_ + 1;
            break;
        default:
            break;
    }
    // Adding count before the remainder makes the ends wrap: with 5 pages, -1 becomes 4, and going
    // on from the last page gives 5, then 10 % 5 = 0.
    currentIndex_ = (count + wanted) % count;
    if (CHtmlReportPage* current = page(currentIndex_)) {
        CProgress progress(tree_Progress());
        ensure_Written(*current, progress);
    }
    return currentIndex_ >= 0 ? S_OK : E_FAIL;
}

HRESULT CHtmlReport::get_Pages(IHtmlPageList** out) {
    return make_Collection(out, static_cast<IHtmlReport*>(this), PageItems{&pages_});
}

// One entry a page, in page order: a person with two pages comes twice, and a page whose object is
// no person contributes null.
HRESULT CHtmlReport::get_Persons(IObjectCollection** out) {
    std::vector<CPerson*> persons;
    for (const auto& page : pages_)
        persons.push_back(page->person());
    return new_PersonCollection(out, persons);
}

// The interface asked for decides the answer. The report itself is tested before the current page
// is looked up, so that it can be had from a report without pages.
HRESULT CHtmlReport::get_Selected(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IHtmlReport) return QueryInterface(iid, out);
    CHtmlReportPage* current = page(currentIndex_);
    if (!current) return E_FAIL;
    if (iid == IID_IHtmlReportPage) return current->QueryInterface(iid, out);
    if (iid == IID_IPerson) {
        if (!current->object()) return E_FAIL;
        return current->object()->QueryInterface(iid, out);
    }
    // The family is the first in the list of the page's person; a page without a person, or a
    // person without families, gives E_FAIL.
    if (iid == IID_IFamily) {
        CPerson* person = current->person();
        if (!person || person->families().empty()) return E_FAIL;
        return static_cast<IFamily*>(person->families()[0])->QueryInterface(iid, out);
    }
    return E_FAIL;
}

HRESULT CHtmlReport::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = get_ReportModeName(mode_);
    return *text ? S_OK : E_FAIL;
}

// Asking for the attachments also writes the selected pages not yet written, since it runs the
// same collect_Files as Export; here the list is handed out and nothing is delivered to a target.
HRESULT CHtmlReport::get_Attachments(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The files as an export would deliver them, handed out by a resolver over the report folder.
    IProgressSrc* progress = tree_Progress();
    CHtmlExport holder(folder_.c_str(), get_ReportModeName(mode_), progress);
    collect_Files(holder.project(), progress);
    holder.finish();
    std::vector<std::u16string> paths;
    // The folder ends with its separator.
    for (const std::u16string& name : holder.get_Files())
        paths.push_back(folder_ + name);
    ComPtr<IAttachments> resolver;
    const HRESULT hr = new_UriResolver(&resolver, paths, folder_.c_str());
    return FAILED(hr) ? hr : resolver->get_Attachments(out);
}

HRESULT CHtmlReport::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

// Either pointer may be null when the caller wants one text only. In the base class's own mode the
// name comes back null although the call succeeds.
HRESULT CHtmlReport::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = load_String(kReportKind);
    if (text) *text = get_ReportModeName(mode_);
    return S_OK;
}

HRESULT CHtmlReport::get_Properties(IUnknown** out) {
    if (!out) return E_POINTER;
    InfoRows rows;
    for (const auto& page : pages_)
        add_ObjectInfo(rows, static_cast<IObjectInfo*>(page.get()));
    return make_InfoCollection(IID_IObjectSequence, rows, reinterpret_cast<void**>(out));
}

HRESULT CHtmlReport::FileOpen(const char16_t*, HWND) {
    return E_NOTIMPL;
}

HRESULT CHtmlReport::FileSave(HWND owner) {
    return FileSaveAs(nullptr, owner);
}

HRESULT CHtmlReport::FileSaveAs(const char16_t* path, HWND owner) {
    return Export(path, 0, owner);
}

HRESULT CHtmlReport::Export(const char16_t* target, LONG_PTR, HWND window) {
    // The holder delivers the report folder's files by the target's kind: help file, ZIP, FTP, CD, a page
    // (the first written page under the name given, the other files beside it) or folder; no target asks for
    // one.
    IProgressSrc* progress = tree_Progress();
    CHtmlExport holder(folder_.c_str(), get_ReportModeName(mode_), progress);
    collect_Files(holder.project(), progress);
    holder.finish();
    // The main page has to be named as collect_Files listed it, so the same prefix is cut off:
    // with the destination C:/r/, C:/r/page001.html becomes page001.html.
    const std::u16string& base = holder.project().destination();
    for (const auto& page : pages_) {
        // An unwritten page has no file to deliver. If only the third page was written,
        // page003.html becomes the main page.
        if (!page->written) continue;
        const std::u16string& path = page->path();
        holder.set_MainPage(path.compare(0, base.size(), base) == 0 ? path.substr(base.size()) : path);
        break;
    }
    return holder.export_Target(target, window);
}

// ---- the mode classes' operations

bool CHtmlReport::write_Page(CHtmlReportPage* page, IProgressSrc*) {
    return page != nullptr;
}

// Prepares a new run and leaves the page list empty. The tree comes from the context or, failing
// that, from the first person of the subject; with neither, tree_ stays null, which tree_Progress
// allows for.
bool CHtmlReport::create_Pages(IUnknown* subject, IUnknown* context, IProgressSrc* progress) {
    if (!subject) return false;
    context_ = context;
    tree_ = CFamilyTree::from_Unknown(context);
    if (!tree_)
        if (CPerson* person = persons_OfSubject(subject).empty() ? nullptr : persons_OfSubject(subject)[0])
            tree_ = person->tree();
    // A counted reference, so that the bare tree_ pointer stays valid while the report uses it.
    treeRef_ = tree_ ? static_cast<IFamilyTree*>(tree_) : nullptr;
    subject_ = subject;
    CProgress(progress).SetAction(kReportKind);
    // The index goes back to 0 with the old pages, since it might lie beyond the end of the new
    // list.
    close_Writer();
    pages_.clear();
    currentIndex_ = 0;
    return write_StyleFile();
}

std::unique_ptr<CHtmlReportPage> CHtmlReport::new_Page(std::u16string path, std::u16string title, LONG index,
                                                       IUnknown* object) {
    return std::make_unique<CHtmlReportPage>(this, std::move(path), std::move(title), index, object);
}

// Generating comes first because the loop lists only pages with written set. A page opened earlier
// is therefore listed even when it is not selected.
CHtmlProject& CHtmlReport::collect_Files(CHtmlProject& holder, IProgressSrc* progress) {
    generate_Pages(progress);
    const std::u16string& base = holder.destination();
    // Names below the destination lose that prefix; paths elsewhere, which copy_Picture can add,
    // stay whole.
    const auto relative = [&base](const std::u16string& path) {
        return path.compare(0, base.size(), base) == 0 ? path.substr(base.size()) : path;
    };
    for (const auto& page : pages_) {
        // A page neither selected nor opened has no file to list.
        if (!page->written) continue;
        const std::u16string name = relative(page->path());
        holder.add_File(name);
        holder.help().add_ContentsItem(nullptr, page->title().c_str(), name);
        for (const std::u16string& file : page->files)
            holder.add_File(relative(file));
    }
    // Listed once for all pages, and also when no page was written.
    holder.add_File(relative(styleSheetPath_));
    holder.finish_Files();
    return holder;
}

// A writer that is already open is kept and path is then ignored, so close_Writer must come before
// another page is started. The file name alone is passed on because the project has the report
// folder as its destination.
bool CHtmlReport::open_Writer(const std::u16string& path) {
    if (writer_) return true;
    writer_ = std::make_unique<CHtmlWriter>(file_NameOf(path).c_str(), project_.get());
    // A writer that could not start is dropped at once: writer() is null after a failure and a
    // later call can try again.
    if (!writer_->is_Good()) {
        writer_.reset();
        return false;
    }
    write_Head(*writer_);
    // Written after the head, so that only the page's own content lies between this marker and the
    // one from close_Writer.
    writer_->Raw(kStartMarker);
    return true;
}

void CHtmlReport::write_Head(CHtmlWriter& writer) {
    writer.Head(load_String(kReportTitle), kStyleSheet).Body();
}

// The end marker must be written before the reset gives the writer up. Without an open writer
// nothing happens, so callers need not check first.
bool CHtmlReport::close_Writer() {
    if (writer_) {
        writer_->Raw(kEndMarker);
        writer_.reset();
    }
    return !writer_;
}

// Builds the sheet in pieces that break off inside a rule: the first ends after the font family of
// EM and the next begins with its semicolon, so neither their order nor their edges may change
// alone. H2 and H3 share kH2Size and come out at 10pt, H1 at 12pt and plain text at 8pt.
std::u16string CHtmlReport::write_Css() {
    const std::u16string body = body_Fonts();
    const std::u16string heading = heading_Fonts();
    std::u16string css;
    css +=
        u"DIV,MENU,BODY,TABLE,TR,TD,OL,UL,P  {\n\tcolor : black;\n\tfont-family : " + body +
        u";\n font-size: " + text::format(u"%d", kTextSize) +
        u"pt;\n}\nBODY  {\n\ttext-align : justify;\n\tbackground-attachment : fixed;\n\tfont-weight : "
        u"normal;\n}\na {\n\t\t\t\ttext-decoration: none;\n}\nA:link  {\n\tcolor : Purple;\n\tfont-weight "
        u": normal;\n}\nA:active {\n\t\t\t\ttext-decoration: none;        \n\tcolor: #FF9A00;\n}\nA:visited "
        u" {\n\tcolor : Navy;\n\tfont-weight : normal;\n}\nA:hover {\n\t\t\t\tcolor: "
        u"Blue;\n\t\t\t\ttext-decoration: underline;\n}\nEM  {\n\tfont-family : " +
        heading;
    css +=
        u";\n\tfont-weight : bold;\n\tfont-style : normal;\n\tcolor : Navy;\n}\nCODE  {\n\tfont-family : "
        u"Courier;\n font-size: " +
        text::format(u"%d", kTextSize) +
        u"pt;\n\tcolor : Navy;\n}\nUL LI  {\n\tcolor : black;\n\tfont-family : " + body + u";\n font-size: " +
        text::format(u"%d", kTextSize);
    css +=
        u"pt;\n\tmargin-top : 2ex;\n}\nLISTING  {\n\tfont-family : Courier;\n\tfont-weight : normal;\n "
        u"font-size: " +
        text::format(u"%d", kTextSize) + u"pt;\n\tcolor : Navy;\n}\nH1  {\n\tfont-family : " + heading +
        u";\n\tfont-weight : bold;\n font-size: " + text::format(u"%d", kH1Size);
    css += u"pt;\n\tcolor : navy;\n\ttext-align : left;\n}\nH2  {\n\tfont-family : " + heading +
           u";\n\tfont-weight : bold;\n font-size: " + text::format(u"%d", kH2Size) +
           u"pt;\n\tcolor : navy;\n\ttext-align : left;\n}\nH3  {\n\tfont-family : " + heading +
           u";\n\tfont-weight : bold;\n font-size: " + text::format(u"%d", kH2Size) +
           u"pt;\n\tcolor : navy;\n\ttext-align : left;\n}\n";
    // The @page rules concern paged output such as print and leave the view on the screen alone.
    css +=
        u"@page {\nmargin-top:1.7cm; margin-bottom:1.4cm;margin-left:2cm; margin-right:2cm;marks:cross;}\n";
    css +=
        u"@page :header{ content: ,first(chapter), ; border-bottom:thin solid black; }\n@page :footer{ "
        u"content: ,\"" +
        std::u16string(load_String(kPageText)) + u"\" decimal(pageno), ; border-top:thin solid black; }\n";
    return css;
}

// The path is kept for collect_Files, which lists it later. write_Css is virtual, so the rules of
// a mode class reach the file through here. Binary mode keeps the line ends as the bare line feeds
// of the text.
bool CHtmlReport::write_StyleFile() {
    styleSheetPath_ = folder_ + kStyleSheet;
    const std::optional<std::string> bytes = text::to_CodePage(write_Css(), text::ANSI_CODE_PAGE);
    std::ofstream out(win::to_NativePath(styleSheetPath_), std::ios::binary | std::ios::trunc);
    if (out && bytes) out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    return true;
}

// Only extends the list; the page's file is written later. The number in the name is one above the
// index, with at least three digits: index 0 gives page001.html and index 999 gives page1000.html.
// The empty title makes the page build one from its index.
bool CHtmlReport::add_Page(IUnknown* object) {
    close_Writer();
    const LONG index = page_Count();
    pages_.push_back(new_Page(text::format(u"%spage%03d.html", folder_.c_str(), static_cast<int>(index + 1)),
                              {}, index, object));
    return true;
}

// These pages are about no object, so person() is null for them. A count of 0 or less adds none.
bool CHtmlReport::add_Pages(int count) {
    for (int i = 0; i < count; ++i)
        add_Page(nullptr);
    return true;
}

// Each page visited takes one step, selected or not, because the range is as long as the page
// list. Cancelling takes effect between pages; those written before stay written and are still
// listed by collect_Files.
void CHtmlReport::generate_Pages(IProgressSrc* progress) {
    CProgressRange range(progress, static_cast<ULONG>(pages_.size()), kPrintAction);
    const int count = page_Count();
    for (int i = 0; i < count && !range.IsCanceled(); ++i) {
        range.Step();
        range.Format(kPageOfCount, i + 1, count);
        CHtmlReportPage& current = *pages_[static_cast<std::size_t>(i)];
        if (current.selected) ensure_Written(current, progress);
    }
}

// The picture's interface decides the way: with IImageFiles it is saved into the report folder,
// otherwise an IDisplayImage is linked where it lies. A path that is returned is also put in
// page.files, so that collect_Files lists it; a failure returns an empty string and lists nothing.
std::u16string CHtmlReport::copy_Picture(IUnknown* picture, CHtmlReportPage& page) {
    if (!picture) return {};
    ComPtr<IImageFiles> files;
    if (SUCCEEDED(picture->QueryInterface(IID_PPV_ARGS(&files)))) {
        const char16_t* source = nullptr;
        if (FAILED(files->get_Path(&source)) || !source || !*source) return {};
        const std::u16string target = text::format(u"%s%s.jpg", folder_.c_str(), file_NameOf(source).c_str());
        // The second way is tried only when the picture's own save fails. Both write to the same
        // target, so the name to link does not depend on which one worked.
        if (FAILED(files->save_Jpeg(target.c_str())) && !save_JpegCopy(source, target)) return {};
        page.files.push_back(target);
        return target;
    }
    ComPtr<IDisplayImage> image;
    BSTR path = nullptr;
    if (FAILED(picture->QueryInterface(IID_PPV_ARGS(&image))) || FAILED(image->get_Path(&path)) || !path ||
        !*path)
        return {};
    std::u16string own(path);
    // A page links no file that is not there.
    if (!general().file_Exists(own.c_str())) return {};
    page.files.push_back(own);
    return own;
}

// Images without a path are skipped and the first one with a path decides: if its copy fails, the
// result is empty and later images are not tried. source is set only on success.
std::u16string CHtmlReport::copy_ImageFile(CPerson& person, CHtmlReportPage& page, std::u16string* source) {
    if (!person.has_Picture()) return {};
    ComPtr<IImageManager> manager;
    ComPtr<IDisplayImageList> images;
    if (FAILED(person.person_Face()->get_Images(&manager)) || !manager ||
        FAILED(manager->get_Images(&images)) || !images)
        return {};
    for (com::CursorOf<IDisplayImageList> cursor(images.Get()); !cursor.at_End(); cursor.advance()) {
        BSTR path = nullptr;
        IDisplayImage* image = cursor.get();
        if (!image || FAILED(image->get_Path(&path)) || !path || !*path) continue;
        const std::u16string own(path);
        const std::u16string target = text::format(u"%s%s.jpg", folder_.c_str(), file_NameOf(own).c_str());
        if (!save_JpegCopy(own, target)) return {};
        page.files.push_back(target);
        if (source) *source = own;
        return target;
    }
    return {};
}

// Keeps text such as a date on one line. A run of blanks and tabs counts as one separator, and
// leading or trailing ones vanish: 12, two blanks and MAY come out as the two words with a single
// entity between them.
void CHtmlReport::write_NonBreaking(CHtmlWriter& writer, std::u16string_view text) {
    bool first = true;
    std::size_t at = 0;
    while (at < text.size()) {
        // After the last blank the search gives npos, which min cuts down to the text's size; at
        // then becomes size + 1 and the loop ends.
        const std::size_t end = std::min(text.find_first_of(u" \t", at), text.size());
        if (end > at) {
            if (!first) writer.Raw(u"&nbsp;");
            writer.Text(text.substr(at, end - at));
            first = false;
        }
        at = end + 1;
    }
}

// A missing person still yields a non-breaking space, so that the cell is not left empty.
void CHtmlReport::write_PersonCell(CHtmlWriter& writer, CPerson* person) {
    if (!person) {
        writer.Raw(u"&nbsp;");
        return;
    }
    CHtmlPerson::WriteNameLine(writer, *person, false);
    // Opened and closed even when neither date is known; the End below belongs to this element and
    // must be reached on each path.
    writer.Tag(u"i");
    if (person->details().birth.has_Date()) {
        writer.Raw(u", *");
        write_NonBreaking(writer, person->details().birth.date().to_Text());
    }
    if (person->details().death.has_Date()) {
        writer.Raw(u", +");
        write_NonBreaking(writer, person->details().death.date().to_Text());
    }
    writer.End();
}

// Modes 0 to 5 have a name. Others, the base class's own mode 6 among them, give null, which
// get_String turns into E_FAIL.
const char16_t* get_ReportModeName(LONG mode) {
    return mode >= 0 && mode < kReportModes ? load_String(kFirstModeName + static_cast<UINT>(mode)) : nullptr;
}

}  // namespace core
