// The ASCII base-85 encoding that PostScript's ASCII85Decode filter reads, in lines of at most 63 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace TavGraph {

class CAscii85Encoder {
public:
    explicit CAscii85Encoder(std::string& out) : out_(out) {}
    void put(std::string_view bytes);
    // Writes the incomplete last group and the end marker "\n~>\n".
    void finish();

private:
    void emit(const char* chars, int count);

    std::string& out_;
    std::uint32_t group_ = 0;
    int count_ = 0;
    int free_ = 63;
};

// The whole encoding of the bytes, end marker included.
std::string encode_Ascii85(std::string_view bytes);

}  // namespace TavGraph
