// The logger of the update engine (the options library's) and the UTF-8 that its lines carry.
#pragma once

#include <string>
#include <string_view>

#include "platform/log/log.h"

namespace opt::update {

inline const tavlog::LoggerPtr& update_Logger() {
    static const tavlog::LoggerPtr options = tavlog::get_Logger("com.morav.qx.opt");
    return options;
}

inline std::string to_Log(std::u16string_view text) {
    return tavlog::to_Utf8(text);
}

}  // namespace opt::update
