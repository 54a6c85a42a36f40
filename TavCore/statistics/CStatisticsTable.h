// Computes one of seven statistics of a set of persons: a table of values (columns by rows) with its labels,
// and for every cell the persons counted in it.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/IProgressSrc.h"
#include "platform/win/types.h"

class CProgress;

// One person of the source: its key places it in a row (-1 for no value).
struct StatisticsPersonEntry {
    com::ComPtr<IUnknown> person;
    LONG key = -1;
    double value = 0;
};

using StatisticsPersonList = std::list<StatisticsPersonEntry>;

class CStatisticsTable {
public:
    CStatisticsTable();
    virtual ~CStatisticsTable();
    CStatisticsTable(const CStatisticsTable&) = delete;
    CStatisticsTable& operator=(const CStatisticsTable&) = delete;

    // True when a table was computed.
    bool set_Kind(LONG kind, IUnknown* source, CProgress* progress);
    bool load_Table(LONG kind, IUnknown* newSource, CProgress* progress);
    bool collect_Persons(IUnknown* source);
    void clear_Table();
    bool alloc_Table(LONG rows, LONG columns, const char16_t* title);
    // The name of a kind (0 to 6).
    static const char16_t* get_StatisticName(LONG kind);

    LONG columns_ = 0;
    LONG rows_ = 0;
    // Addressed [column][row].
    std::vector<StatisticsPersonList> cells_;
    StatisticsPersonList noValue_;
    std::vector<double> values_;
    std::u16string title_;
    std::u16string extraText_;
    std::u16string categoryAxis_;
    std::u16string valueAxis_;
    std::vector<std::u16string> columnLabels_;
    std::vector<std::u16string> rowLabels_;
    // 7 before the first computation.
    LONG kind_ = 7;
    com::ComPtr<IUnknown> source_;
    StatisticsPersonList persons_;
    com::ComPtr<IProgressSrc> progress_;
};
