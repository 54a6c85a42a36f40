// The reports of a family tree by mode.
#pragma once

#include "platform/com/unknown.h"

struct IReport;

struct IReportFactory : IUnknown {
    TAV_INTERFACE(IReportFactory, IUnknown, "2DAB02E6-AF47-4330-AFE4-1CF9DB2EB434")
    // Modes 0 to 5; any other fails with E_INVALIDARG and a null report.
    virtual HRESULT create_Report(LONG mode, IReport** out) = 0;
};

inline constexpr const IID& IID_IReportFactory = IReportFactory::tav_iid;
