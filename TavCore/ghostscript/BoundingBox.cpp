/*
 * Finds the bounding box comment in PostScript text and turns its four integers into a PsBox. One
 * search takes a block and tries only the first match in it; the other walks a stream and goes on
 * until a piece starts with the comment and has all four numbers. Both leave the caller's box
 * untouched when they fail.
 */
#include "TavCore/ghostscript/BoundingBox.h"

#include <charconv>
#include <fstream>

#include "platform/text/text.h"

namespace TavGraph {

namespace {

// Four integers after blanks, as scanf's "%d%d%d%d" reads them.
bool read_Numbers(std::string_view text, int (&values)[4]) {
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int& value : values) {
        while (at < end &&
               (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n' || *at == '\v' || *at == '\f'))
            ++at;
        if (at < end && *at == '+') ++at;
        // from_chars accepts a minus but no plus, hence the skip above. It stops at the first
        // non-digit: "0 0 612.5 792" yields 0, 0, 612 and then fails at the point.
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc()) return false;
        at = next;
    }
    return true;
}

}  // namespace

bool parse_BoundingBox(std::string_view block, PsBox& box) {
    constexpr std::string_view kComment = "%%BoundingBox:";
    const std::size_t at = block.find(kComment);
    if (at == std::string_view::npos) return false;
    int values[4];
    if (!read_Numbers(block.substr(at + kComment.size()), values)) return false;
    box = PsBox{values[0], values[1], values[2], values[3]};
    return true;
}

bool read_EpsBoundingBox(const std::u16string& path, PsBox& box) {
    std::ifstream in(text::to_Utf8(path), std::ios::binary);
    return in && read_EpsBoundingBox(in, box);
}

bool read_EpsBoundingBox(std::istream& in, PsBox& box) {
    std::string line;
    while (std::getline(in, line)) {
        // Lines are read in pieces of at most 255 characters, as a fixed buffer would.
        for (std::size_t at = 0; at < line.size() || at == 0; at += 255) {
            const std::string_view piece = std::string_view(line).substr(at, 255);
            // A comment without numbers, such as "(atend)", does not end the search; a later line
            // may hold the values.
            if (piece.rfind("%%BoundingBox:", 0) == 0 && parse_BoundingBox(piece, box)) return true;
            if (line.empty()) break;
        }
    }
    return false;
}

}  // namespace TavGraph
