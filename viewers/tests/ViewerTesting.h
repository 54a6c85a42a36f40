// What the viewer's window tests share: pictures made by ImageMagick in a private folder.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"

namespace viewertest {

// A PNG of the size made by convert in the folder; its path as UTF-16 (empty when convert failed).
inline std::u16string make_Png(const tavtest::TempFolder& folder, const std::string& name, int width,
                               int height) {
    const std::string path = folder.path(name);
    const std::string command = "convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                                " gradient:red-blue -fill white -draw 'rectangle 2,2 5,5' PNG24:" + path +
                                " > /dev/null 2>&1";
    if (tavtest::run_System(command.c_str()) != 0) return {};
    return std::u16string(path.begin(), path.end());
}

}  // namespace viewertest
