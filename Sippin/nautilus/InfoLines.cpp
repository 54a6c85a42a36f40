/*
 * Cuts the text from the front one line at a time and files each pair in a map, so "title=A=B"
 * gives "A=B" under "title".
 */
#include "Sippin/nautilus/InfoLines.h"

namespace sippin::nautilus {

InfoLines parse_InfoLines(std::string_view text) {
    InfoLines lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const auto equals = line.find('=');
        // "=5" has no key and is skipped, while "title=" is kept with an empty value.
        if (equals == std::string_view::npos || equals == 0) continue;
        lines[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
    }
    return lines;
}

}  // namespace sippin::nautilus
