// Where metrics, system colours and the GUI font come from. libplatform_gdi knows no toolkit: by itself it
// answers the fixed values of a 96-dpi desktop with a plain light theme. The GUI layer installs a theme
// that asks the toolkit live; every answer it leaves empty keeps the fixed value.
#pragma once

#include <optional>

#include "platform/gdi/gdi_types.h"
#include "platform/win/export.h"

namespace gdi {

class ISystemTheme {
public:
    virtual std::optional<int> metric(int index) = 0;      // a GetSystemMetrics index
    virtual std::optional<COLORREF> color(int index) = 0;  // a GetSysColor index
    virtual std::optional<LOGFONTW> gui_Font() = 0;        // the desktop's GUI font
protected:
    ~ISystemTheme() = default;
};

// Installs the theme (null: the fixed values again); the caller keeps it alive until it installs another.
TAV_EXPORT void set_SystemTheme(ISystemTheme* theme);
TAV_EXPORT ISystemTheme* get_SystemTheme();

// The desktop's GUI font: the theme's, else "MS Shell Dlg" at 11 pixels.
TAV_EXPORT LOGFONTW get_GuiFont();

}  // namespace gdi
