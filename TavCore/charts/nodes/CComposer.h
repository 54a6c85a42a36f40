// The layout composers of the first chart: two sets of eight, one per value of the stored "Orientation"
// flag, built once and shared by every configuration. Each names its kind, orientation and turn, hands out
// its drawing tables, the composers it rotates and mirrors into, and its two box layouters.
#pragma once

#include <memory>

#include "TavCore/charts/nodes/CLayouter.h"

namespace TavGraph {

class CConnectorTable;
class CBoxStyleSet;
class CComposer;

// The drawing tables a composer installs into the configuration before a layout run.
class CStyleSource {
public:
    explicit CStyleSource(const CComposer& owner) : owner_(owner) {}
    const CConnectorTable& connectors() const;
    const CBoxStyleSet& box_Styles() const;

private:
    const CComposer& owner_;
};

// The composers to switch to: a quarter turn counter-clockwise, clockwise, and the mirror.
class CRotator {
public:
    explicit CRotator(const CComposer& owner) : owner_(owner) {}
    const CComposer& rotate_Left() const;
    const CComposer& rotate_Right() const;
    const CComposer& mirror() const;

private:
    const CComposer& owner_;
};

inline constexpr int kComposerCount = 8;
inline constexpr int kLayouterCount = 2;

class CComposer {
public:
    CComposer(int kind, bool setA);
    virtual ~CComposer() = default;
    CComposer(const CComposer&) = delete;
    CComposer& operator=(const CComposer&) = delete;

    int get_Kind() const { return kind_; }
    // 0 generations upwards, 1 rightwards, 2 downwards, 3 leftwards.
    int get_Orientation() const;
    // -1, 0 or +1: non-zero turns attached boxes a quarter.
    int get_Turn() const;
    const CStyleSource& get_Styles() const { return styles_; }
    const CRotator& get_Rotator() const { return rotator_; }
    // Layouter 0 or 1; any other index gives layouter 0.
    const CLayouter& get_Layouter(int index) const;

    bool is_SetA() const { return setA_; }
    bool is_Indented() const { return kind_ == 2 || kind_ == 3; }
    bool has_PartnerRows() const { return kind_ == 4 || kind_ == 5 || kind_ == 7; }
    // Siblings along x (indented: the column form).
    bool sibling_AxisX() const { return kind_ != 1 && kind_ != 3 && kind_ != 5; }
    bool is_Fan() const { return kind_ == 6 || kind_ == 7; }

private:
    int kind_;
    bool setA_;
    CStyleSource styles_;
    CRotator rotator_;
    CLayouter layouter0_;
    CLayouter layouter1_;
};

// Entry `index` of set A (flag non-zero) or set B; null for an index outside 0 to 7.
const CComposer* get_Composer(int index, int setA);

}  // namespace TavGraph
