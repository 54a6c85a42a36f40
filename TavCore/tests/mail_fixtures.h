// A stand-in xdg-email first on PATH for the scope: it logs its arguments, one a line, and ends with the
// given code (no stand-in at all for a negative code).
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/testing/TempFolder.h"

namespace coretest {

class CStandInMailer {
public:
    explicit CStandInMailer(int exitCode) {
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (folder_.path() + ":" + oldPath_).c_str(), 1);
        if (exitCode < 0) return;
        const std::string script = folder_.path("xdg-email");
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                              << folder_.path("log") << "'\nexit " << exitCode << "\n";
        ::chmod(script.c_str(), 0755);
    }
    ~CStandInMailer() { ::setenv("PATH", oldPath_.c_str(), 1); }
    CStandInMailer(const CStandInMailer&) = delete;
    CStandInMailer& operator=(const CStandInMailer&) = delete;
    std::string log() const { return tavtest::TempFolder::read_File(folder_.path("log")); }

private:
    tavtest::TempFolder folder_;
    std::string oldPath_;
};

}  // namespace coretest
