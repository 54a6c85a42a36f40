/*
 * Finds the display text for a sex code; any value but 1 and 2 gets the text for 0.
 */
#include "TavCore/tree/families/InfoTexts.h"

#include "TavCore/foundation/module/CoreModule.h"
#include "platform/resources/resources.h"

namespace core {

const char16_t* sex_Name(LONG sex) {
    static constexpr UINT kNames[] = {4172, 4170, 4171};
    return load_String(kNames[sex == 1 || sex == 2 ? sex : 0]);
}

}  // namespace core
