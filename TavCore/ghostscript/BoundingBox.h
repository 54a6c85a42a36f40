// The bounding box comment of PostScript and EPS text.
#pragma once

#include <istream>
#include <string>
#include <string_view>

namespace TavGraph {

struct PsBox {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int width() const { return x2 - x1; }
    int height() const { return y2 - y1; }
    // A box Ghostscript can render: neither side empty or inverted.
    bool has_Area() const { return x2 > x1 && y2 > y1; }
};

// "%%BoundingBox:" and four integers somewhere in the block (the first one found); false without them.
bool parse_BoundingBox(std::string_view block, PsBox& box);
// The file read line by line (lines cut at 256 characters) until a line holds the comment with four numbers.
bool read_EpsBoundingBox(const std::u16string& path, PsBox& box);
bool read_EpsBoundingBox(std::istream& in, PsBox& box);

}  // namespace TavGraph
