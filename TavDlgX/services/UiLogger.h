// The dialog library's logger "com.morav.qx.ui": every dialog of the library writes its failures to it.
#pragma once

#include "platform/log/log.h"

// Looked up on the first call and kept for the life of the process.
const tavlog::LoggerPtr& get_UiLogger();
