// What the attachment suites share.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/IAttachment.h"

namespace coretest {

// The attachment's path; "(null)" when it gives none.
inline std::u16string path_Of(IAttachment* attachment) {
    const char16_t* path = nullptr;
    EXPECT_EQ(attachment->get_Path(&path), S_OK);
    return path ? path : u"(null)";
}

}  // namespace coretest
