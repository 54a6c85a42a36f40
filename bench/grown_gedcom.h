// The grown royal92 file the reading and writing benchmarks share: royal92.ged of the test data grown 70
// times (or as often as asked) by the shared grow tool into the temporary folder, made on first use.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// The file's path; empty when it could not be made.
inline std::string grown_File(int copies = 70) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tav-royal92x" + std::to_string(copies) + ".ged");
    if (!std::filesystem::exists(path)) {
        const std::string command = std::string("python3 " TAV_TESTDATA "/../tools/grow-gedcom " TAV_TESTDATA
                                                "/gedcom/royal92.ged ") +
                                    std::to_string(copies) + " > " + path.string();
        if (std::system(command.c_str()) != 0) return {};
    }
    return path.string();
}
