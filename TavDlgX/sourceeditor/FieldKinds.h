// The four kinds of a source's fields and the text that names each: 0 the text, 1 the pictures, 2 the
// publication, 3 the publisher, shown in this order wherever a kind is chosen.
#pragma once

#include "platform/win/types.h"

namespace tavdlgx {

inline constexpr LONG kFieldKinds[] = {0, 1, 2, 3};

// The text number of the kind's name; any other value has the text of an unknown kind.
UINT field_KindText(LONG kind);

}  // namespace tavdlgx
