// Golden texts: an output compared with the text kept beside its test, the difference shown on failure.
// TAV_UPDATE_GOLDEN=1 writes the golden files from the output instead.
//
//     EXPECT_TRUE(tavtest::matches_Golden_Text(written, TAV_SOURCE_DIR "/golden/family.txt"));
//
// An output up to kGoldenWhole bytes is kept whole in the file at the path. A larger one keeps its leading
// lines up to that size in <path>.head and, in <path>.digest, its size and a digest of each block of
// kGoldenBlock lines: a change in the excerpt shows as a difference of lines, one further on names the first
// block that changed and shows how the output reads from its start.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace tavtest {

inline constexpr std::size_t kGoldenWhole = 64 * 1024;
inline constexpr std::size_t kGoldenBlock = 500;

::testing::AssertionResult matches_Golden_Text(std::string_view actual, const std::string& path);

// The 64-bit FNV-1a digest of the bytes as 16 hex digits: what the golden texts keep of data that is no
// text (a picture's bytes).
std::string golden_Digest(std::string_view bytes);

// The lines where the texts part, numbered, with a little context before: "-" the expected, "+" the actual.
std::string text_Difference(std::string_view expected, std::string_view actual);

}  // namespace tavtest
