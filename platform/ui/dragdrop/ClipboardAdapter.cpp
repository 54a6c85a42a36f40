#include "platform/ui/dragdrop/ClipboardAdapter.h"

#include <wx/clipbrd.h>

#include <cstring>
#include <map>
#include <optional>
#include <string_view>

#include "platform/com/ComObject.h"
#include "platform/com/DataSource.h"
#include "platform/com/clipboard.h"
#include "platform/text/text.h"
#include "platform/ui/UiDispatcher.h"
#include "platform/ui/dragdrop/ClipboardOwner.h"
#include "platform/ui/dragdrop/DropTargetAdapter.h"
#include "platform/win/dropfiles.h"
#include "platform/win/globalmem.h"
#include "platform/win/registered_names.h"
#include "platform/win/url.h"

namespace ui {

namespace {

constexpr const char* URI_LIST = "text/uri-list";
constexpr const char* GNOME_FILES = "x-special/gnome-copied-files";
constexpr UINT kAnsiCodePage = 1252;

wxCustomDataObject* bytes_Object(const wxDataFormat& format, const void* bytes, std::size_t size) {
    auto* object = new wxCustomDataObject(format);
    object->SetData(size, bytes);
    return object;
}

// Frees a medium the data object handed out.
void release_Medium(CLIPFORMAT format, STGMEDIUM& medium) {
    if (medium.pUnkForRelease) {
        medium.pUnkForRelease->Release();
    } else if (format == CF_HDROP) {
        DragFinish(medium.hGlobal);
    } else {
        GlobalFree(medium.hGlobal);
    }
}

// The data object's medium of the format in global memory; false when it does not give it.
bool get_Medium(IDataObject* data, CLIPFORMAT format, STGMEDIUM& medium) {
    FORMATETC asked{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    if (data->QueryGetData(&asked) != S_OK) return false;
    medium = STGMEDIUM{};
    if (SUCCEEDED(data->GetData(&asked, &medium)) && medium.tymed == TYMED_HGLOBAL) return true;
    if (medium.pUnkForRelease) medium.pUnkForRelease->Release();
    return false;
}

// The format of the data object in global memory, as bytes; nullopt when it does not give it.
std::optional<std::string> global_Bytes(IDataObject* data, CLIPFORMAT format) {
    STGMEDIUM medium;
    if (!get_Medium(data, format, medium)) return std::nullopt;
    std::optional<std::string> bytes;
    if (const auto* start = static_cast<const char*>(GlobalLock(medium.hGlobal))) {
        bytes.emplace(start, GlobalSize(medium.hGlobal));
        GlobalUnlock(medium.hGlobal);
    }
    release_Medium(format, medium);
    return bytes;
}

// The data object's file list (CF_HDROP); empty when it gives none.
std::vector<std::u16string> dropped_Files(IDataObject* data) {
    std::vector<std::u16string> paths;
    STGMEDIUM medium;
    if (!get_Medium(data, CF_HDROP, medium)) return paths;
    const UINT count = DragQueryFileW(medium.hGlobal, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i)
        paths.push_back(win::drop_FileName(medium.hGlobal, i));
    release_Medium(CF_HDROP, medium);
    return paths;
}

// Text of a global block up to its terminator.
std::u16string unicode_Text(const std::string& bytes) {
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return text.substr(0, text.find(u'\0'));
}

// Which formats the clipboard offers, as asked since its owner last changed: asking the owner means a
// round trip to it, and commands ask on every idle turn whether they can paste. On the UI thread.
class CClipboardOffers {
public:
    static CClipboardOffers& get() {
        static CClipboardOffers offers;
        return offers;
    }

    bool offers(CLIPFORMAT format) {
        const std::optional<unsigned> generation = clipboard_OwnerGeneration();
        if (!generation || *generation != generation_ || !valid_) {
            answers_.clear();
            valid_ = generation.has_value();
            generation_ = generation.value_or(0);
        }
        if (const auto known = answers_.find(format); known != answers_.end()) return known->second;
        const bool offered = ask_Owner(format);
        if (valid_) answers_[format] = offered;
        return offered;
    }
    // This program takes the clipboard: what it offered before counts no more.
    void forget() {
        answers_.clear();
        valid_ = false;
    }

private:
    static bool ask_Owner(CLIPFORMAT format) {
        wxClipboardLocker locker;
        if (!locker) return false;
        const std::vector<wxDataFormat> toolkit = toolkit_Formats(format);
        return !toolkit.empty() && wxTheClipboard->IsSupported(toolkit.front());
    }

    std::map<CLIPFORMAT, bool> answers_;
    unsigned generation_ = 0;
    bool valid_ = false;
};

// The toolkit's clipboard as a data object: each request reads the clipboard then.
class CClipboardData final : public com::DataSource<> {
public:
    HRESULT QueryGetData(FORMATETC* format) override {
        if (!format) return E_POINTER;
        if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
        const CLIPFORMAT asked = format->cfFormat;
        const std::optional<bool> offered =
            UiDispatcher::instance().send([&] { return CClipboardOffers::get().offers(asked); });
        return offered.value_or(false) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!format || !medium) return E_POINTER;
        if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
        const CLIPFORMAT asked = format->cfFormat;
        HGLOBAL block = UiDispatcher::instance().send([&] { return read_Format(asked); }).value_or(nullptr);
        if (!block) return DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }

private:
    // The clipboard's data in the format as a new block (a drop handle for CF_HDROP); null when it has none.
    static HGLOBAL read_Format(CLIPFORMAT format) {
        wxClipboardLocker locker;
        if (!locker) return nullptr;
        const std::vector<wxDataFormat> formats = toolkit_Formats(format);
        if (formats.empty() || !wxTheClipboard->IsSupported(formats.front())) return nullptr;
        if (formats.front() == wxDataFormat(wxDF_UNICODETEXT)) {
            wxTextDataObject text;
            if (!wxTheClipboard->GetData(text)) return nullptr;
            return global_FromToolkit(format, text.GetText().utf8_string());
        }
        wxCustomDataObject bytes(formats.front());
        if (!wxTheClipboard->GetData(bytes)) return nullptr;
        return global_FromToolkit(
            format, std::string_view(static_cast<const char*>(bytes.GetData()), bytes.GetSize()));
    }
};

}  // namespace

std::vector<wxDataFormat> toolkit_Formats(CLIPFORMAT format) {
    if (format == CF_UNICODETEXT || format == CF_TEXT) return {wxDataFormat(wxDF_UNICODETEXT)};
    if (format == CF_HDROP) return {wxDataFormat(URI_LIST)};
    const wxDataFormat named = toolkit_Format(format);
    if (named.GetType() == wxDF_INVALID) return {};
    return {named};
}

std::vector<CLIPFORMAT> registered_Formats() {
    std::vector<CLIPFORMAT> formats;
    for (UINT number = kFirstRegisteredNumber; number <= kLastRegisteredNumber; ++number) {
        if (win::registered_Name(number).empty()) break;
        formats.push_back(static_cast<CLIPFORMAT>(number));
    }
    return formats;
}

HGLOBAL global_FromToolkit(CLIPFORMAT format, std::string_view bytes) {
    if (format == CF_UNICODETEXT || format == CF_TEXT) {
        // The toolkit's text may carry a terminator of its own.
        bytes = bytes.substr(0, bytes.find('\0'));
        const std::u16string wide = text::from_Utf8(bytes);
        if (format == CF_UNICODETEXT) return win::global_Copy(wide.c_str(), (wide.size() + 1) * 2);
        // Characters without an ANSI form make the text unavailable rather than wrong.
        std::optional<std::string> ansi = text::to_CodePage(wide, kAnsiCodePage);
        return ansi ? win::global_Copy(ansi->c_str(), ansi->size() + 1) : nullptr;
    }
    if (format == CF_HDROP) {
        // A file list from outside: local absolute files only.
        std::vector<std::u16string> paths = win::parse_UriList(bytes);
        return paths.empty() ? nullptr : new_DropFiles(std::move(paths));
    }
    return win::global_Copy(bytes.data(), bytes.size());
}

void add_FileList(wxDataObjectComposite& all, const std::vector<std::u16string>& paths) {
    const std::string list = win::make_UriList(paths);
    std::string copied = "copy";
    for (const std::u16string& path : paths)
        copied += "\n" + text::to_Utf8(win::url_FromPath(path));
    all.Add(bytes_Object(wxDataFormat(URI_LIST), list.data(), list.size()), true);
    all.Add(bytes_Object(wxDataFormat(GNOME_FILES), copied.data(), copied.size()));
}

bool render_Formats(IDataObject* data, wxDataObjectComposite& all) {
    bool any = false;
    if (std::optional<std::string> wide = global_Bytes(data, CF_UNICODETEXT)) {
        all.Add(new wxTextDataObject(wxString::FromUTF8(text::to_Utf8(unicode_Text(*wide)))));
        any = true;
    } else if (std::optional<std::string> ansi = global_Bytes(data, CF_TEXT)) {
        std::string_view narrow(*ansi);
        narrow = narrow.substr(0, narrow.find('\0'));
        std::u16string text = text::from_CodePage(narrow, kAnsiCodePage).value_or(u"");
        all.Add(new wxTextDataObject(wxString::FromUTF8(text::to_Utf8(text))));
        any = true;
    }
    if (const std::vector<std::u16string> paths = dropped_Files(data); !paths.empty()) {
        add_FileList(all, paths);
        any = true;
    }
    // The registered formats share their numbers with registered messages: only names the object takes count.
    for (CLIPFORMAT format : registered_Formats()) {
        if (std::optional<std::string> bytes = global_Bytes(data, format)) {
            all.Add(bytes_Object(toolkit_Format(format), bytes->data(), bytes->size()));
            any = true;
        }
    }
    return any;
}

HRESULT set_Clipboard(IDataObject* data) {
    OleSetClipboard(data);
    CClipboardOffers::get().forget();
    wxClipboardLocker locker;
    if (!locker) return E_FAIL;
    if (!data) {
        wxTheClipboard->Clear();
        return S_OK;
    }
    // Rendered now rather than when another program asks: the bytes outlive the object, whose library may be
    // gone when the toolkit hands the clipboard over at exit. The clipboard owns the composite once it takes
    // it.
    auto all = std::make_unique<wxDataObjectComposite>();
    if (!render_Formats(data, *all)) {
        // Nothing to offer: older data of ours must not stand for the new object.
        wxTheClipboard->Clear();
        return E_FAIL;
    }
    return wxTheClipboard->SetData(all.release()) ? S_OK : E_FAIL;
}

HRESULT get_Clipboard(IDataObject** out) {
    if (!out) return E_POINTER;
    *out = com::make_object<CClipboardData>().Detach();
    return S_OK;
}

}  // namespace ui
