// A dialog's template with its font replaced by the library's dialog font, and the template's init data
// (combo and list box strings). The template itself is a table of the module; the copy only carries the new
// face and point size.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/gdi/gdi_types.h"
#include "platform/resources/dialogs.h"

class CDlgInitData {
public:
    // The template `id` of the module with the font's face and point size (the stock variable font for
    // null); false when the module has no such template.
    bool load(HFONT font, UINT id, HMODULE module);

    // Null until loaded or without template.
    const ui::DialogTemplate* get_Template() const { return dialog_ ? &*dialog_ : nullptr; }
    // The init data; empty when the dialog has none.
    std::span<const ui::DlgInit> get_Init() const {
        return dialog_ ? dialog_->init : std::span<const ui::DlgInit>();
    }

private:
    std::optional<ui::DialogTemplate> dialog_;
    std::u16string face_;
};

// The screen's vertical pixels per inch.
int screen_Dpi();
