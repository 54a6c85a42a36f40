// Orders texts without regard to case: the keys of filter maps and settings tables.
#pragma once

#include <string>

#include "platform/text/text.h"

namespace plugin {

struct NoCaseLess {
    bool operator()(const std::u16string& a, const std::u16string& b) const {
        return text::compare_NoCase(a, b) < 0;
    }
};

}  // namespace plugin
