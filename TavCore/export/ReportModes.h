// The factory of the report pane's HTML reports, which the family tree offers as its report factory.
#pragma once

#include "platform/com/unknown.h"

struct IHtmlReport;

namespace core {

// The report of a mode 0 to 5; E_INVALIDARG and null for any other mode.
HRESULT create_ReportByMode(LONG mode, IHtmlReport** out);
// The translated name of a report mode (text 4523 + mode); null outside 0 to 5.
const char16_t* get_ReportModeName(LONG mode);

}  // namespace core
