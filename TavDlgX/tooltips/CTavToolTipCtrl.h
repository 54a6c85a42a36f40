// The object tip: a hint window (CHintWnd) that asks its owner for the information of the object under the
// mouse
// ("CTavToolTipCtrl::TTN_NEEDITEM") and shows it as a picture; the tool's text when there is none.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/ui/widgets/HintWindow.h"

using CHintWnd = ui::HintWindow;

class CTavToolTipCtrl : public CHintWnd {
public:
    // The width of the tip picture.
    static constexpr int kPictureWidth = 220;

    // The held picture, asked for when there is none: the owner's failure, or E_POINTER for no answer.
    HRESULT get_Picture(IDisplayImage** out);

protected:
    void hide_Window() override;
    bool has_Content(const std::u16string& text) override;
    RECT measure(const std::u16string& text, int widthLimit) override;
    void paint(HDC dc, const RECT& client) override;

private:
    ComPtr<IDisplayImage> picture_;
};
