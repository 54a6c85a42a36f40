// GEDCOM tags as keys: ordered without regard to case.
#pragma once

#include <string_view>

#include "platform/text/text.h"

struct TagLess {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const {
        return text::compare_NoCase(a, b) < 0;
    }
};
