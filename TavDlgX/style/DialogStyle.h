// The dialog library's one style object and what its dialogs take from it: the dialog font (the desktop's
// GUI font), the font-adjusted point size of templates, giving a built dialog that font, and the
// per-dialog holder CStyleRef.
#pragma once

#include <wx/font.h>

#include "TavDlgX/style/IDialogStyle.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/gdi_types.h"

// The module's style object (built on first call); S_OK with a reference that does not count.
HRESULT get_DialogStyle(IDialogStyle** out);

// The logical font the style makes: the desktop GUI font's face at its character height (negative).
LOGFONTW dialog_LogFont();

// A template font's point size for a font height in pixels: |height| x 72 / dpi, rounded.
int point_Size(LONG height, int dpi);

// Gives the dialog and its children the module's dialog font: every child's height scales by the new font
// height over the dialog's old one, keeping its place and width. Before the dialog is shown.
void apply_DialogFont(HWND dialog);

// The dialog or control side of the style: fetched on first use, released with the holder.
class CStyleRef {
public:
    CStyleRef() = default;
    CStyleRef(const CStyleRef&) = delete;
    CStyleRef& operator=(const CStyleRef&) = delete;

    // The style's font; null when there is no style or font.
    HFONT get_Font();
    // The same as a toolkit font; the default GUI font when there is none.
    wxFont get_WxFont();
    // The style's brush for a control's colour request, or null (the caller uses the system's face brush).
    HBRUSH get_Brush(HDC dc, HWND window, UINT kind);
    // True when the style painted the background.
    bool draw_Background(HDC dc, const RECT* rect);
    // Drops the style (the holder's owner goes).
    void reset() { style_.Reset(); }

private:
    IDialogStyle* style();

    ComPtr<IDialogStyle> style_;
};
