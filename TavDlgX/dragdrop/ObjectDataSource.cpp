/*
 * Offers a dialog's objects as an OLE data object and renders each of its own formats only when it
 * is asked for. The set_ methods keep the objects, draw related ones out of them (a person's
 * images, a chart's picture, selection and person) and announce formats for them. QueryGetData
 * answers from that list and from the blocks SetData has cached; GetData copies a cached block or
 * calls the matching render_ method. Rendering works on the state at that moment, so an announced
 * format can still fail. do_DragDrop runs a drag with the same object.
 */
#include "TavDlgX/dragdrop/ObjectDataSource.h"

#include <algorithm>
#include <cstring>

#include "TavDlgX/dragdrop/COleDropSourcePerson.h"
#include "TavDlgX/dragdrop/PackedDib.h"
#include "TavDlgX/edit/CEditDlgBase.h"
#include "TavDlgX/services/TextHelpers.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IObjectCollection.h"
#include "model/IPersonLink.h"
#include "platform/com/bstr.h"
#include "platform/com/dragdrop.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scopes.h"
#include "platform/gdi/syscolor.h"
#include "platform/text/text.h"
#include "platform/win/dropfiles.h"
#include "platform/win/globalmem.h"
#include "platform/win/sync.h"
#include "streams/stringable.h"

namespace {

// CF_TEXT is written in this code page, whatever the system's own one is.
constexpr UINT kAnsiCodePage = 1252;

// Asked before string_Of is called, so that an object without text gives way to the next source.
bool has_Text(IUnknown* object) {
    ComPtr<IStringable> text;
    return object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&text))) && text;
}

// The medium each format travels in.
DWORD medium_Of(CLIPFORMAT format) {
    if (format == CF_BITMAP) return TYMED_GDI;
    if (format == CF_ENHMETAFILE) return TYMED_ENHMF;
    return TYMED_HGLOBAL;
}

bool images_Present(IImageManager* images) {
    // Only S_OK counts: S_FALSE, the usual COM answer for no, would pass a SUCCEEDED test.
    return images && images->has_Images() == S_OK;
}

}  // namespace

// Goes from IAttachments to the object it makes and on to that object's IAttachmentList. A step
// that fails gives an empty result, which the callers treat as no files.
std::vector<std::u16string> attachment_Paths(IUnknown* attachments) {
    std::vector<std::u16string> paths;
    ComPtr<IAttachments> source;
    ComPtr<IUnknown> made;
    ComPtr<IAttachmentList> list;
    if (!attachments || FAILED(attachments->QueryInterface(IID_PPV_ARGS(&source))) || !source ||
        FAILED(source->get_Attachments(&made)) || !made || FAILED(made.As(&list)))
        return paths;
    // Preset to 0, so that a get_Count that fails without writing leaves the loop empty. Items are
    // numbered from 1.
    LONG count = 0;
    list->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IAttachment> item;
        const char16_t* file = nullptr;
        // An attachment without a file name is skipped, so the result can be shorter than the
        // count. The path is copied while item still holds the attachment.
        if (SUCCEEDED(list->get_Item(i, &item)) && item && SUCCEEDED(item->get_File(&file)) && file && *file)
            paths.emplace_back(file);
    }
    return paths;
}

// Hands out a source only once it has accepted its first object; a kind or object that set_Object
// refuses gives null.
ComPtr<CObjectDataSource> CObjectDataSource::make(REFIID kind, IUnknown* object) {
    if (!object) return nullptr;
    auto source = com::make_object<CObjectDataSource>();
    if (FAILED(source->set_Object(kind, object))) return nullptr;
    return source;
}

CObjectDataSource::CObjectDataSource() = default;
CObjectDataSource::~CObjectDataSource() = default;

// Several objects can feed one format, as a person and a person list both give text, so a format
// already announced is not added again.
void CObjectDataSource::announce(std::initializer_list<CLIPFORMAT> formats) {
    for (CLIPFORMAT format : formats)
        if (std::find(announced_.begin(), announced_.end(), format) == announced_.end())
            announced_.push_back(format);
}

HRESULT CObjectDataSource::set_Object(REFIID kind, IUnknown* object) {
    if (!object) return E_INVALIDARG;
    // The kind alone is not believed: the object must answer for that interface itself, and the
    // setter gets the pointer from this query. Otherwise the branch ends in E_NOINTERFACE.
    const auto as = [object]<class Face>(ComPtr<Face>& face) {
        return SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&face))) && face;
    };
    if (kind == com::iid_of<IPerson>) {
        ComPtr<IPerson> person;
        return as(person) ? set_Person(person.Get()) : E_NOINTERFACE;
    }
    if (kind == com::iid_of<IPersonManager>) {
        ComPtr<IPersonManager> list;
        return as(list) ? set_PersonList(list.Get()) : E_NOINTERFACE;
    }
    if (kind == com::iid_of<IImageManager>) {
        ComPtr<IImageManager> images;
        return as(images) ? set_ImageManager(images.Get()) : E_NOINTERFACE;
    }
    if (kind == com::iid_of<IDisplayImage>) {
        ComPtr<IDisplayImage> picture;
        return as(picture) ? set_Picture(picture.Get()) : E_NOINTERFACE;
    }
    if (kind == com::iid_of<IGraphTree>) {
        ComPtr<IGraphTree> chart;
        return as(chart) ? set_Chart(chart.Get()) : E_NOINTERFACE;
    }
    if (kind == com::iid_of<ISelection>) {
        ComPtr<ISelection> selection;
        return as(selection) ? set_Selection(selection.Get()) : E_NOINTERFACE;
    }
    if (kind == com::iid_of<IFamily>) {
        ComPtr<IFamily> family;
        return as(family) ? set_Family(family.Get()) : E_NOINTERFACE;
    }
    if (kind == com::iid_of<IAttachments>) {
        ComPtr<IAttachments> attachments;
        return as(attachments) ? set_Attachments(attachments.Get()) : E_NOINTERFACE;
    }
    return E_NOINTERFACE;
}

HRESULT CObjectDataSource::set_PersonList(IPersonManager* list) {
    if (!list) return E_INVALIDARG;
    list_ = list;
    announce({CF_TEXT, CF_UNICODETEXT});
    return S_OK;
}

HRESULT CObjectDataSource::set_Person(IPerson* person, IPersonManager* list) {
    if (!person) return E_INVALIDARG;
    person_ = person;
    if (list) set_PersonList(list);
    announce({person_ClipFormat(), CF_TEXT, CF_UNICODETEXT});
    ComPtr<IImageManager> images;
    // The person's images come along, which adds the file and picture formats if there are any.
    if (SUCCEEDED(person->get_Images(&images)) && images) set_ImageManager(images.Get());
    return S_OK;
}

HRESULT CObjectDataSource::set_ImageManager(IImageManager* images) {
    if (!images) return E_INVALIDARG;
    images_ = images;
    // The manager is kept even without images, but the formats are announced only if it has some
    // now; images added to it later do not announce them.
    if (images_Present(images)) announce({CF_HDROP, CF_BITMAP, CF_DIB});
    return S_OK;
}

HRESULT CObjectDataSource::set_Picture(IDisplayImage* picture) {
    if (!picture) return E_INVALIDARG;
    picture_ = picture;
    announce({CF_HDROP, CF_BITMAP, CF_DIB});
    return S_OK;
}

HRESULT CObjectDataSource::set_Attachments(IAttachments* attachments) {
    if (!attachments) return E_INVALIDARG;
    attachments_ = attachments;
    if (!attachment_Paths(attachments).empty()) {
        announce({CF_HDROP});
        ComPtr<IImageManager> images;
        if (SUCCEEDED(attachments->QueryInterface(IID_PPV_ARGS(&images))) && images_Present(images.Get()))
            announce({CF_BITMAP, CF_DIB});
    }
    return S_OK;
}

HRESULT CObjectDataSource::set_Chart(IGraphTree* chart) {
    if (!chart) return E_INVALIDARG;
    chart_ = chart;
    announce({CF_ENHMETAFILE});
    ComPtr<IDisplayImage> picture;
    if (SUCCEEDED(chart->QueryInterface(IID_PPV_ARGS(&picture))) && picture) set_Picture(picture.Get());
    ComPtr<ISelection> selection;
    if (SUCCEEDED(chart->QueryInterface(IID_PPV_ARGS(&selection))) && selection)
        set_Selection(selection.Get());
    // set_Person overwrites the person the selection may have given, so the chart's linked person
    // wins. This has to stay after set_Selection, which fills person_ only while it is empty.
    ComPtr<IPersonLink> link;
    ComPtr<IPerson> person;
    if (SUCCEEDED(chart->QueryInterface(IID_PPV_ARGS(&link))) && link &&
        SUCCEEDED(link->get_Person(&person)) && person)
        set_Person(person.Get());
    // Comes last, so the chart's own list replaces one that the selection supplied.
    ComPtr<IUnknown> persons;
    ComPtr<IPersonManager> list;
    if (SUCCEEDED(chart->get_PersonList(&persons)) && persons && SUCCEEDED(persons.As(&list)))
        set_PersonList(list.Get());
    return S_OK;
}

HRESULT CObjectDataSource::set_Selection(ISelection* selection) {
    if (!selection) return E_INVALIDARG;
    selection_ = selection;
    ComPtr<IPerson> person;
    // A person set earlier is kept, and so is a family below; the selection only fills the gaps. A
    // list found on the selection, in contrast, replaces the current one.
    if (!person_ && SUCCEEDED(selection->get_Selected(IID_PPV_ARGS(&person))) && person)
        set_Person(person.Get());
    ComPtr<IFamily> family;
    if (!family_ && SUCCEEDED(selection->get_Selected(IID_PPV_ARGS(&family))) && family)
        set_Family(family.Get());
    ComPtr<IPersonManager> list;
    if (SUCCEEDED(selection->QueryInterface(IID_PPV_ARGS(&list))) && list) set_PersonList(list.Get());
    return S_OK;
}

HRESULT CObjectDataSource::set_Family(IFamily* family) {
    if (!family) return E_INVALIDARG;
    family_ = family;
    return S_OK;
}

// ---- the data object

HRESULT CObjectDataSource::QueryGetData(FORMATETC* format) {
    if (!format) return E_POINTER;
    // Announced formats take precedence over cached ones. CF_BITMAP asked for in global memory
    // only gives DV_E_TYMED, because it travels as a GDI handle; a format neither announced nor
    // cached gives DV_E_FORMATETC.
    const bool rendered =
        std::find(announced_.begin(), announced_.end(), format->cfFormat) != announced_.end();
    if (!rendered)
        return cache_.count(format->cfFormat) && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    return format->tymed & medium_Of(format->cfFormat) ? S_OK : DV_E_TYMED;
}

HRESULT CObjectDataSource::GetData(FORMATETC* format, STGMEDIUM* medium) {
    if (!format || !medium) return E_POINTER;
    const HRESULT offered = QueryGetData(format);
    if (offered != S_OK) return offered;
    *medium = STGMEDIUM{};
    const CLIPFORMAT asked = format->cfFormat;
    if (std::find(announced_.begin(), announced_.end(), asked) == announced_.end()) {
        // QueryGetData has accepted the format and it is not an announced one, so it must be in
        // the cache and at cannot throw.
        const std::string& bytes = cache_.at(asked);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = win::global_Copy(bytes.data(), bytes.size());
        return medium->hGlobal ? S_OK : E_OUTOFMEMORY;
    }
    // The rendered handle passes to the caller. pUnkForRelease was left null above, so
    // ReleaseStgMedium frees the handle itself.
    medium->tymed = medium_Of(asked);
    if (asked == CF_BITMAP)
        medium->hBitmap = render_Bitmap();
    else if (asked == CF_ENHMETAFILE)
        medium->hEnhMetaFile = render_Metafile();
    else if (asked == CF_UNICODETEXT)
        medium->hGlobal = render_UnicodeText();
    else if (asked == CF_TEXT)
        medium->hGlobal = render_AnsiText();
    else if (asked == CF_HDROP)
        medium->hGlobal = render_Files();
    else if (asked == CF_DIB)
        medium->hGlobal = render_Dib();
    else if (asked == person_ClipFormat())
        medium->hGlobal = render_PersonRecord();
    // Nothing rendered: the format is not available now.
    if (!medium->hGlobal) {
        // The handles in STGMEDIUM share one union, so the single test of hGlobal also covers a
        // missing bitmap or metafile. The medium is reset so that the caller finds nothing to
        // free.
        medium->tymed = TYMED_NULL;
        return DV_E_FORMATETC;
    }
    return S_OK;
}

HRESULT CObjectDataSource::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) {
    if (!format || !medium) return E_POINTER;
    // The cache holds plain bytes, so only global memory can be taken in.
    if (medium->tymed != TYMED_HGLOBAL) return DV_E_TYMED;
    // The formats the source renders stay its own; anything else is kept as given.
    if (std::find(announced_.begin(), announced_.end(), format->cfFormat) != announced_.end())
        return DV_E_FORMATETC;
    const auto* bytes = static_cast<const char*>(GlobalLock(medium->hGlobal));
    if (!bytes) return E_INVALIDARG;
    // GlobalSize can be larger than the size once asked for, so the cached block may carry some
    // bytes beyond the actual data. A second SetData for the same format replaces the first.
    cache_[format->cfFormat].assign(bytes, GlobalSize(medium->hGlobal));
    GlobalUnlock(medium->hGlobal);
    // The block changes hands only after success; on the errors above the caller still owns it.
    // When pUnkForRelease is set, releasing it is what gives the memory back, and GlobalFree must
    // not be called as well.
    if (release) {
        if (medium->pUnkForRelease)
            medium->pUnkForRelease->Release();
        else
            GlobalFree(medium->hGlobal);
    }
    return S_OK;
}

// ---- renderings

std::u16string CObjectDataSource::render_Text() const {
    // The person comes before the family, and the list is used only if neither has text.
    if (has_Text(person_.Get())) return tavdlgx::string_Of(person_.Get());
    if (has_Text(family_.Get())) return tavdlgx::string_Of(family_.Get());
    std::u16string lines;
    ComPtr<IObjectCollection> items;
    if (!list_ || FAILED(list_->get_Persons(&items)) || !items) return lines;
    LONG count = 0;
    items->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IUnknown> item;
        // Items that fail or have no text leave no empty line. Each kept one ends in a line break,
        // the last included: persons A and B give "A\r\nB\r\n".
        if (FAILED(items->get_Item(i, &item)) || !has_Text(item.Get())) continue;
        lines += tavdlgx::string_Of(item.Get()) + u"\r\n";
    }
    return lines;
}

HGLOBAL CObjectDataSource::render_UnicodeText() const {
    // With no object to take text from, the format fails. An object whose text is empty still
    // gives a block, holding just the terminator.
    if (!person_ && !family_ && !list_) return nullptr;
    const std::u16string text = render_Text();
    // The terminator is counted in: "abc" takes (3 + 1) * 2 = 8 bytes.
    return win::global_Copy(text.c_str(), (text.size() + 1) * sizeof(char16_t));
}

HGLOBAL CObjectDataSource::render_AnsiText() const {
    if (!person_ && !family_ && !list_) return nullptr;
    const std::optional<std::string> ansi = text::to_CodePage(render_Text(), kAnsiCodePage);
    // Text that cannot be converted gives no block, and GetData then reports the format as
    // unavailable; the Unicode rendering is not affected.
    if (!ansi) return nullptr;
    // The block ends in a terminator of two bytes.
    std::string bytes = *ansi;
    // "abc" becomes a block of 5 bytes.
    bytes.append(2, '\0');
    return win::global_Copy(bytes.data(), bytes.size());
}

HRESULT CObjectDataSource::get_Person(PersonClip* out) {
    if (!out) return E_POINTER;
    ComPtr<IPerson> person = person_;
    // Without a person of its own, the source asks the selection at this moment, so the answer
    // follows what is selected when the data is fetched.
    if (!person && selection_) selection_->get_Selected(IID_PPV_ARGS(&person));
    if (!person) return E_FAIL;
    // Filled in a local and copied to out only when complete, so a step that fails leaves the
    // caller's record untouched.
    PersonClip clip;
    clip.processId = GetCurrentProcessId();
    ComPtr<IUnknown> tree;
    if (FAILED(CEditDlgBase::find_Tree(person.Get(), &tree)) || !tree) return E_FAIL;
    clip.treeToken = tree_Token(tree.Get());
    if (FAILED(person->get_Id(&clip.personId))) return E_FAIL;
    *out = clip;
    return S_OK;
}

HGLOBAL CObjectDataSource::render_PersonRecord() {
    PersonClip clip;
    if (FAILED(get_Person(&clip))) return nullptr;
    return win::global_Copy(&clip, sizeof clip);
}

// The person's own images are preferred, and images_ steps in when there is no person or the
// person has none. A manager without images is returned as null, so callers need only one test.
ComPtr<IImageManager> CObjectDataSource::images_Of_Person() const {
    ComPtr<IImageManager> images;
    ComPtr<IPerson> person = person_;
    if (!person && selection_) selection_->get_Selected(IID_PPV_ARGS(&person));
    if (person) person->get_Images(&images);
    if (images_Present(images.Get())) return images;
    return images_Present(images_.Get()) ? images_ : nullptr;
}

// The first source that yields a path wins, in the order images, attachments, picture; paths of
// different sources are not mixed.
std::vector<std::u16string> CObjectDataSource::file_Paths() const {
    if (ComPtr<IImageManager> images = images_Of_Person()) {
        std::vector<std::u16string> paths = attachment_Paths(images.Get());
        if (!paths.empty()) return paths;
    }
    if (attachments_) {
        std::vector<std::u16string> paths = attachment_Paths(attachments_.Get());
        if (!paths.empty()) return paths;
    }
    std::vector<std::u16string> paths;
    // The picture keeps its path.
    BSTR path = nullptr;
    if (picture_ && SUCCEEDED(picture_->get_Path(&path)) && path && *path) paths.emplace_back(path);
    return paths;
}

HGLOBAL CObjectDataSource::render_Files() const {
    std::vector<std::u16string> paths = file_Paths();
    return paths.empty() ? nullptr : new_DropFiles(std::move(paths));
}

ComPtr<IDisplayImage> CObjectDataSource::main_Picture() const {
    // A picture set directly comes first here, whereas file_Paths turns to it last.
    if (picture_) return picture_;
    ComPtr<IImageManager> images = images_Of_Person();
    ComPtr<IAttachments> source;
    ComPtr<IUnknown> made;
    ComPtr<IAttachmentList> list;
    ComPtr<IAttachment> first;
    ComPtr<IDisplayImage> picture;
    // Item 1 is the first attachment. If it is not a picture, the result is null and later
    // attachments are not tried.
    if (images && SUCCEEDED(images.As(&source)) && SUCCEEDED(source->get_Attachments(&made)) && made &&
        SUCCEEDED(made.As(&list)) && SUCCEEDED(list->get_Item(1, &first)) && first)
        first.As(&picture);
    return picture;
}

HBITMAP CObjectDataSource::render_Bitmap() const {
    ComPtr<IDisplayImage> picture = main_Picture();
    int width = 0, height = 0;
    // Sizes of zero or less are turned away here, before they are converted to size_t below.
    if (!picture || FAILED(picture->get_Size(&width, &height)) || width <= 0 || height <= 0) return nullptr;
    // A picture with rows of its own (32-bit pixels, top row first) gives them as they are.
    void* rows = nullptr;
    if (SUCCEEDED(picture->get_Rows(&rows)) && rows) {
        const auto* const* lines = static_cast<const BYTE* const*>(rows);
        // The rows are reached through separate pointers, so they are joined into one block for
        // CreateBitmap. A picture 10 wide and 3 high has 40 bytes a row and 120 in all, and its
        // row 2 starts at byte 80. The factors are size_t before they are multiplied, so a large
        // picture does not overflow an int.
        const std::size_t line = static_cast<std::size_t>(width) * 4;
        std::string bits(line * static_cast<std::size_t>(height), '\0');
        for (int y = 0; y < height; ++y)
            std::memcpy(bits.data() + line * static_cast<std::size_t>(y), lines[y], line);
        return CreateBitmap(width, height, 1, 32, bits.data());
    }
    HDC screen = GetDC(nullptr);
    CMemoryDC dc(CreateCompatibleDC(screen));
    // Made from the screen and not from the memory context: a new memory context holds a
    // monochrome bitmap, and one compatible with it would be monochrome too.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    if (!dc || !bitmap) {
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    const RECT all{0, 0, width, height};
    {
        CSelectObject selected(dc.get(), bitmap);
        // The window colour shows wherever the picture does not draw, for a new bitmap has no
        // defined content.
        FillRect(dc.get(), &all, GetSysColorBrush(COLOR_WINDOW));
        if (FAILED(picture->draw(dc.get(), &all))) {
            DeleteObject(bitmap);
            return nullptr;
        }
    }
    return bitmap;
}

// The order decides which object stands for the source: a person, then a family, a picture and a
// selection. A source with only a chart, a list or attachments gives null.
ComPtr<IUnknown> CObjectDataSource::main_Object() const {
    ComPtr<IUnknown> object;
    if (person_)
        person_.As(&object);
    else if (family_)
        family_.As(&object);
    else if (picture_)
        picture_.As(&object);
    else if (selection_)
        selection_.As(&object);
    return object;
}

HGLOBAL CObjectDataSource::render_Dib() const {
    // The bitmap is only a step on the way to the packed block; without one the result is null and
    // GetData refuses the format.
    CGdiObject<HBITMAP> bitmap(render_Bitmap());
    return bitmap ? make_Dib(bitmap.get(), BI_RGB, nullptr) : nullptr;
}

HENHMETAFILE CObjectDataSource::render_Metafile() const {
    HANDLE metafile = nullptr;
    // The chart draws its own metafile when asked, so the handle shows the chart as it is then. A
    // source without a chart has none to give.
    if (!chart_ || FAILED(chart_->get_Metafile(&metafile, CF_ENHMETAFILE))) return nullptr;
    return static_cast<HENHMETAFILE>(metafile);
}

DWORD do_DragDrop(CObjectDataSource* data, DWORD allowed) {
    if (!data) return DROPEFFECT_NONE;
    DWORD effect = DROPEFFECT_NONE;
    auto source = com::make_object<COleDropSourcePerson>(data);
    // The drag source can decline before OLE is involved, and the result is then the same as for a
    // cancelled drag.
    if (!source->OnBeginDrag()) return DROPEFFECT_NONE;
    // DoDragDrop returns only when the drag is over. The effect counts only after a real drop;
    // cancelling and failing both give none, so a caller can act on the result alone.
    if (DoDragDrop(static_cast<IDataObject*>(data), source.Get(), allowed, &effect) != DRAGDROP_S_DROP)
        return DROPEFFECT_NONE;
    return effect;
}
