/*
 * Fetches the library's logger once and keeps it for later calls.
 */
#include "TavNode/module/NodeLog.h"

namespace node {

const tavlog::LoggerPtr& get_NodeLogger() {
    static const tavlog::LoggerPtr logger = tavlog::get_Logger("com.morav.qx.node");
    return logger;
}

}  // namespace node
