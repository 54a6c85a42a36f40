/*
 * Packs bytes into base-85 text, four bytes to five characters. put keeps an unfinished group
 * between calls, so the input may arrive in pieces, and emit breaks the characters into lines.
 * finish belongs once at the end, since each call appends the end marker.
 */
#include "TavCore/postscript/Ascii85.h"

namespace TavGraph {

void CAscii85Encoder::emit(const char* chars, int count) {
    // A group that does not fit the line is split across the line end.
    for (int i = 0; i < count; ++i) {
        if (free_ == 0) {
            out_ += '\n';
            free_ = 63;
        }
        out_ += chars[i];
        --free_;
    }
}

void CAscii85Encoder::put(std::string_view bytes) {
    for (const char c : bytes) {
        group_ = (group_ << 8) | static_cast<unsigned char>(c);
        if (++count_ < 4) continue;
        if (group_ == 0) {
            emit("z", 1);
        } else {
            char digits[5];
            std::uint32_t v = group_;
            for (int i = 4; i >= 0; --i) {
                // Remainders come lowest digit first, hence the fill from the back: bytes 0 0 0 1
                // give four '!' and a '"'.
                digits[i] = static_cast<char>(v % 85 + 33);
                v /= 85;
            }
            emit(digits, 5);
        }
        group_ = 0;
        count_ = 0;
    }
}

void CAscii85Encoder::finish() {
    if (count_ > 0) {
        // Zero bits fill up the missing bytes; n bytes need n + 1 digits.
        std::uint32_t v = group_ << (8 * (4 - count_));
        char digits[5];
        for (int i = 4; i >= 0; --i) {
            digits[i] = static_cast<char>(v % 85 + 33);
            v /= 85;
        }
        emit(digits, count_ + 1);
        group_ = 0;
        count_ = 0;
    }
    out_ += "\n~>\n";
}

std::string encode_Ascii85(std::string_view bytes) {
    std::string out;
    CAscii85Encoder encoder(out);
    encoder.put(bytes);
    encoder.finish();
    return out;
}

}  // namespace TavGraph
