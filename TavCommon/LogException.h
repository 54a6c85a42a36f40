// Log entries for framework exceptions.
#pragma once

#include "platform/log/log.h"
#include "platform/win/exception.h"
#include "platform/win/export.h"

// Writes "Exception: <message>, <context>" (or "Exception in <context>" when the exception has no message) at
// information level with the source file "TavLogger". Nothing is written when the logger's information level
// is off. Never fails.
TAV_EXPORT void LogException(const tavlog::LoggerPtr& logger, CException* exception,
                             const CLogContext& context);
