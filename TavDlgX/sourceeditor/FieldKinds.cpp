/*
 * Turns a field kind into the number of its text: 1 gives 4161, while 4 or -1 gives 4194.
 */
#include "TavDlgX/sourceeditor/FieldKinds.h"

namespace tavdlgx {

UINT field_KindText(LONG kind) {
    constexpr UINT kTexts[] = {4157, 4161, 4156, 4155};
    constexpr UINT kUnknown = 4194;
    return kind >= 0 && kind < 4 ? kTexts[kind] : kUnknown;
}

}  // namespace tavdlgx
