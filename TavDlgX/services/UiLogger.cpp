/*
 * Initialises the shared logger once, thread-safely, on the first request.
 */
#include "TavDlgX/services/UiLogger.h"

const tavlog::LoggerPtr& get_UiLogger() {
    static const tavlog::LoggerPtr logger = tavlog::get_Logger("com.morav.qx.ui");
    return logger;
}
