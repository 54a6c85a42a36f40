// Logs one message at each level through a logger named on the command line, for the set-up tests. With
// "loading" after the name it says whether log4cxx is loaded before and after a warning is logged.
#include <cstdio>
#include <cstring>

#include "platform/log/log.h"
#include "platform/win/lazylibrary.h"

namespace {

void say_Loaded(const char* when) {
    std::printf("%s: %s\n", when, win::find_LoadedLibrary(TAV_LOG4CXX_SONAME) ? "loaded" : "not loaded");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    auto logger = tavlog::get_Logger(argc > 1 ? argv[1] : "com.morav.probe");
    if (argc > 2 && std::strcmp(argv[2], "loading") == 0) {
        logger->info("probe info");
        say_Loaded("below warnings");
        logger->warn("probe warn");
        say_Loaded("after a warning");
        return 0;
    }
    CLogMethod method(logger, "Probe::run", "probe.cpp", 7);
    logger->debug("probe debug");
    logger->info("probe info");
    logger->warn("probe warn");
    logger->error("probe error");
    return 0;
}
