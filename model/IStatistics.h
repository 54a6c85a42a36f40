// One statistic of a family tree at a time: a table of values with its title, texts and labels. The getters
// of texts, values and labels hand out the table's own storage, valid until the next set_Type.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IStatisticType;
struct IStatisticTypeList;

struct IStatistics : IUnknown {
    TAV_INTERFACE(IStatistics, IUnknown, "41DCD60F-7633-400F-A9D1-246108CBB5A7")
    virtual HRESULT get_Type(IStatisticType** type) = 0;
    // Recomputes the table for the type (modulo 7).
    [[nodiscard]] virtual HRESULT set_Type(LONG type) = 0;
    virtual HRESULT get_Types(IStatisticTypeList** types) = 0;
    virtual HRESULT get_Size(LONG* columns, LONG* rows) = 0;
    virtual HRESULT get_Title(const char16_t** title) = 0;
    virtual HRESULT get_TableText1(const char16_t** text) = 0;
    virtual HRESULT get_TableText2(const char16_t** text) = 0;
    virtual HRESULT get_TableText3(const char16_t** text) = 0;
    // Columns by rows, addressed [column][row].
    virtual HRESULT get_Values(const double** values) = 0;
    virtual HRESULT get_ColumnLabels(const char16_t* const** labels) = 0;
    virtual HRESULT get_RowLabels(const char16_t* const** labels) = 0;
};

inline constexpr const IID& IID_IStatistics = IStatistics::tav_iid;
