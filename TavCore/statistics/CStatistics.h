// The statistics dialog's component face: the factory, the statistics object over one statistics table and
// one item per statistic type.
#pragma once

#include <vector>

#include "TavCore/model/IIconSource.h"
#include "TavCore/model/IObjectInfo.h"
#include "TavCore/model/IPersonManager.h"
#include "TavCore/model/IStatisticType.h"
#include "TavCore/model/IStatistics.h"
#include "TavCore/model/IStatisticsFactory.h"
#include "TavCore/model/IStatisticsTable.h"
#include "TavCore/statistics/CStatisticsTable.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CStatisticsFactory : public IStatisticsFactory {
public:
    virtual ~CStatisticsFactory();

    LONG refs_ = 0;
};

class CStatistics : public IStatistics,
                    public IPersonManager,
                    public IObjectInfo,
                    public IStatisticsTable,
                    public IStringable {
public:
    virtual ~CStatistics();

    LONG refs_ = 0;
    CStatisticsTable table_;
    // 0 to 6.
    std::vector<LONG> types_;
    com::ComPtr<IUnknown> tree_;
    // The family tree found for the tree object; set_Type reports its progress there.
    com::ComPtr<IUnknown> progressOwner_;
};

class CStatisticType : public IStatisticType, public IObjectInfo, public IIconSource, public IStringable {
public:
    virtual ~CStatisticType();

    LONG refs_ = 0;
    LONG type_ = 0;
};
