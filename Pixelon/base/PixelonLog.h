// The library's logger "com.morav.pixelon" and its two kinds of entries: notes, composed only when the logger
// is enabled for them, and errors, always written. Each carries the library's source name and the line.
//
//     pixelon::log_Error("Imgmanip", "Unable to open file \"" + name + "\" for reading.");
//     pixelon::log_Note("Imgmanip", [&] { return "Reading image file \"" + name + "\"."; });
#pragma once

#include <string>
#include "platform/log/source_location.h"

#include "platform/log/log.h"

namespace pixelon {

// Obtained on first use and kept for the life of the process.
const tavlog::LoggerPtr& get_Logger();

void log_Error(const char* source, const std::string& text,
               tavlog::SourceLocation where = tavlog::SourceLocation::current());

bool notes_Enabled();
void write_Note(const char* source, const std::string& text, tavlog::SourceLocation where);

template <class Compose>
void log_Note(const char* source, Compose&& compose,
              tavlog::SourceLocation where = tavlog::SourceLocation::current()) {
    if (notes_Enabled()) write_Note(source, compose(), where);
}

// A path as log lines carry it (UTF-8).
std::string narrow(const char16_t* text);

}  // namespace pixelon
