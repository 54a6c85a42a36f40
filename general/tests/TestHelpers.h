// Helpers of the general library's tests.
#pragma once

#include <string>

#include "platform/testing/TempFolder.h"

namespace test {

using tavtest::TempFolder;

inline std::u16string str(const char16_t* text) {
    return text ? std::u16string(text) : u"<null>";
}

}  // namespace test
