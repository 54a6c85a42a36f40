// The variable-length LZW coding of GIF image data: codes of min + 1 up to 12 bits, a clear code and an end
// code, packed least significant bit first into sub-blocks of at most 255 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixelon {

// Decodes the sub-blocks that start at data[at] into exactly `count` pixels; `at` ends after the zero-length
// block. False for codes outside the table, a bad minimum size or data that ends too soon.
bool gif_Decode(const std::uint8_t* data, std::size_t size, std::size_t& at, int minimumSize,
                std::uint8_t* pixels, std::size_t count);

// Appends the coded pixels as sub-blocks, the end code and the zero-length block.
void gif_Encode(const std::uint8_t* pixels, std::size_t count, int minimumSize,
                std::vector<std::uint8_t>& out);

}  // namespace pixelon
