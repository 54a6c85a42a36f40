// The texts the layer itself shows (the standard buttons of message boxes and wizards, the checks of typed
// numbers), in the program's language, as the system's own dialogs follow the user's language. The language
// object names the messages module and language it loaded; until it does, and for a text the module lacks,
// the German text stands.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace res {

// The layer's texts by their message number.
enum class UiText : DWORD {
    OK = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
    WizardBack = 4924,
    WizardNext = 4925,
    WizardFinish = 4926,
    Apply = 4927,
    WholeNumberBetween = 4928,  // %1 and %2: the lowest and the highest number
    WholeNumber = 4929,
    Number = 4930,
    PositiveWholeNumber = 4931,
    PreviewTitle = 4946,
    PreviewPrevious = 4947,
    PreviewNext = 4948,
    PreviewClose = 4949,
    PreviewPage = 4950,  // %1 the page shown, %2 the page count
    PreviewNoPages = 4951,
};

// The messages module and message language of the layer's texts; a null module goes back to German.
void set_UiTexts(HMODULE messages, WORD language);
// Back to German when `messages` is the module set (its owner unloads it).
void forget_UiTexts(HMODULE messages);

// The text in the language set, its inserts (%1 ...) filled from `inserts` (texts; null leaves them).
std::u16string ui_Text(UiText text, const DWORD_PTR* inserts = nullptr);

}  // namespace res
