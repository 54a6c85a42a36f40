// The HTML export's logger "com.morav.qx.html": failures of pages, pictures and help files are logged there
// and do not stop the export.
#pragma once

#include "platform/log/log.h"

namespace core {

const tavlog::LoggerPtr& get_HtmlLogger();

}  // namespace core
