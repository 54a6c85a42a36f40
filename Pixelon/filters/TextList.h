// A read-only list of texts (IStringList, items from 1) over a vector the list keeps.
#pragma once

#include <string>
#include <vector>

#include "streams/streams.h"

namespace pixelon {

HRESULT create_TextList(IStringList** out, std::vector<std::u16string> texts);

}  // namespace pixelon
