// GEDCOM tags as keys: ordered without regard to case.
#pragma once

#include <string>

struct TagLess {
    bool operator()(const std::u16string& a, const std::u16string& b) const;
};
