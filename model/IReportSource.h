// Makes the report object of a mode for an object.
#pragma once

#include "platform/com/unknown.h"

struct IReportSource : IUnknown {
    TAV_INTERFACE(IReportSource, IUnknown, "2DAB02E6-AF47-4330-AFE4-1CF9DB2EB434")
    virtual HRESULT create_Report(LONG mode, IUnknown** out) = 0;
};

inline constexpr const IID& IID_IReportSource = IReportSource::tav_iid;
