// IReportFactory is the reports' name for the face IReportSource declares.
#pragma once

#include "model/IReportSource.h"

using IReportFactory = IReportSource;
inline constexpr const IID& IID_IReportFactory = IReportSource::tav_iid;
