#include "TavControls/ControlsLog.h"

#include "platform/win/registered_names.h"

namespace controls {

const tavlog::LoggerPtr& controls_Logger() {
    static const tavlog::LoggerPtr logger = tavlog::get_Logger("com.morav.qx.controls");
    return logger;
}

const tavlog::LoggerPtr& interface_Logger() {
    static const tavlog::LoggerPtr logger = tavlog::get_Logger("com.morav.qx.interface");
    return logger;
}

}  // namespace controls

namespace {

// The messages the library's controls answer get their numbers while the library loads, so that every
// module that registers the same names agrees on them.
[[maybe_unused]] const UINT kControlQI = RegisterWindowMessageW(u"Panelnub:ControlQI");
[[maybe_unused]] const UINT kControlUnknownQI = RegisterWindowMessageW(u"Panelnub:ControlUnknownQI");

}  // namespace
