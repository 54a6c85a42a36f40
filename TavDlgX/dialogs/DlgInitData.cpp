/*
 * Copies a module's dialog template and puts the face and point size of a given font into the
 * copy.
 */
#include "TavDlgX/dialogs/DlgInitData.h"

#include "TavDlgX/style/DialogStyle.h"
#include "platform/gdi/gdi.h"

int screen_Dpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

bool CDlgInitData::load(HFONT font, UINT id, HMODULE module) {
    // Cleared first, so a failed load never leaves the previous template visible.
    dialog_.reset();
    const ui::DialogTemplate* found = res::find_Dialog(module, static_cast<int>(id));
    if (!found) return false;
    LOGFONTW logical{};
    // A handle that GetObjectW cannot read is treated like a null font.
    if (!font || GetObjectW(font, sizeof logical, &logical) == 0)
        GetObjectW(GetStockObject(ANSI_VAR_FONT), sizeof logical, &logical);
    face_ = logical.lfFaceName;
    dialog_ = *found;
    dialog_->face = face_;
    dialog_->pt = point_Size(logical.lfHeight, screen_Dpi());
    return true;
}
