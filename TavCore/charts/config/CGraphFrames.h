// How boxes and connecting lines look: the connector style of every node type, and border style, border
// colour by sex and background colour by person category, with the surface pens and brushes made of them.
#pragma once

#include <array>

#include "TavCommon/settings/IProperties.h"
#include "platform/win/types.h"

namespace TavGraph {

class CConnectorTable;
class CBoxStyleSet;
struct CConnector;
struct CFrameEntry;

inline constexpr int kNodeTypes = 4;
inline constexpr int kConnectorStyles = 7;
inline constexpr int kSexes = 3;
inline constexpr int kBorderStyles = 6;
inline constexpr int kPersonCategories = 34;

struct CGraphLines {
    std::array<int, kNodeTypes> styles{};
    std::array<const CConnector*, kNodeTypes> entries{};

    void set_Defaults();
    void write(IProperties* store) const;
    void read(IProperties* store);
    // True only when the table has a connector for every node type's style.
    bool resolve(const CConnectorTable& table);
};

struct CGraphFrames {
    std::array<COLORREF, kSexes> borderColors{};
    std::array<COLORREF, kPersonCategories> backgrounds{};
    std::array<int, kSexes> borderPens{};
    std::array<int, kPersonCategories> backgroundBrushes{};
    std::array<int, kSexes> borderStyles{};
    // node type × 3 + sex
    std::array<const CFrameEntry*, kNodeTypes * kSexes> entries{};

    void set_Defaults();
    void write(IProperties* store) const;
    void read(IProperties* store);
    void resolve(const CBoxStyleSet& set);
    const CFrameEntry* entry(int nodeType, int sex) const;
};

}  // namespace TavGraph
