// Makes the statistics object of a family tree.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IStatistics;

struct IStatisticsFactory : IUnknown {
    TAV_INTERFACE(IStatisticsFactory, IUnknown, "0F6ECCB2-AE14-413B-AE80-4C531EF92520")
    virtual HRESULT create_Statistics(IStatistics** statistics, IUnknown* tree) = 0;
};

inline constexpr const IID& IID_IStatisticsFactory = IStatisticsFactory::tav_iid;
