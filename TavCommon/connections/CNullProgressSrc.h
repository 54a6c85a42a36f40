// The progress target of callers that have none: it accepts every call and never reports a cancel.
#pragma once

#include "platform/com/IProgressSrc.h"

namespace common {

// The library's one null progress source (never freed; AddRef answers 2 and Release 1).
IProgressSrc* get_NullProgressSrc();

}  // namespace common
