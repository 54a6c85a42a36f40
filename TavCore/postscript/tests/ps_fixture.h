// Helpers of the PostScript tests: a surface's output as text and the outside judges.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "TavCore/postscript/CEpsCanvas.h"
#include "TavCore/postscript/CPsCanvas.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"

namespace TavGraph::pstest {

using tavtest::has_Tool;

// The command's output and error text; the exit status in *status.
inline std::string run(const std::string& command, int* status = nullptr) {
    return tavtest::run_Shell(command + " 2>&1", status);
}

// What a bare surface writes for the drawing (no header, no body buffering) on a page rectangle.
inline std::string drawn(const std::function<void(CPsCanvas&)>& draw,
                         const CanvasRect& page = {0, 0, 1000, 500}) {
    FILE* file = std::tmpfile();
    {
        CPsCanvas canvas(file, page);
        draw(canvas);
    }
    std::string out;
    std::rewind(file);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        out.append(buffer, n);
    std::fclose(file);
    return out;
}

// The page count pdfinfo reports; -1 without one.
inline int pdf_Pages(const std::string& info) {
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// Ghostscript runs the file on the null device: empty when it ran cleanly, else its messages.
inline std::string gs_Errors(const std::string& path) {
    int status = 0;
    const std::string out = run("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage '" + path + "'", &status);
    return status == 0 && out.find("Error") == std::string::npos ? std::string() : out;
}

}  // namespace TavGraph::pstest
