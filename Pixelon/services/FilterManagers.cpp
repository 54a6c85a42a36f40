/*
 * Holds the filters of an import or export manager, picks one by file extension and runs it to
 * load or save a file. Queries about filters go through build_Index, which creates the filters on
 * first use and maps each extension to the filters reporting it, in creation order. File dialogs
 * build their entries from the same index and leave the chosen path in lastPath_, where a later
 * save finds it. Clipboard and drag data mostly skip the index and are turned straight into
 * picture objects; only dropped files go back through it. Text pointers handed out point into
 * members, so they last only until that member changes or the manager goes away.
 */
#include "Pixelon/services/FilterManagers.h"

#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Pixelon/base/GeneralRef.h"
#include "Pixelon/base/PixelonGuard.h"
#include "Pixelon/base/PixelonLog.h"
#include "Pixelon/filters/FilterInfoList.h"
#include "Pixelon/formats/FormatFilterKinds.h"
#include "Pixelon/formats/archive/ZipPageFilter.h"
#include "Pixelon/formats/documents/TextConverterFilter.h"
#include "Pixelon/formats/graphicsimport/GraphicsImportFilter.h"
#include "Pixelon/formats/metafiles/CMetafilePicture.h"
#include "Pixelon/formats/metafiles/MetafileFilters.h"
#include "Pixelon/formats/oledocuments/OleFilter.h"
#include "Pixelon/formats/olepictures/CImagePersistStream.h"
#include "Pixelon/formats/olepictures/COleImagePicture.h"
#include "Pixelon/formats/olepictures/IconFilter.h"
#include "Pixelon/formats/video/VideoFilter.h"
#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/pictures/CBitmapPicture.h"
#include "Pixelon/pixels/IImage.h"
#include "Pixelon/readers/ImageIOFactory.h"
#include "Pixelon/services/splash/BitmapRegion.h"
#include "general/GuiBridge.h"
#include "platform/com/clipboard.h"
#include "platform/com/dataobject.h"
#include "platform/com/enum.h"
#include "platform/com/memory.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/wmf.h"
#include "platform/text/text.h"
#include "platform/ui/services.h"
#include "platform/win/dropfiles.h"
#include "platform/win/path.h"
#include "streams/streams.h"

namespace pixelon {

namespace {

constexpr const char* MANAGER_LOG_SOURCE = "FilterImpl";

// The location is a default argument, so it is evaluated at the call and the log names the
// caller's line, not this one. The level is tested first, which spares the formatting when
// warnings are off. The result is printed as unsigned hex: STG_E_FILENOTFOUND comes out as
// 0x80030002, not as a negative number.
void log_Warning(const char* method, HRESULT hr, const char16_t* path,
                 tavlog::SourceLocation where = tavlog::SourceLocation::current()) {
    const auto& logger = get_Logger();
    if (!logger->isWarnEnabled()) return;
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    TAV_LOG_WARN(logger, CLogContext(where, MANAGER_LOG_SOURCE).get_Text() + ": " + method +
                             " failed, result " + code + ", path \"" + narrow(path) + "\".");
}

bool file_Exists(const char16_t* path) {
    GeneralRef general;
    return general && general->file_Exists(path);
}

// The extensions a filter reports, in its order.
std::vector<std::u16string> extensions_Of(IImageFilter* filter) {
    // A filter that gives no list yields an empty vector, so it ends up under no extension in the
    // index, yet it stays in filters_.
    std::vector<std::u16string> extensions;
    ComPtr<IStringList> list;
    int count = 0;
    if (FAILED(filter->get_Extensions(list.GetAddressOf())) || !list || FAILED(list->get_Count(&count)))
        return extensions;
    // The string lists count from 1, so the last valid index is count itself. An item that cannot
    // be read is skipped and the rest keep their order.
    for (int i = 1; i <= count; ++i) {
        ComPtr<IStringable> item;
        const char16_t* extension = nullptr;
        if (SUCCEEDED(list->get_Item(i, item.GetAddressOf())) && item &&
            SUCCEEDED(item->get_String(&extension)) && extension)
            extensions.emplace_back(extension);
    }
    return extensions;
}

// "*.jpeg;*.jpg" of the extensions.
std::u16string pattern_Of(const std::vector<std::u16string>& extensions) {
    std::u16string pattern;
    for (const auto& extension : extensions)
        pattern.append(pattern.empty() ? u"*." : u";*.").append(extension);
    return pattern;
}

// A filter without IStringable, or with a null string, gets an empty name instead of an error, so
// one unnamed filter does not stop a whole list from being built.
std::u16string name_Of(IImageFilter* filter) {
    ComPtr<IStringable> named;
    const char16_t* name = nullptr;
    if (SUCCEEDED(filter->QueryInterface(IID_PPV_ARGS(named.GetAddressOf()))) && named &&
        SUCCEEDED(named->get_String(&name)) && name)
        return name;
    return {};
}

// One filter as a file-dialog item: its pattern, its name and its format.
class CFilterInfo final : public com::ComObject<IFilterInfo, IPersist> {
public:
    // Pattern and name are read once, here. The getters hand out pointers into these strings,
    // which stay valid as long as this object lives.
    explicit CFilterInfo(IImageFilter* filter)
        : filter_(filter), key_(pattern_Of(extensions_Of(filter))), name_(name_Of(filter)) {}
    HRESULT get_Key(const char16_t** key) override {
        if (!key) return E_POINTER;
        *key = key_.c_str();
        return S_OK;
    }
    HRESULT get_Name(const char16_t** name) override {
        if (!name) return E_POINTER;
        *name = name_.c_str();
        return S_OK;
    }
    // The class is that of the wrapped filter, not of this item; a filter without IPersist passes
    // on its QueryInterface error.
    HRESULT GetClassID(CLSID* id) override {
        if (!id) return E_POINTER;
        ComPtr<IPersist> persist;
        HRESULT hr = filter_->QueryInterface(IID_PPV_ARGS(persist.GetAddressOf()));
        return FAILED(hr) ? hr : persist->GetClassID(id);
    }

private:
    ComPtr<IImageFilter> filter_;
    std::u16string key_, name_;
};

// A snapshot of filters handed to callers. It takes its own reference on each filter and releases
// it in the destructor, so the list stays usable after the manager that made it is gone.
class CImageFilterList final : public com::ComObject<IImageFilterList> {
public:
    explicit CImageFilterList(std::vector<IImageFilter*> filters) : filters_(std::move(filters)) {
        for (auto* filter : filters_)
            filter->AddRef();
    }
    HRESULT get_Count(int* count) override {
        if (!count) return E_POINTER;
        *count = static_cast<int>(filters_.size());
        return S_OK;
    }
    HRESULT get_Item(int index, IImageFilter** item) override {
        if (!item) return E_POINTER;
        *item = nullptr;
        // Indexes run from 1 to the count: with three filters, 1 gives filters_[0], 3 gives
        // filters_[2], and 0 or 4 fail with a null item.
        if (index < 1 || index > static_cast<int>(filters_.size())) return E_FAIL;
        *item = filters_[static_cast<std::size_t>(index) - 1];
        (*item)->AddRef();
        return S_OK;
    }
    HRESULT get_Enum(IEnumImageFilters** out) override { return com::create_Enumerator(filters_, out); }

protected:
    // Also the system's generic object list.
    void* query_Face(REFIID iid) override {
        return iid == IID_IObjectList ? static_cast<IImageFilterList*>(this) : nullptr;
    }

private:
    ~CImageFilterList() override {
        for (auto* filter : filters_)
            filter->Release();
    }
    std::vector<IImageFilter*> filters_;
};

// The entries of a filter text ("name|pattern|...") as the GUI layer's dialog takes them.
std::vector<std::pair<std::u16string, std::u16string>> dialog_Filters(std::u16string_view text) {
    std::vector<std::pair<std::u16string, std::u16string>> filters;
    std::vector<std::u16string> parts;
    // Each turn cuts one part and steps over its bar. "A|*.a|B|*.b|" has 12 characters; after the
    // last bar start is 12, the loop ends, and the closing bar adds no empty fifth part. The four
    // parts become the pairs A with *.a and B with *.b.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t bar = text.find(u'|', start);
        if (bar == std::u16string_view::npos) bar = text.size();
        parts.emplace_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    // The bound i + 1 drops a last name that has no pattern after it.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        filters.emplace_back(std::move(parts[i]), std::move(parts[i + 1]));
    return filters;
}

// Binds the kind at compile time, so that each format gets a plain function with the signature the
// create field of GraphicsRow needs.
template <FormatFilterKind kind>
HRESULT create_Format(IImageFilter** out) {
    return create_FormatFilter(kind, out);
}

// The Windows-metafile export row and the enhanced-metafile row.
template <bool wmf>
HRESULT create_Metafile(IImageFilter** out) {
    return create_EmfFilter(wmf, out);
}

HRESULT create_Icon(IImageFilter** out) {
    return com::create_object<CIconFilter, com::FailureAs<E_INVALIDARG>>(out);
}

// The graphics list, in order; a row marks the forms it belongs to.
struct GraphicsRow {
    HRESULT (*create)(IImageFilter**);
    bool import;
    bool exporting;
};

// The order matters: add_Filters creates filters in this order, and where two report the same
// extension the earlier one comes first in the index and is preferred. Moving a row can therefore
// change which filter opens or saves a file type.
constexpr GraphicsRow kGraphicsRows[] = {
    {&create_Format<FormatFilterKind::Jpeg>, true, true},
    {&create_Format<FormatFilterKind::Tiff>, true, true},
    {&create_Format<FormatFilterKind::Gif>, true, true},
    {&create_Format<FormatFilterKind::Pcx>, true, true},
    {&create_Format<FormatFilterKind::Bmp>, true, true},
    {&create_Format<FormatFilterKind::Png>, true, true},
    {&create_Format<FormatFilterKind::Png8>, true, true},
    {&create_Format<FormatFilterKind::Targa>, true, true},
    {&create_Metafile<true>, false, true},
    {&create_Metafile<false>, true, true},
    {&create_ZipPageFilter, false, true},
    {&create_Format<FormatFilterKind::PhotoCd>, true, false},
    {&create_VideoFilter, true, false},
    {&create_Icon, true, false},
};

// The chosen file of the GUI layer's dialog; nothing when cancelled or without a display.
std::optional<std::u16string> ask_File(ui::FileDialogRequest request) {
    // A missing GUI layer and one that does not start both look like a cancelled dialog to the
    // caller, so select_File needs just one failure branch.
    ui::IGuiServices* gui = general::get_Gui();
    if (!gui || !gui->start()) return std::nullopt;
    return gui->ask_FileName(request);
}

// A folder part that exists (or none at all).
bool folder_Exists(std::u16string_view path) {
    const std::size_t slash = path.find_last_of(u"/\\");
    if (slash == std::u16string_view::npos) return true;
    GeneralRef general;
    // A slash at position 0 is itself the folder, so one character is kept: "/a.png" checks "/",
    // while "/pics/a.png" checks "/pics". Without the case for 0 the root would become an empty
    // folder name.
    const std::u16string folder(path.substr(0, slash ? slash : 1));
    return general && general->is_Folder(folder.c_str());
}

// The pixels of a bitmap handle as an image of its own, top-down with red first.
CRgbImg* image_Of(HBITMAP bitmap) {
    const PicturePixels pixels = read_BitmapPixels(bitmap);
    if (pixels.width <= 0 || pixels.height <= 0) return nullptr;
    CRgbImg* image = NewRgbImg();
    // Creation can fail after the object exists, so it is destroyed here before null is returned;
    // the caller never sees a half-made image.
    if (!image || !image->create(pixels.width, pixels.height)) {
        if (image) image->destroy();
        return nullptr;
    }
    const Rows rows = image->get_Rows();
    for (int y = 0; y < pixels.height; ++y) {
        BYTE* row = rows[y];
        for (int x = 0; x < pixels.width; ++x) {
            // The source is one block without row gaps: in an image 10 wide, x 3 of row 2 is
            // element 23. The cast comes before the multiplication, so large images are not
            // computed in int.
            const std::uint32_t pixel = pixels.pixels[static_cast<std::size_t>(y) * pixels.width + x];
            // Red sits in bits 16 to 23 of the source and blue in the lowest byte: 0x00112233 is
            // stored as the bytes 11 22 33 FF in hex. The top byte of the source is ignored and
            // every pixel is made opaque.
            row[4 * x] = static_cast<BYTE>(pixel >> 16);
            row[4 * x + 1] = static_cast<BYTE>(pixel >> 8);
            row[4 * x + 2] = static_cast<BYTE>(pixel);
            row[4 * x + 3] = 255;
        }
    }
    return image;
}

// The picture's IUnknown with a reference.
template <class Picture>
HRESULT unknown_Of(const ComPtr<Picture>& picture, IUnknown** out) {
    return picture->QueryInterface(com::iid_of<IUnknown>, reinterpret_cast<void**>(out));
}

// Drops only the releasing object and leaves the handle alone, for the cases where the handle has
// already been consumed. Clearing the pointer makes a second call harmless.
void release_Object(STGMEDIUM& medium) {
    if (medium.pUnkForRelease) medium.pUnkForRelease->Release();
    medium.pUnkForRelease = nullptr;
}

// Frees a medium handed over by a data object: through its releasing object when it has one (the handle is
// then the object's), else the handle by its kind. The block of a metafile picture is task memory that
// holds a METAFILEPICT. A drop handle is finished by its reader.
void release_Medium(STGMEDIUM& medium) {
    if (medium.pUnkForRelease) return release_Object(medium);
    switch (medium.tymed) {
        case TYMED_GDI:
            DeleteObject(medium.hBitmap);
            break;
        case TYMED_ENHMF:
            DeleteEnhMetaFile(medium.hEnhMetaFile);
            break;
        case TYMED_MFPICT:
            // The metafile goes before the block, since its handle is stored inside the block.
            if (auto* picture = static_cast<METAFILEPICT*>(medium.hMetaFilePict)) {
                DeleteMetaFile(picture->hMF);
                CoTaskMemFree(picture);
            }
            break;
        default:
            break;
    }
    medium = STGMEDIUM{};
}

// The data of one format; false when the object does not give it.
bool get_Data(IDataObject* data, CLIPFORMAT format, DWORD tymed, STGMEDIUM& medium) {
    // Asks for the content aspect, with -1 for all of the data. The returned tymed is tested too,
    // because the callers read one particular union member of the medium and a different kind of
    // medium would make them misread the handle.
    FORMATETC wanted{format, nullptr, DVASPECT_CONTENT, -1, tymed};
    medium = STGMEDIUM{};
    return SUCCEEDED(data->GetData(&wanted, &medium)) && (medium.tymed & tymed);
}

}  // namespace

CImageFilterManager::CImageFilterManager(const char16_t* registryKey, bool exporting)
    : registry_(registryKey), exporting_(exporting) {}

// Wraps an image in a persistence adapter under the given class id. The output is set only once
// set_Image has succeeded, and Detach passes the adapter's single reference to the caller.
HRESULT CImageFilterManager::get_PersistStream(IPersistStream** out, const GUID* classId, IUnknown* object) {
    if (!out || !classId) return E_INVALIDARG;
    *out = nullptr;
    return pixelon::guard_Logged([&] {
        auto adapter = com::make_object<CImagePersistStream>();
        const HRESULT hr = adapter->set_Image(*classId, object);
        if (FAILED(hr)) return hr;
        *out = adapter.Detach();
        return S_OK;
    });
}

// Shows the dialog, stores the choice in lastPath_ and looks up a filter for it. The path returned
// points into lastPath_, so it holds until the next choice or put_Text. A cancelled dialog gives
// E_FAIL and leaves lastPath_ as it was; a choice without a matching filter still replaces it.
HRESULT CImageFilterManager::select_File(IImageFilter** filter, const char16_t** path,
                                         const char16_t* initialPath, HWND owner) {
    if (!filter || !path) return E_INVALIDARG;
    *filter = nullptr;
    *path = nullptr;
    const char16_t* text = nullptr;
    HRESULT hr = get_FilterText(&text);
    if (FAILED(hr)) return hr;
    ui::FileDialogRequest request;
    request.open = !exporting_;
    request.filters = dialog_Filters(text::view(text));
    // An initial path in a folder that does not exist is left out of the request rather than
    // treated as an error.
    if (initialPath && folder_Exists(text::view(initialPath))) request.initialFile = initialPath;
    request.owner = owner;
    std::optional<std::u16string> chosen = ask_File(std::move(request));
    if (!chosen || chosen->empty()) return E_FAIL;
    lastPath_ = std::move(*chosen);
    *path = lastPath_.c_str();
    // The layer's dialog does not tell which entry was picked: the chosen file's extension decides.
    return find_Filter(filter, lastPath_.c_str());
}

HRESULT CImageFilterManager::get_ImageFilters(IImageFilterList** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    const HRESULT hr = build_Index();
    if (FAILED(hr)) return hr;
    // Only primary filters are listed, so a filter that comes second for all its extensions does
    // not appear here although find_Filter can still reach it.
    return com::create_object<CImageFilterList>(out, primary_Filters());
}

HRESULT CImageFilterManager::get_FileFilters(IFileFilters** out) {
    if (!out) return E_INVALIDARG;
    *out = static_cast<IFileFilters*>(this);
    AddRef();
    return S_OK;
}

HRESULT CImageFilterManager::get_Extensions(IStringList** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    HRESULT hr = build_Index();
    if (FAILED(hr)) return hr;
    return pixelon::guard_Logged([&] {
        std::vector<std::u16string> keys;
        for (const auto& entry : extensions_)
            keys.push_back(entry.first);
        return streams::create_TextList(out, std::move(keys));
    });
}

// Resolves a path, or a bare extension, to a filter. Candidates come from the index in creation
// order; an import manager also asks each one whether it accepts the file, an export manager takes
// the first that answers, since the target need not exist yet. When nothing matches, an existing
// file gets the default filter and a missing one is reported as not found.
HRESULT CImageFilterManager::find_Filter(IImageFilter** out, const char16_t* path) {
    if (!path || !*path) {
        log_Warning("CImageFilterManager::find_Filter", HRESULT_FROM_WIN32(ERROR_INVALID_NAME), path);
        return E_INVALIDARG;
    }
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    const std::u16string_view whole = text::view(path);
    const std::size_t dot = whole.rfind(u'.');
    const bool hasExtension = dot != std::u16string_view::npos;
    HRESULT state = build_Index();
    if (FAILED(state)) return state;
    state = S_FALSE;
    // "scan.tif" looks up "tif". Text without a dot is looked up whole, so "tif" finds the same
    // entry; in that case accepts is not asked, as there may be no file to look at.
    const auto entry = extensions_.find(std::u16string(hasExtension ? whole.substr(dot + 1) : whole));
    if (entry != extensions_.end()) {
        // state carries the latest candidate's answer. If the first filter returns S_FALSE from
        // accepts and the second accepts and gives the interface, state ends as S_OK. If the last
        // one asked returns an error, that error remains, even if earlier ones merely declined.
        for (IImageFilter* filter : entry->second) {
            if (hasExtension && !exporting_) {
                state = filter->accepts(path);
                if (state != S_OK) continue;
            }
            state = filter->QueryInterface(IID_IImageFilter, reinterpret_cast<void**>(out));
            if (state == S_OK) break;
        }
    }
    if (state < 0) {
        *out = nullptr;
        return state;
    }
    // S_FALSE is left over when the extension is unknown or the last candidate declined; only then
    // is the default filter considered.
    if (state != S_FALSE) return state;
    if (file_Exists(path)) return default_Filter(out);
    log_Warning("CImageFilterManager::find_Filter", STG_E_FILENOTFOUND, path);
    return STG_E_FILENOTFOUND;
}

// Goes by the index alone: no file is looked at and accepts is not called, so the first filter for
// the extension wins. One leading dot is skipped, which makes ".png" and "png" equal.
HRESULT CImageFilterManager::find_FilterByExtension(IImageFilter** out, const char16_t* extension) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!extension) return E_INVALIDARG;
    HRESULT hr = build_Index();
    if (FAILED(hr)) return hr;
    if (*extension == u'.') ++extension;
    const auto entry = extensions_.find(std::u16string(extension));
    // The index holds plain pointers, so the caller's reference has to be added by hand.
    if (entry == extensions_.end() || entry->second.empty()) return E_FAIL;
    *out = entry->second.front();
    (*out)->AddRef();
    return S_OK;
}

// Checks for the file before any filter is looked up, so a missing file has one result whatever
// its extension. The filter found must also offer IImportFilter; if not, the QueryInterface error
// is returned and nothing is loaded.
HRESULT CImageFilterManager::read_File(IUnknown** object, const char16_t* path) {
    if (!object || !path) return E_INVALIDARG;
    *object = nullptr;
    if (!file_Exists(path)) {
        log_Warning("CImageFilterManager::read_File", STG_E_FILENOTFOUND, path);
        return STG_E_FILENOTFOUND;
    }
    ComPtr<IImageFilter> filter;
    HRESULT hr = find_Filter(filter.GetAddressOf(), path);
    if (FAILED(hr)) return hr;
    ComPtr<IImportFilter> import;
    hr = filter->QueryInterface(IID_PPV_ARGS(import.GetAddressOf()));
    return FAILED(hr) ? hr : import->load_File(object, path);
}

// Has no check that the file exists, unlike read_File, because a save usually creates it. The
// filter is chosen from the path, so the extension decides the format written.
HRESULT CImageFilterManager::save_File(const char16_t* path, IUnknown* object) {
    ComPtr<IImageFilter> filter;
    HRESULT hr = find_Filter(filter.GetAddressOf(), path);
    if (FAILED(hr)) return hr;
    ComPtr<IExportFilter> exporter;
    hr = filter->QueryInterface(IID_PPV_ARGS(exporter.GetAddressOf()));
    return FAILED(hr) ? hr : exporter->save_File(path, object);
}

// The factory is made on first request and then shared by later callers. A failed creation is
// returned and leaves the member to be tried again next time.
HRESULT CImageFilterManager::get_ImageIOFactory(IImageIOFactory** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!factory_) {
        const HRESULT hr = create_ImageIOFactory(factory_.GetAddressOf());
        if (FAILED(hr)) return hr;
    }
    *out = ComPtr<IImageIOFactory>(factory_).Detach();
    return S_OK;
}

HRESULT CImageFilterManager::read_Clipboard(IUnknown** object) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    ComPtr<IUnknown> held;
    ComPtr<IDataObject> data;
    if (OleGetClipboard(held.GetAddressOf()) != S_OK || !held ||
        FAILED(held->QueryInterface(IID_PPV_ARGS(data.GetAddressOf()))))
        return E_FAIL;
    return read_DataObject(object, data.Get());
}

// Tries dropped files, then an enhanced metafile, then a metafile picture, then a bitmap, and
// returns the first that yields an object. A format that is present but cannot be used is released
// and the next one is tried. Each branch must release its medium exactly once, and what is left to
// free depends on whether the new picture took the handle.
HRESULT CImageFilterManager::read_DataObject(IUnknown** object, IDataObject* data) {
    if (!object || !data) return E_INVALIDARG;
    *object = nullptr;
    STGMEDIUM medium{};
    if (get_Data(data, CF_HDROP, TYMED_HGLOBAL, medium)) {
        // The drop handle is finished by the reading, whatever its result.
        const HRESULT hr = read_DroppedFiles(object, medium.hGlobal);
        release_Object(medium);
        if (SUCCEEDED(hr)) return hr;
    }
    if (get_Data(data, CF_ENHMETAFILE, TYMED_ENHMF, medium)) {
        // A medium with a releasing object keeps its handle: the picture takes a copy.
        HENHMETAFILE metafile = medium.hEnhMetaFile;
        if (medium.pUnkForRelease) metafile = CopyEnhMetaFileW(metafile, nullptr);
        const HRESULT hr = create_FromEnhMetafile(object, metafile);
        if (SUCCEEDED(hr)) {
            release_Object(medium);
            return hr;
        }
        // Creation failed, so nobody took the metafile. A copy made above is deleted here, and
        // release_Medium then deals with the original.
        if (metafile && metafile != medium.hEnhMetaFile) DeleteEnhMetaFile(metafile);
        release_Medium(medium);
    }
    if (get_Data(data, CF_METAFILEPICT, TYMED_MFPICT, medium)) {
        const HRESULT hr = create_FromMetafilePict(object, medium.hMetaFilePict);
        // Released on success as well, unlike the enhanced metafile above, because the picture
        // draws a converted copy and never takes this block.
        release_Medium(medium);
        if (SUCCEEDED(hr)) return hr;
    }
    if (get_Data(data, CF_BITMAP, TYMED_GDI, medium)) {
        // A medium with a releasing object keeps its handle: the picture takes the pixels only.
        const HRESULT hr = medium.pUnkForRelease ? picture_OfBitmap(object, medium.hBitmap)
                                                 : create_FromBitmap(object, medium.hBitmap);
        // Without a releasing object, create_FromBitmap has already deleted the handle on success,
        // so only release_Object may run here; release_Medium would delete the bitmap a second
        // time. On failure the handle is still there and release_Medium frees it.
        if (SUCCEEDED(hr)) {
            release_Object(medium);
            return hr;
        }
        release_Medium(medium);
    }
    return E_FAIL;
}

HRESULT CImageFilterManager::copy_Rows(IImageWriter* writer, IImageReader* reader, unsigned rowsPerChunk) {
    return pixelon::copy_Rows(writer, reader, rowsPerChunk);
}

// Runs the dialog for its side effect: the filter and path are dropped, and what remains is
// lastPath_. A choice for which no filter is found gives an error.
HRESULT CImageFilterManager::choose_File(const char16_t* initialPath, HWND owner) {
    ComPtr<IImageFilter> filter;
    const char16_t* chosen = nullptr;
    return select_File(filter.GetAddressOf(), &chosen, initialPath, owner);
}

// Only an import manager opens and only an export manager saves; the wrong direction gives
// E_INVALIDARG before a dialog is shown.
HRESULT CImageFilterManager::FileOpen(const char16_t* path, HWND owner) {
    return exporting_ ? E_INVALIDARG : choose_File(path, owner);
}

HRESULT CImageFilterManager::FileSave(HWND owner) {
    // A copy, because the pointer passed down would otherwise lead into lastPath_, which
    // select_File overwrites when a file is chosen.
    const std::u16string last = lastPath_;
    return FileSaveAs(last.c_str(), owner);
}

HRESULT CImageFilterManager::FileSaveAs(const char16_t* path, HWND owner) {
    return exporting_ ? choose_File(path, owner) : E_INVALIDARG;
}

// The dialog text of the primary filters, built once and kept in text_, so repeated calls return
// the same pointer. get_FilterText differs in two ways: it covers all filters and builds its text
// anew each time.
HRESULT CImageFilterManager::get_Text(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    if (text_.empty()) {
        const HRESULT hr = build_Index();
        if (FAILED(hr)) return hr;
        const HRESULT made = pixelon::guard_Logged([&] {
            text_ = filter_Text(primary_Filters());
            return S_OK;
        });
        if (FAILED(made)) return made;
    }
    *text = text_.c_str();
    return S_OK;
}

// Sets the path that FileSave proposes, with null clearing it. It does not touch the filter text
// that get_Text returns.
HRESULT CImageFilterManager::put_Text(const char16_t* text) {
    lastPath_ = text ? text : u"";
    return S_OK;
}

HRESULT CImageFilterManager::get_String(const char16_t** text) {
    return get_Text(text);
}

// Makes a picture around a new bitmap that has not been given a size here, and returns it through
// the requested interface. Other interface ids are refused before anything is allocated.
HRESULT CImageFilterManager::create_Object(REFIID iid, IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (iid != IID_IImage && iid != IID_IImageBits && iid != IID_IDisplayImage) return E_INVALIDARG;
    CRgbImg* bitmap = NewRgbImg();
    if (!bitmap) return E_OUTOFMEMORY;
    return pixelon::guard_Logged([&] {
        auto picture = com::make_object<CBitmapPicture>(u"in-memory", bitmap);
        return picture->QueryInterface(iid, reinterpret_cast<void**>(out));
    });
}

HRESULT CImageFilterManager::get_Filters(IFilterInfoList** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    HRESULT hr = build_Index();
    if (FAILED(hr)) return hr;
    return pixelon::guard_Logged([&] {
        std::vector<ComPtr<IFilterInfo>> items;
        for (IImageFilter* filter : primary_Filters())
            items.push_back(com::make_object<CFilterInfo>(filter));
        return create_FilterInfoList(out, std::move(items));
    });
}

// Assigning listText_ anew can invalidate a pointer from an earlier call, so callers must use or
// copy the text before asking again.
HRESULT CImageFilterManager::get_FilterText(const char16_t** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    HRESULT hr = build_Index();
    if (FAILED(hr)) return hr;
    const HRESULT done = pixelon::guard_Logged([&] {
        std::vector<IImageFilter*> all;
        for (const auto& filter : filters_)
            all.push_back(filter.Get());
        listText_ = filter_Text(all);
        return S_OK;
    });
    if (FAILED(done)) return done;
    *out = listText_.c_str();
    return S_OK;
}

HRESULT CImageFilterManager::create_FromPicture(IUnknown** out, IPicture* picture) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!picture) return E_INVALIDARG;
    return pixelon::guard_Logged(
        [&] { return unknown_Of(com::make_object<COleImagePicture>(static_cast<IUnknown*>(picture)), out); });
}

HRESULT CImageFilterManager::read_DroppedFiles(IUnknown** out, HGLOBAL drop) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!drop) return E_INVALIDARG;
    // The index 0xFFFFFFFF asks for the number of files instead of a name. An empty drop is
    // finished as well, so a non-null handle is used up on both paths.
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 0) {
        DragFinish(drop);
        return E_FAIL;
    }
    char16_t name[MAX_PATH] = {};
    // Only the first dropped file is read. Its name is copied into the local buffer, so it
    // survives DragFinish, which frees the drop's memory.
    DragQueryFileW(drop, 0, name, MAX_PATH);
    DragFinish(drop);
    return read_File(out, name);
}

HRESULT CImageFilterManager::reserved_Operation(DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                                                DWORD, DWORD, DWORD) {
    return E_NOTIMPL;
}

HRESULT CImageFilterManager::create_FromBitmap(IUnknown** out, HBITMAP bitmap) {
    // The picture holds a copy of the pixels; on success the handle is taken over and freed.
    const HRESULT hr = picture_OfBitmap(out, bitmap);
    if (SUCCEEDED(hr)) DeleteObject(bitmap);
    return hr;
}

// Builds a picture from a copy of the pixels and leaves the handle with the caller whatever the
// result. That is why read_DataObject uses it for bitmaps that belong to a releasing object, and
// create_FromBitmap for the rest.
HRESULT CImageFilterManager::picture_OfBitmap(IUnknown** out, HBITMAP bitmap) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!bitmap) return E_INVALIDARG;
    CRgbImg* image = image_Of(bitmap);
    if (!image) return E_FAIL;
    // The picture owns the image once it is made; until then the image is ours to free.
    bool taken = false;
    const HRESULT hr = pixelon::guard_Logged([&] {
        auto picture = com::make_object<CBitmapPicture>(nullptr, image);
        taken = true;
        return unknown_Of(std::move(picture), out);
    });
    if (!taken) image->destroy();
    return hr;
}

// On success the picture has taken the metafile; on failure it still belongs to the caller, who
// must delete it, as create_FromMetafilePict and read_DataObject do.
HRESULT CImageFilterManager::create_FromEnhMetafile(IUnknown** out, HENHMETAFILE metafile) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!metafile) return E_INVALIDARG;
    // Data from another program is checked before the picture takes it.
    if (GetObjectType(metafile) != OBJ_ENHMETAFILE || !CMetafilePicture::can_Take(metafile)) return E_FAIL;
    return pixelon::guard_Logged(
        [&] { return unknown_Of(com::make_object<CMetafilePicture>(nullptr, metafile), out); });
}

HRESULT CImageFilterManager::create_FromMetafilePict(IUnknown** out, HGLOBAL metafilePict) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!metafilePict) return E_INVALIDARG;
    const auto* picture = static_cast<const METAFILEPICT*>(metafilePict);
    if (!picture->hMF || GetObjectType(picture->hMF) != OBJ_METAFILE) return E_FAIL;
    // The block's metafile goes with the medium: the picture draws a converted copy.
    HENHMETAFILE metafile = enhanced_Of(picture->hMF, picture);
    if (!metafile) return E_FAIL;
    const HRESULT hr = create_FromEnhMetafile(out, metafile);
    // The converted copy was made here, so when no picture takes it nobody else would delete it.
    if (FAILED(hr)) DeleteEnhMetaFile(metafile);
    return hr;
}

// Creates the filters if needed and then fills extensions_ and primary_ once; later calls return
// at the non-empty check. Both hold plain pointers, and the references in filters_ keep them
// valid, so filters must not be removed from filters_ while the index stands.
HRESULT CImageFilterManager::build_Index() {
    HRESULT hr = add_Filters();
    if (FAILED(hr)) return hr;
    if (!extensions_.empty()) return S_OK;
    // A half-built index is dropped, so the next call builds it again.
    hr = pixelon::guard_Logged([&] {
        for (const auto& filter : filters_)
            for (auto& extension : extensions_Of(filter.Get()))
                extensions_[std::move(extension)].push_back(filter.Get());
        // The first filter of each extension is primary. If A and B both report jpg and B reports
        // nothing else, only A is inserted: B is missing from get_ImageFilters, get_Filters and
        // get_Text, while get_FilterText, which walks filters_, still names it.
        for (const auto& entry : extensions_)
            primary_.insert(entry.second.front());
        return S_OK;
    });
    if (FAILED(hr)) {
        extensions_.clear();
        primary_.clear();
    }
    return hr;
}

// Fills filters_ once, with the table rows of this manager's direction first. As installed import
// filters come after them, a built-in filter stays ahead when both report the same extension. A
// filter that cannot be created is left out without an error.
HRESULT CImageFilterManager::add_Filters() {
    if (has_Filters()) return S_OK;
    for (const GraphicsRow& row : kGraphicsRows)
        if (exporting_ ? row.exporting : row.import) add_Filter(row.create);
    // The import form ends with one filter for each installed graphics import filter.
    if (!exporting_)
        for (int i = 0; i < registry_.get_Count(); ++i) {
            ComPtr<IImageFilter> filter;
            if (SUCCEEDED(create_GraphicsImportFilter(registry_.get_Filter(i), filter.GetAddressOf(),
                                                      static_cast<IImageFilterManager*>(this), &registry_)))
                add_Filter(std::move(filter));
        }
    return S_OK;
}

void CImageFilterManager::add_Filter(HRESULT (*create)(IImageFilter**)) {
    ComPtr<IImageFilter> filter;
    if (SUCCEEDED(create(filter.GetAddressOf()))) add_Filter(std::move(filter));
}

void CImageFilterManager::add_Filter(ComPtr<IImageFilter> filter) {
    if (filter) filters_.push_back(std::move(filter));
}

// Writes a name and a pattern per entry, each closed by a bar, as dialog_Filters expects. With the
// extensions gif and png the text opens with "All files (*.gif;*.png)|*.gif;*.png|", so "all"
// means every indexed extension, not every file. One entry for each given filter follows.
std::u16string CImageFilterManager::filter_Text(const std::vector<IImageFilter*>& filters) {
    std::u16string all;
    for (const auto& entry : extensions_)
        all.append(all.empty() ? u"*." : u";*.").append(entry.first);
    std::u16string text = u"All files (" + all + u")|" + all + u"|";
    for (IImageFilter* filter : filters) {
        const std::u16string pattern = pattern_Of(extensions_Of(filter));
        text.append(name_Of(filter)).append(u" (").append(pattern).append(u")|").append(pattern).append(u"|");
    }
    return text;
}

// The OLE document filter, made on first need and kept apart from filters_, so it shows up in no
// list or dialog text. find_Filter uses it as the last resort for an existing file.
HRESULT CImageFilterManager::default_Filter(IImageFilter** out) {
    if (!default_) {
        const HRESULT hr = create_OleFilter(default_.GetAddressOf());
        if (FAILED(hr)) return hr;
    }
    *out = ComPtr<IImageFilter>(default_).Detach();
    return S_OK;
}

std::vector<IImageFilter*> CImageFilterManager::primary_Filters() const {
    return {primary_.begin(), primary_.end()};
}

CDocumentFilterManager::CDocumentFilterManager() : CImageFilterManager(TEXT_CONVERTERS_KEY, false) {}

// Runs instead of the graphics table for document managers. The installed converters come first,
// so for a shared extension they are preferred to the built-in RTF and plain text filters.
HRESULT CDocumentFilterManager::add_Filters() {
    if (has_Filters()) return S_OK;
    // One filter for each installed text converter, then RTF and plain text.
    for (int i = 0; i < get_Registry().get_Count(); ++i) {
        ComPtr<IImageFilter> filter;
        if (SUCCEEDED(create_TextConverterFilter(get_Registry().get_Filter(i), filter.GetAddressOf(),
                                                 static_cast<IImageFilterManager*>(this), &get_Registry())))
            add_Filter(std::move(filter));
    }
    add_Filter(create_RtfFilter);
    add_Filter(create_PlainTextFilter);
    return S_OK;
}

}  // namespace pixelon

// Kind 0 makes the graphics import manager and kind 1 the document manager; any other value is
// refused and out is left untouched.
HRESULT CreateImportFiltersW(IImageFilterManager** out, int kind) {
    if (kind == 0)
        return com::create_object<pixelon::CImageFilterManager, com::FailureAs<E_INVALIDARG>>(
            out, pixelon::GRAPHICS_IMPORT_FILTERS_KEY, false);
    if (kind == 1)
        return com::create_object<pixelon::CDocumentFilterManager, com::FailureAs<E_INVALIDARG>>(out);
    return E_INVALIDARG;
}

// The second argument is ignored: there is a single export manager, for graphics, and its true
// flag selects the exporting rows of the table.
HRESULT CreateExportFiltersW(IImageFilterManager** out, int) {
    return com::create_object<pixelon::CImageFilterManager, com::FailureAs<E_INVALIDARG>>(
        out, pixelon::GRAPHICS_EXPORT_FILTERS_KEY, true);
}
