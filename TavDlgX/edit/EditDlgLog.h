// The edit base's logger: failures as "<method> failed, reason: <text of the code>".
#pragma once

#include "platform/log/log.h"

const tavlog::LoggerPtr& dlgx_EditLogger();
// Logs the failure under the method's name and returns the code.
HRESULT log_EditFailure(const char* method, HRESULT hr);
// Logs "<method> failed." without a reason.
void log_EditFailed(const char* method);
