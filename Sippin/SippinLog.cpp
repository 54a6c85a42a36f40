/*
 * Creates the logger on the first call and keeps it.
 */
#include "Sippin/SippinLog.h"

namespace sippin {

const tavlog::LoggerPtr& get_SippinLogger() {
    static const tavlog::LoggerPtr logger = tavlog::get_Logger("com.morav.qx.sippin");
    return logger;
}

}  // namespace sippin
