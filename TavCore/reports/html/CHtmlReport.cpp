#include "TavCore/reports/html/CHtmlReport.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include "Pixelon/model/CRgbImg.h"
#include "TavCommon/connections/CProgressRange.h"
#include "TavCore/foundation/Digest.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/CHtmlPerson.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/html/HtmlEscape.h"
#include "TavCore/html/HtmlLog.h"
#include "TavCore/record/attachments/AttachmentSources.h"
#include "TavCore/reports/html/ReportPersons.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonFace.h"
#include "general/IGeneral.h"
#include "model/IAttachmentList.h"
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

namespace {

constexpr UINT kReportTitle = 4220;
constexpr UINT kPageText = 4374;
constexpr UINT kPrintAction = 4393;
constexpr UINT kReportKind = 4522;
constexpr UINT kFirstModeName = 4523;
constexpr UINT kPageOfCount = 4638;

constexpr char16_t kStartMarker[] = u"<!-- start -->";
constexpr char16_t kEndMarker[] = u"<!-- end   -->";
constexpr char16_t kStyleSheet[] = u"styles.css";

struct ImageDeleter {
    void operator()(pixelon::CRgbImg* image) const { image->destroy(); }
};

// Reads the picture file and writes it as JPEG; false, logged, when either fails.
bool save_JpegCopy(const std::u16string& source, const std::u16string& target) {
    std::unique_ptr<pixelon::CRgbImg, ImageDeleter> image(NewRgbImg());
    if (image && image->read_File(source.c_str()) && image->write_File(target.c_str())) return true;
    LOG4CXX_ERROR(get_HtmlLogger(), "Image could not be converted: " << tavlog::to_Utf8(source));
    return false;
}

std::u16string file_NameOf(std::u16string_view path) {
    const std::size_t slash = path.find_last_of(u"\\/");
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

bool has_JpgExtension(std::u16string_view path) {
    return path.size() >= 4 && text::equals_NoCase(path.substr(path.size() - 4), u".jpg");
}

// A file's bytes as Windows-1252 text, the encoding every report page is written in.
bool read_PageText(const std::u16string& path, std::u16string& out) {
    std::ifstream in(win::to_NativePath(path), std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (auto decoded = text::from_CodePage(bytes, text::ANSI_CODE_PAGE)) {
        out = std::move(*decoded);
    } else {
        // Bytes the code page leaves undefined come through as their numbers.
        out.assign(bytes.begin(), bytes.end());
        for (std::size_t i = 0; i < bytes.size(); ++i)
            out[i] = static_cast<unsigned char>(bytes[i]);
    }
    return true;
}

// The character of a decimal reference's digits, or 0.
char16_t character_Of(std::u16string_view digits) {
    unsigned value = 0;
    for (char16_t digit : digits) {
        if (digit < u'0' || digit > u'9') return 0;
        value = value * 10 + (digit - u'0');
    }
    return value <= 0xFFFF ? static_cast<char16_t>(value) : 0;
}

// The value of an attribute written escaped by the page writer, read back.
std::u16string unescape_Attribute(std::u16string_view value) {
    std::u16string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != u'&') {
            out += value[i];
            continue;
        }
        const std::size_t end = value.find(u';', i);
        if (end == std::u16string_view::npos) {
            out += value[i];
            continue;
        }
        const std::u16string_view entity = value.substr(i + 1, end - i - 1);
        char16_t c = 0;
        if (entity == u"amp")
            c = u'&';
        else if (entity == u"lt")
            c = u'<';
        else if (entity == u"gt")
            c = u'>';
        else if (entity == u"quot")
            c = u'"';
        else if (entity.size() > 1 && entity.size() < 7 && entity[0] == u'#')
            c = character_Of(entity.substr(1));
        if (!c) {
            out += value[i];
            continue;
        }
        out += c;
        i = end;
    }
    return out;
}

// The quoted value of attribute name inside the element text, or nothing.
std::optional<std::u16string> attribute_Value(std::u16string_view element, std::u16string_view name) {
    for (std::size_t at = element.find(name); at != std::u16string_view::npos;
         at = element.find(name, at + 1)) {
        if (at > 0 && element[at - 1] != u' ') continue;
        std::size_t quote = at + name.size();
        if (quote >= element.size() || element[quote] != u'=') continue;
        ++quote;
        if (quote >= element.size() || (element[quote] != u'"' && element[quote] != u'\'')) continue;
        const std::size_t close = element.find(element[quote], quote + 1);
        if (close == std::u16string_view::npos) return std::nullopt;
        return unescape_Attribute(element.substr(quote + 1, close - quote - 1));
    }
    return std::nullopt;
}

// The pages of a report as the items of its page list.
struct PageItems {
    const std::vector<std::unique_ptr<CHtmlReportPage>>* pages;
    LONG count() const { return static_cast<LONG>(pages->size()); }
    HRESULT get(LONG index, void** out) const {
        return (*pages)[static_cast<std::size_t>(index)]->QueryInterface(IID_IHtmlReportPage, out);
    }
};

}  // namespace

// ---- pages

CHtmlReportPage::CHtmlReportPage(CHtmlReport* owner, std::u16string path, std::u16string title, LONG index,
                                 IUnknown* object)
    : path_(std::move(path)), title_(std::move(title)), owner_(owner), object_(object), index_(index) {
    if (title_.empty()) title_ = text::format(u"%s %d", load_String(kPageText), static_cast<int>(index + 1));
}

HRESULT CHtmlReportPage::open(const char16_t** path) {
    if (path) *path = nullptr;
    if (!written) {
        if (!owner_ || path_.empty()) return E_FAIL;
        written = owner_->write_Page(this, nullptr);
        if (!written) return E_FAIL;
    }
    if (path) *path = path_.c_str();
    return S_OK;
}

HRESULT CHtmlReportPage::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = title_.c_str();
    return S_OK;
}

CPerson* CHtmlReportPage::person() const {
    ComPtr<IPerson> face;
    return object_ && SUCCEEDED(object_->QueryInterface(IID_PPV_ARGS(&face))) ? CPerson::from_Face(face.Get())
                                                                              : nullptr;
}

std::vector<CPerson*> CHtmlReportPage::page_Persons() const {
    std::vector<CPerson*> persons;
    if (CPerson* one = person()) persons.push_back(one);
    return persons;
}

HRESULT CHtmlReportPage::get_Persons(IObjectCollection** out) {
    return new_PersonCollection(out, page_Persons());
}

HRESULT CHtmlReportPage::get_Path(const char16_t** path) {
    if (!path) return E_POINTER;
    *path = path_.c_str();
    return S_OK;
}

HRESULT CHtmlReportPage::get_FullPath(const char16_t*, const char16_t** path) {
    return get_Path(path);
}

HRESULT CHtmlReportPage::update_Path(const char16_t*) {
    return E_NOTIMPL;
}

HRESULT CHtmlReportPage::put_Path(const char16_t*) {
    return E_NOTIMPL;
}

HRESULT CHtmlReportPage::put_RelativePath(const char16_t*, const char16_t*) {
    return E_NOTIMPL;
}

HRESULT CHtmlReportPage::move_Base(const char16_t*, const char16_t*) {
    return E_NOTIMPL;
}

HRESULT CHtmlReportPage::get_File(const char16_t** file) {
    return get_Path(file);
}

HRESULT CHtmlReportPage::file_Exists() {
    return general().file_Exists(path_.c_str()) ? S_OK : E_FAIL;
}

HRESULT CHtmlReportPage::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

HRESULT CHtmlReportPage::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = load_String(kPageText);
    if (text) *text = title_.c_str();
    return S_OK;
}

HRESULT CHtmlReportPage::get_Attachments(IUnknown** out) {
    return com::make_object<CPathAttachments>(files, nullptr)->get_Attachments(out);
}

HRESULT CHtmlReportPage::get_Properties(IUnknown** out) {
    if (!out) return E_POINTER;
    InfoRows rows;
    ComPtr<IUnknown> list;
    ComPtr<IAttachmentList> attachments;
    LONG count = 0;
    if (SUCCEEDED(get_Attachments(&list)) && list && SUCCEEDED(list.As(&attachments)) &&
        SUCCEEDED(attachments->get_Count(&count)))
        for (LONG i = 1; i <= count; ++i) {
            ComPtr<IAttachment> item;
            if (SUCCEEDED(attachments->get_Item(i, &item))) add_ObjectInfo(rows, item.Get());
        }
    return make_InfoCollection(IID_IObjectSequence, rows, reinterpret_cast<void**>(out));
}

// ---- the report

CHtmlReport::CHtmlReport(LONG mode) : mode_(mode), project_(std::make_unique<CHtmlProject>()) {
    // A private folder made in one step: no other user can place files in it or read the pages.
    folder_ = win::create_TempFolder(u"qxreport");
    if (folder_.empty()) {
        LOG4CXX_ERROR(get_HtmlLogger(), "The report folder could not be made");
        throw E_FAIL;
    }
    if (folder_.back() != u'/' && folder_.back() != u'\\') folder_ += u'/';
    project_->set_Destination(folder_);
}

CHtmlReport::~CHtmlReport() {
    close_Writer();
    general().remove_Folder(folder_.c_str(), true);
    writer_.reset();
    project_.reset();
    pages_.clear();
}

void CHtmlReport::release_Subject() {
    close_Writer();
    pages_.clear();
    subject_ = nullptr;
    context_ = nullptr;
    treeRef_ = nullptr;
    tree_ = nullptr;
}

CHtmlReportPage* CHtmlReport::page(int index) const {
    return index >= 0 && index < page_Count() ? pages_[static_cast<std::size_t>(index)].get() : nullptr;
}

IProgressSrc* CHtmlReport::tree_Progress() const {
    return tree_ ? tree_->progress() : nullptr;
}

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

bool CHtmlReport::ensure_Written(CHtmlReportPage& page, IProgressSrc* progress) {
    if (!page.written && page.owner() && !page.path().empty()) page.written = write_Page(&page, progress);
    return page.written;
}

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

HRESULT CHtmlReport::get_Persons(IObjectCollection** out) {
    std::vector<CPerson*> persons;
    for (const auto& page : pages_)
        persons.push_back(page->person());
    return new_PersonCollection(out, persons);
}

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

HRESULT CHtmlReport::get_Attachments(IUnknown** out) {
    CHtmlProject holder;
    holder.set_Destination(folder_);
    collect_Files(holder, tree_Progress());
    std::vector<std::u16string> paths;
    for (const std::u16string& file : holder.files())
        paths.push_back(folder_ + file);
    return com::make_object<CPathAttachments>(std::move(paths), nullptr)->get_Attachments(out);
}

HRESULT CHtmlReport::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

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

HRESULT CHtmlReport::Export(const char16_t* target, LONG_PTR, HWND) {
    // Only a folder target is served here; without a target there is nothing to ask the user with.
    if (!target || !*target) return E_INVALIDARG;
    std::u16string destination(target);
    const std::size_t slash = destination.find_last_of(u"\\/");
    destination = slash == std::u16string::npos ? u"./" : destination.substr(0, slash + 1);
    CHtmlProject holder;
    holder.set_Destination(folder_);
    CProgress progress(tree_Progress());
    collect_Files(holder, progress);
    for (const std::u16string& file : holder.files()) {
        const std::u16string to = destination + file;
        if (!general().make_Path(to.c_str()) || !general().copy_File(to.c_str(), (folder_ + file).c_str())) {
            LOG4CXX_ERROR(get_HtmlLogger(), "The report file could not be copied: " << tavlog::to_Utf8(to));
            return E_FAIL;
        }
    }
    return S_OK;
}

// ---- the mode classes' operations

bool CHtmlReport::write_Page(CHtmlReportPage* page, IProgressSrc*) {
    return page != nullptr;
}

bool CHtmlReport::create_Pages(IUnknown* subject, IUnknown* context, IProgressSrc* progress) {
    if (!subject) return false;
    context_ = context;
    tree_ = CFamilyTree::from_Unknown(context);
    if (!tree_)
        if (CPerson* person = persons_OfSubject(subject).empty() ? nullptr : persons_OfSubject(subject)[0])
            tree_ = person->tree();
    treeRef_ = tree_ ? static_cast<IFamilyTree*>(tree_) : nullptr;
    subject_ = subject;
    CProgress(progress).SetAction(kReportKind);
    close_Writer();
    pages_.clear();
    currentIndex_ = 0;
    return write_StyleFile();
}

std::unique_ptr<CHtmlReportPage> CHtmlReport::new_Page(std::u16string path, std::u16string title, LONG index,
                                                       IUnknown* object) {
    return std::make_unique<CHtmlReportPage>(this, std::move(path), std::move(title), index, object);
}

CHtmlProject& CHtmlReport::collect_Files(CHtmlProject& holder, IProgressSrc* progress) {
    generate_Pages(progress);
    const std::u16string& base = holder.destination();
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
    holder.add_File(relative(styleSheetPath_));
    holder.finish_Files();
    return holder;
}

bool CHtmlReport::open_Writer(const std::u16string& path) {
    if (writer_) return true;
    writer_ = std::make_unique<CHtmlWriter>(file_NameOf(path).c_str(), project_.get());
    if (!writer_->is_Good()) {
        writer_.reset();
        return false;
    }
    write_Head(*writer_);
    writer_->Raw(kStartMarker);
    return true;
}

void CHtmlReport::write_Head(CHtmlWriter& writer) {
    writer.Head(load_String(kReportTitle), kStyleSheet).Body();
}

bool CHtmlReport::close_Writer() {
    if (writer_) {
        writer_->Raw(kEndMarker);
        writer_.reset();
    }
    return !writer_;
}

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
    css +=
        u"@page {\nmargin-top:1.7cm; margin-bottom:1.4cm;margin-left:2cm; margin-right:2cm;marks:cross;}\n";
    css +=
        u"@page :header{ content: ,first(chapter), ; border-bottom:thin solid black; }\n@page :footer{ "
        u"content: ,\"" +
        std::u16string(load_String(kPageText)) + u"\" decimal(pageno), ; border-top:thin solid black; }\n";
    return css;
}

bool CHtmlReport::write_StyleFile() {
    styleSheetPath_ = folder_ + kStyleSheet;
    const std::optional<std::string> bytes = text::to_CodePage(write_Css(), text::ANSI_CODE_PAGE);
    std::ofstream out(win::to_NativePath(styleSheetPath_), std::ios::binary | std::ios::trunc);
    if (out && bytes) out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    return true;
}

bool CHtmlReport::add_Page(IUnknown* object) {
    close_Writer();
    const LONG index = page_Count();
    pages_.push_back(new_Page(text::format(u"%spage%03d.html", folder_.c_str(), static_cast<int>(index + 1)),
                              {}, index, object));
    return true;
}

bool CHtmlReport::add_Pages(int count) {
    for (int i = 0; i < count; ++i)
        add_Page(nullptr);
    return true;
}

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

HRESULT CHtmlReport::compose(const char16_t* name, const char16_t** path) {
    if (path) *path = nullptr;
    if (!name || !*name) return E_FAIL;
    close_Writer();
    std::u16string fileName;
    {
        CHtmlWriter document(file_NameOf(name).c_str(), project_.get());
        fileName = document.file_Name();
        write_Head(document);
        CProgress base(tree_Progress());
        CProgressRange range(base, static_cast<ULONG>(pages_.size()), kPrintAction);
        const int count = page_Count();
        for (int i = 0; i < count && !range.IsCanceled(); ++i) {
            range.Step();
            range.Format(kPageOfCount, i + 1, count);
            CHtmlReportPage& current = *pages_[static_cast<std::size_t>(i)];
            if (!current.selected) continue;
            if (!ensure_Written(current, base)) continue;
            current.selected = false;
            if (!compose_Page(document, current)) continue;
            if (current.index() != count - 1) document.PageBreak();
        }
    }
    composedPath_ = project_->destination() + fileName;
    if (path) *path = composedPath_.c_str();
    return general().file_Exists(composedPath_.c_str()) ? S_OK : E_FAIL;
}

bool CHtmlReport::compose_Page(CHtmlWriter& document, const CHtmlReportPage& page) {
    std::u16string text;
    const std::size_t start =
        read_PageText(page.path(), text) ? text.find(kStartMarker) : std::u16string::npos;
    const std::size_t end = start == std::u16string::npos ? start : text.find(kEndMarker, start);
    if (end == std::u16string::npos) {
        LOG4CXX_WARN(get_HtmlLogger(),
                     "Page without report markers skipped: " << tavlog::to_Utf8(page.path()));
        return false;
    }
    const std::u16string_view body = std::u16string_view(text).substr(
        start + std::size(kStartMarker) - 1, end - start - std::size(kStartMarker) + 1);
    constexpr std::u16string_view kImage = u"<img src=";
    std::size_t copied = 0;
    for (std::size_t at = body.find(kImage); at != std::u16string_view::npos;
         at = body.find(kImage, copied)) {
        const std::size_t quote = at + kImage.size();
        const std::size_t close =
            quote < body.size() ? body.find(body[quote], quote + 1) : std::u16string_view::npos;
        const std::size_t elementEnd = body.find(u'>', at);
        if (close == std::u16string_view::npos || elementEnd == std::u16string_view::npos) break;
        document.Raw(body.substr(copied, quote + 1 - copied));
        const std::optional<std::u16string> source =
            attribute_Value(body.substr(at, elementEnd - at), u"alt");
        std::u16string target;
        if (!source || source->empty()) {
            target = std::u16string(body.substr(quote + 1, close - quote - 1));
        } else if (has_JpgExtension(*source)) {
            target = *source;
        } else {
            target = text::format(u"%s%08x.src.jpg", folder_.c_str(),
                                  static_cast<unsigned>(hash_StringW(source->c_str())));
            save_JpegCopy(*source, target);
        }
        std::u16string escaped;
        html::append_Attribute(escaped, target);
        document.Raw(escaped);
        copied = close;
    }
    document.Raw(body.substr(copied));
    return true;
}

std::u16string CHtmlReport::copy_Picture(IUnknown* picture, CHtmlReportPage& page) {
    if (!picture) return {};
    ComPtr<IImageFiles> files;
    if (SUCCEEDED(picture->QueryInterface(IID_PPV_ARGS(&files)))) {
        const char16_t* source = nullptr;
        if (FAILED(files->get_Path(&source)) || !source || !*source) return {};
        const std::u16string target = text::format(u"%s%s.jpg", folder_.c_str(), file_NameOf(source).c_str());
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

void CHtmlReport::write_NonBreaking(CHtmlWriter& writer, std::u16string_view text) {
    bool first = true;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find_first_of(u" \t", at), text.size());
        if (end > at) {
            if (!first) writer.Raw(u"&nbsp;");
            writer.Text(text.substr(at, end - at));
            first = false;
        }
        at = end + 1;
    }
}

void CHtmlReport::write_PersonCell(CHtmlWriter& writer, CPerson* person) {
    if (!person) {
        writer.Raw(u"&nbsp;");
        return;
    }
    CHtmlPerson::WriteNameLine(writer, *person, false);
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

const char16_t* get_ReportModeName(LONG mode) {
    return mode >= 0 && mode < kReportModes ? load_String(kFirstModeName + static_cast<UINT>(mode)) : nullptr;
}

}  // namespace core
