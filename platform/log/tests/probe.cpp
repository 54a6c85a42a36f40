// Logs one message at each level through a logger named on the command line, for the set-up tests.
#include "platform/log/log.h"

int main(int argc, char** argv) {
    auto logger = tavlog::get_Logger(argc > 1 ? argv[1] : "com.morav.probe");
    CLogMethod method(logger, "Probe::run", "probe.cpp", 7);
    logger->debug("probe debug");
    logger->info("probe info");
    logger->warn("probe warn");
    logger->error("probe error");
    return 0;
}
