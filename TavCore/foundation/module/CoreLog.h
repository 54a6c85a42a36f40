// The core library's logger "com.morav.qx.core" and the shapes of its failure entries: the calling
// function's "Class::method", the source name ("FamilyTree") and the line.
#pragma once

#include "platform/log/log.h"
#include "platform/log/source_location.h"

namespace core {

const tavlog::LoggerPtr& get_Logger();
// "<context> failed, reason: <text of hr>"; returns hr.
HRESULT log_Failure(const char* source, HRESULT hr,
                    tavlog::SourceLocation where = tavlog::SourceLocation::current());
// "<context> failed."
void log_Failed(const char* source, tavlog::SourceLocation where = tavlog::SourceLocation::current());

}  // namespace core
