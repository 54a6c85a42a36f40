// The statistics dialog's component face: the factory, the statistics object over one statistics table, one
// item per statistic type and the person list of one table cell.
#pragma once

#include <vector>

#include "TavCore/analysis/statistics/CStatisticsTable.h"
#include "TavCore/people/sets/CPersonRef.h"
#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "model/IPersonManager.h"
#include "model/IStatisticType.h"
#include "model/IStatistics.h"
#include "model/IStatisticsFactory.h"
#include "model/IStatisticsTable.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CStatisticsFactory final : public com::ComObject<IStatisticsFactory> {
public:
    HRESULT create_Statistics(IStatistics** statistics, IUnknown* tree) override;
};

class CStatistics final
    : public com::ComObject<IStatistics, IPersonManager, IObjectInfo, IStatisticsTable, IStringable> {
public:
    explicit CStatistics(IUnknown* tree);

    // IStatistics
    HRESULT get_Type(IStatisticType** type) override;
    HRESULT set_Type(LONG type) override;
    HRESULT get_Types(IStatisticTypeList** types) override;
    HRESULT get_Size(LONG* columns, LONG* rows) override;
    HRESULT get_Title(const char16_t** title) override;
    HRESULT get_TableText1(const char16_t** text) override;
    HRESULT get_TableText2(const char16_t** text) override;
    HRESULT get_TableText3(const char16_t** text) override;
    HRESULT get_Values(const double** values) override;
    HRESULT get_ColumnLabels(const char16_t* const** labels) override;
    HRESULT get_RowLabels(const char16_t* const** labels) override;

    // IPersonManager: every person of the tree with a value in the current statistic, in the tree's order.
    HRESULT get_Persons(IObjectCollection** out) override;

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** display) override;
    HRESULT get_Properties(IUnknown** out) override;

    // IStatisticsTable: outside the table, the persons without a value.
    HRESULT get_Cell(LONG column, LONG row, IPersonManager** persons) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

    const std::vector<LONG>& types() const { return types_; }

private:
    // The label arrays handed out, rebuilt after each computation.
    void refresh_Labels();

    CStatisticsTable table_;
    std::vector<LONG> types_;
    com::ComPtr<IUnknown> tree_;
    // The family tree found for the tree object; set_Type reports its progress there.
    com::ComPtr<IUnknown> progressOwner_;
    std::vector<const char16_t*> columnLabels_;
    std::vector<const char16_t*> rowLabels_;
};

class CStatisticType final : public com::ComObject<IStatisticType, IObjectInfo, IIconSource, IStringable> {
public:
    explicit CStatisticType(LONG type) : type_(type) {}

    HRESULT get_Name(const char16_t** name) override;
    HRESULT get_Value(LONG* type) override;

    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** display) override;
    HRESULT get_Properties(IUnknown** out) override;

    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    HRESULT get_String(const char16_t** text) override;

private:
    LONG type_;
};

// The persons of one cell of a statistics table, as they stood when the cell was made: a later computation
// replaces the table's lists, so the cell keeps its own copy. It also holds the statistics object.
class CStatisticsCell final : public CPersonRef {
public:
    CStatisticsCell(IUnknown* statistics, const StatisticsPersonList& persons);

    HRESULT get_Persons(IObjectCollection** out) override;

private:
    com::ComPtr<IUnknown> statistics_;
    std::vector<com::ComPtr<IUnknown>> persons_;
};

HRESULT create_StatisticsFactory(IUnknown** out);
