// The library's menu button: the controls library's menu button whose menu shows in the user's language.
#pragma once

#include "TavControls/MenuButton.h"

class CTavDlgXMenuButton : public CTavMenuButton {
    TAV_DECLARE_DYNAMIC(CTavDlgXMenuButton)
public:
    // Translates the loaded menu through the context's language object; without one, logs and leaves it.
    void TranslateMenu(HMENU menu) override;
};
