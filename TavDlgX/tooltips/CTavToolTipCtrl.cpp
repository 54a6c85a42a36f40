/*
 * Keeps one picture for the time a tip is showing and lets it replace the text in the content
 * test, the measuring and the painting. get_Picture fetches it on first need by sending the owner
 * a message and turning the returned object information into an image. Hiding drops the picture,
 * so a later showing can belong to another object.
 */
#include "TavDlgX/tooltips/CTavToolTipCtrl.h"

#include "TavDlgX/RegisteredNames.h"
#include "platform/com/IObjectInfo.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/widgets/InfoImage.h"

void CTavToolTipCtrl::hide_Window() {
    CHintWnd::hide_Window();
    // The next showing asks again.
    picture_ = nullptr;
}

HRESULT CTavToolTipCtrl::get_Picture(IDisplayImage** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!picture_) {
        if (!owner()) return E_POINTER;
        ComPtr<IObjectInfo> info;
        IID iid = com::iid_of<IObjectInfo>;
        // The message is sent, not posted, so the addresses of the locals iid and info stay valid
        // until the answer is back.
        const auto hr = static_cast<HRESULT>(
            ui::SendMessage(ui::hwnd_Of(owner()), tavdlgx::registered().toolTipNeedItem,
                            reinterpret_cast<WPARAM>(&iid), reinterpret_cast<LPARAM>(info.GetAddressOf())));
        if (FAILED(hr)) return hr;
        // A window that does not know the message may answer 0, which reads as S_OK, so success
        // alone does not prove that info was filled.
        if (!info) return E_POINTER;
        const HRESULT made = ui::create_DisplayImage(&picture_, info.Get(), kPictureWidth);
        if (FAILED(made)) return made;
    }
    *out = picture_.Get();
    (*out)->AddRef();
    return S_OK;
}

bool CTavToolTipCtrl::has_Content(const std::u16string& text) {
    ComPtr<IDisplayImage> picture;
    return SUCCEEDED(get_Picture(&picture)) || CHintWnd::has_Content(text);
}

RECT CTavToolTipCtrl::measure(const std::u16string& text, int widthLimit) {
    ComPtr<IDisplayImage> picture;
    int width = 0, height = 0;
    if (SUCCEEDED(get_Picture(&picture)) && SUCCEEDED(picture->get_Dimensions(&width, &height)))
        return RECT{0, 0, width, height};
    return CHintWnd::measure(text, widthLimit);
}

void CTavToolTipCtrl::paint(HDC dc, const RECT& client) {
    // Painting uses the picture already held and does not ask the owner again.
    if (picture_) {
        picture_->draw_Scaled(dc, &client);
        return;
    }
    CHintWnd::paint(dc, client);
}
