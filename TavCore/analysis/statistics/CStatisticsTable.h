// Computes one of seven statistics of a set of persons: a table of values (columns by rows) with its labels,
// and for every cell the persons counted in it.
#pragma once

#include <string>
#include <vector>

#include "model/IPerson.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IProgressSrc.h"
#include "platform/win/types.h"

class CProgress;

namespace core {
class CPerson;
}

// One person of the source: its key (a packed date) places it in a row; -1 for no value.
struct StatisticsPersonEntry {
    com::ComPtr<IPerson> person;
    // The person behind the face when it is the tree's own, whose data is then read directly; else null.
    core::CPerson* data = nullptr;
    LONG key = -1;
    double value = 0;
};

// A vector rather than a node list: a table of a large tree fills hundreds of thousands of entries.
using StatisticsPersonList = std::vector<StatisticsPersonEntry>;

class CStatisticsTable {
public:
    // The kind before the first computation.
    static constexpr LONG kNoKind = 7;

    CStatisticsTable();
    virtual ~CStatisticsTable();
    CStatisticsTable(const CStatisticsTable&) = delete;
    CStatisticsTable& operator=(const CStatisticsTable&) = delete;

    // Keeps the person entries when source is the current source object. True when a table was computed.
    bool set_Kind(LONG kind, IUnknown* source, const CProgress& progress);
    bool load_Table(LONG kind, IUnknown* newSource, const CProgress& progress);
    bool collect_Persons(IUnknown* source);
    void clear_Table();
    bool alloc_Table(LONG rows, LONG columns, const char16_t* title);
    // The name of a kind (0 to 6); empty for any other.
    static const char16_t* get_StatisticName(LONG kind);

    // The cell list or value of [column][row].
    StatisticsPersonList& cell(LONG column, LONG row) { return cells_[column * rows_ + row]; }
    double& value(LONG column, LONG row) { return values_[column * rows_ + row]; }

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
    LONG kind_ = kNoKind;
    com::ComPtr<IUnknown> source_;
    StatisticsPersonList persons_;
    com::ComPtr<IProgressSrc> progress_;

private:
    bool compute_Sexes();
    bool compute_Ages();
    bool compute_Periods(LONG kind, const CProgress& progress);
    bool compute_Depths(const CProgress& progress);
};
