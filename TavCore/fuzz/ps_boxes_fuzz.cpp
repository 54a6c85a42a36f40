// The readers of outside PostScript text: both bounding-box readers (a block, and lines of a file) and the
// Ghostscript settings file with its option splitting.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "TavCore/ghostscript/BoundingBox.h"
#include "TavCore/ghostscript/GsviewIni.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TavGraph::PsBox box;
    TavGraph::parse_BoundingBox(text, box);
    std::istringstream lines{std::string(text)};
    TavGraph::read_EpsBoundingBox(lines, box);
    const TavGraph::GsviewSettings settings = TavGraph::parse_GsviewIni(text);
    TavGraph::base_GsArguments(settings);
    return 0;
}
