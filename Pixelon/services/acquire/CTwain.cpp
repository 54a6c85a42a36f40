/*
 * Links the process-wide scanner kit to the object model: a scan comes back from the kit as a
 * bitmap block, becomes an image, is wrapped in a bitmap picture and is offered to the busy
 * listeners before the caller gets it. The device choice and the application name live in the kit,
 * so all objects made here share them. Asking for an image interface through query_Object or
 * get_Selected runs a whole new scan.
 */
#include "Pixelon/services/acquire/CTwain.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Pixelon/base/GeneralRef.h"
#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/pictures/CBitmapPicture.h"
#include "Pixelon/pixels/IImage.h"
#include "Pixelon/services/acquire/DibPixels.h"
#include "Pixelon/services/acquire/SaneKit.h"
#include "general/GuiBridge.h"
#include "platform/com/ConnectionContainer.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/text/text.h"

namespace pixelon {

namespace {

bool is_ImageFace(REFIID iid) {
    return iid == IID_IImage || iid == IID_IDisplayImage;
}

// The picture's interface iid from a fresh acquisition; the result of the acquisition when it failed.
HRESULT acquire_Face(CTwain& source, REFIID iid, void** out) {
    ComPtr<IUnknown> picture;
    HRESULT hr = source.acquire(picture.GetAddressOf(), nullptr);
    if (FAILED(hr)) return hr;
    return picture->QueryInterface(iid, out);
}

}  // namespace

CTwain::CTwain() {
    // The container is aggregated: listeners find the connection points through this object.
    com::create_AggregatedConnectionContainer(container_.GetAddressOf(), get_Unknown());
}

bool CTwain::Configure(HWND owner, IUnknown*, LONG_PTR) {
    return select_Source(owner) == S_OK;
}

HRESULT CTwain::get_Text(const char16_t** text) {
    if (!text) return E_POINTER;
    GeneralRef general;
    if (!general) return E_FAIL;
    // A name that does not convert gives an empty text, not a failure. With no device chosen, the
    // kit answers with the first one it finds.
    std::u16string name = text::from_CodePage(acquire::get_SourceName(), text::CP_ACP).value_or(u"");
    *text = general->format_String(u"%s", name.c_str());
    return *text ? S_OK : E_FAIL;
}

HRESULT CTwain::put_Text(const char16_t* text) {
    // The kit cuts the name to 32 bytes after the conversion.
    acquire::set_AppName(text::to_CodePage(text::view(text), text::CP_ACP).value_or(""));
    return S_OK;
}

HRESULT CTwain::is_Available() {
    return acquire::is_Available() ? S_OK : S_FALSE;
}

HRESULT CTwain::select_Source(HWND owner) {
    const std::vector<acquire::Source> sources = acquire::list_Sources();
    if (sources.empty()) return E_FAIL;
    // A single device leaves nothing to choose.
    if (sources.size() == 1) return acquire::set_Source(sources.front().name) ? S_OK : E_FAIL;
    ui::IGuiServices* gui = general::get_Gui();
    if (!gui) return E_FAIL;
    std::vector<std::u16string> labels;
    // One label per source in the same order, even where the conversion fails, because the chosen
    // index is used on sources below.
    for (const acquire::Source& source : sources)
        labels.push_back(text::from_CodePage(source.label, text::CP_ACP).value_or(u"?"));
    const std::string current = acquire::get_SourceName();
    const auto at = std::find_if(sources.begin(), sources.end(),
                                 [&](const acquire::Source& source) { return source.name == current; });
    // Preselects the current device: found third, it gives 2. A name that is no longer listed
    // falls back to the first entry.
    const std::size_t initial = at == sources.end() ? 0 : static_cast<std::size_t>(at - sources.begin());
    const std::optional<std::size_t> chosen =
        gui->ask_Choice(u"Datenquelle w\u00e4hlen", u"Datenquelle:", labels, initial, owner);
    if (!chosen) return E_FAIL;
    return acquire::set_Source(sources[*chosen].name) ? S_OK : E_FAIL;
}

HRESULT CTwain::acquire(IUnknown** picture, HWND owner) {
    if (!picture) return E_POINTER;
    *picture = nullptr;
    // The kit calls the lambda between reads; an answer other than S_OK from the relay ends the
    // scan. A cancelled scan, a missing device and a read error all come back as an empty block.
    std::vector<BYTE> block = acquire::acquire_Dib(owner, [this] { return progress_.is_Canceled() != S_OK; });
    if (block.empty()) return E_FAIL;
    CRgbImg* image = image_FromDib(block.data(), block.size());
    block = {};
    if (!image) return E_FAIL;
    ComPtr<IImage> made;
    if (FAILED(com::create_object<CBitmapPicture, com::FailureAs<E_INVALIDARG>>(made.GetAddressOf(),
                                                                                u"scan.jpg", image))) {
        // No picture took the image over, so it is destroyed here.
        image->destroy();
        return E_INVALIDARG;
    }
    HRESULT hr = busy_.set_Progress(made.Get(), reinterpret_cast<LONG_PTR>(get_Unknown()));
    // A failure leaves nothing to release for the caller.
    if (SUCCEEDED(hr)) *picture = made.Detach();
    return hr;
}

HRESULT CTwain::query_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    // A failed scan, or a picture without the interface, is not reported: the query then goes to
    // this object's own interfaces.
    if (is_ImageFace(iid) && SUCCEEDED(acquire_Face(*this, iid, out))) return S_OK;
    return QueryInterface(iid, out);
}

HRESULT CTwain::get_Caption(const char16_t** kind, const char16_t**) {
    if (kind) *kind = u"Twain Source";
    return S_OK;
}

HRESULT CTwain::get_Selected(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Unlike query_Object, this passes the failure of the scan on, with the out pointer already
    // null.
    return acquire_Face(*this, iid, out);
}

// The relays are members, not bases, so their interfaces have to be handed out here.
void* CTwain::query_Face(REFIID iid) {
    if (iid == IID_IBusyNotify) return static_cast<IBusyNotify*>(&busy_);
    if (iid == IID_IProgressSrc) return static_cast<IProgressSrc*>(&progress_);
    return nullptr;
}

}  // namespace pixelon

HRESULT CreateTWAIN(ITwainSource** out) {
    if (!out) return E_INVALIDARG;
    HRESULT hr = com::create_object<pixelon::CTwain, com::FailureAs<E_INVALIDARG>>(out);
    // Changes the setting for the whole process, and only once an object was made.
    if (SUCCEEDED(hr)) pixelon::acquire::set_DisableParent(true);
    return hr;
}
