/*
 * Fills the chart's line and frame looks with defaults, carries them to and from a settings store,
 * and turns the plain style numbers into pointers into the drawing tables. Only numbers and
 * colours are stored; the entries come from the resolve methods, which have to run again after
 * set_Defaults or read changes a style. What those pointers refer to must outlive these structs.
 */
#include "TavCore/charts/config/CGraphFrames.h"

#include "TavCore/charts/config/StoreArrays.h"
#include "TavCore/charts/draw/ChartTables.h"

namespace TavGraph {

namespace {

// The store keeps colours as the integers of their bits.
template <std::size_t N>
void write_Colors(IProperties* store, const char16_t* name, const std::array<COLORREF, N>& colors) {
    std::array<int, N> values{};
    for (std::size_t i = 0; i < N; ++i)
        values[i] = static_cast<int>(colors[i]);
    write_IntArray(store, name, values.data(), static_cast<int>(N));
}

template <std::size_t N>
void read_Colors(IProperties* store, const char16_t* name, std::array<COLORREF, N>& colors) {
    // Seeded with the present colours, so an element the store lacks comes back unchanged instead
    // of black.
    std::array<int, N> values{};
    for (std::size_t i = 0; i < N; ++i)
        values[i] = static_cast<int>(colors[i]);
    read_IntArray(store, name, values.data(), static_cast<int>(N));
    for (std::size_t i = 0; i < N; ++i)
        colors[i] = static_cast<COLORREF>(values[i]);
}

}  // namespace

void CGraphLines::set_Defaults() {
    styles = {0, 0, 2, 3};
}

void CGraphLines::write(IProperties* store) const {
    CSectionScope section(store, u"CGraphLines");
    write_IntArray(store, u"Verbindung", styles.data(), kNodeTypes);
}

void CGraphLines::read(IProperties* store) {
    CSectionScope section(store, u"CGraphLines");
    read_IntArray(store, u"Verbindung", styles.data(), kNodeTypes, 0);
}

// Goes on after a missing connector, so each entry is refreshed and none is left over from an
// earlier table.
bool CGraphLines::resolve(const CConnectorTable& table) {
    bool all = true;
    for (int t = 0; t < kNodeTypes; ++t) {
        entries[static_cast<std::size_t>(t)] = table.get_Connector(styles[static_cast<std::size_t>(t)]);
        all = all && entries[static_cast<std::size_t>(t)];
    }
    return all;
}

void CGraphFrames::set_Defaults() {
    borderColors = {0x808080, 0x800000, 0x000080};
    backgrounds.fill(0xF0F0F0);
    borderStyles = {0, 1, 3};
}

void CGraphFrames::write(IProperties* store) const {
    CSectionScope section(store, u"CGraphFrames");
    write_Colors(store, u"BdrClr", borderColors);
    write_Colors(store, u"BkClr", backgrounds);
    write_IntArray(store, u"Bdr", borderStyles.data(), kSexes);
}

// A short colour array leaves the remaining colours as they are, while a short border array sets
// the remaining styles to 0.
void CGraphFrames::read(IProperties* store) {
    CSectionScope section(store, u"CGraphFrames");
    read_Colors(store, u"BdrClr", borderColors);
    read_Colors(store, u"BkClr", backgrounds);
    read_IntArray(store, u"Bdr", borderStyles.data(), kSexes, 0);
}

// The entries lie row by row with three sexes to a node type: type 2 with sex 1 is at 2 * 3 + 1 =
// 7.
void CGraphFrames::resolve(const CBoxStyleSet& set) {
    for (int t = 0; t < kNodeTypes; ++t)
        for (int s = 0; s < kSexes; ++s)
            entries[static_cast<std::size_t>(t * kSexes + s)] =
                set.get_Entry(t, borderStyles[static_cast<std::size_t>(s)]);
}

// Gives null for a node type outside the table, and also for a place that resolve has not filled.
const CFrameEntry* CGraphFrames::entry(int nodeType, int sex) const {
    if (nodeType < 0 || nodeType >= kNodeTypes) return nullptr;
    // A person of unknown or unusual sex, or a family without a partner to show, is drawn like sex 0.
    if (sex < 0 || sex >= kSexes) sex = 0;
    return entries[static_cast<std::size_t>(nodeType * kSexes + sex)];
}

}  // namespace TavGraph
