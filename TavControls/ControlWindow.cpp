/*
 * Takes over freshly made wx windows and supplies the size, font, text and icon the controls give
 * them.
 */
#include "TavControls/ControlWindow.h"

#include <wx/settings.h>

#include "TavCommon/CTavTranslation.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/paint/Convert.h"

TAV_IMPLEMENT_DYNAMIC(CTavWnd, CObject)

bool CTavWnd::take(wxWindow* window, bool created, const ui::WindowInfo& info) {
    if (!created) {
        // The caller's pointer is dead after this, so it must stop on false.
        delete window;
        return false;
    }
    attach(window, info);
    return true;
}

namespace controls {

void set_DefaultSize(wxWindow* window, const RECT& rect) {
    const wxSize wanted(rect.right - rect.left, rect.bottom - rect.top);
    wxSize size = window->GetBestSize();
    // Each side grows on its own: best size 50 by 30 and rectangle 64 by 24 give 64 by 30.
    size.IncTo(wanted);
    window->SetSize(size);
    ui::keep_AtLeast(window, wanted);
}

void set_DialogFont(wxWindow* window) {
    window->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
}

std::u16string translate(unsigned id) {
    const char16_t* text = CTavTranslation::Translate(id);
    // A std::u16string must not be built from a null pointer.
    return text ? std::u16string(text) : std::u16string();
}

wxBitmap take_Icon(HICON icon) {
    if (!icon) return wxBitmap();
    wxBitmap bitmap = ui::to_Bitmap(icon);
    DestroyIcon(icon);
    return bitmap;
}

}  // namespace controls
