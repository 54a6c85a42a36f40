/*
 * Fetches the logger on the first call and reuses it afterwards.
 */
#include "TavCore/html/HtmlLog.h"

namespace core {

const tavlog::LoggerPtr& get_HtmlLogger() {
    static const tavlog::LoggerPtr logger = tavlog::get_Logger("com.morav.qx.html");
    return logger;
}

}  // namespace core
