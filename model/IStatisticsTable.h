// The persons behind one cell of the current statistic.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IPersonManager;

struct IStatisticsTable : IUnknown {
    TAV_INTERFACE(IStatisticsTable, IUnknown, "5E122683-47D4-468E-92AD-E6114AB60B26")
    // Outside the table (-1, -1): the persons without a value.
    virtual HRESULT get_Cell(LONG column, LONG row, IPersonManager** persons) = 0;
};

inline constexpr const IID& IID_IStatisticsTable = IStatisticsTable::tav_iid;

// The statistics dialog's name for the same face.
using IStatisticPersons = IStatisticsTable;
inline constexpr const IID& IID_IStatisticPersons = IStatisticsTable::tav_iid;
