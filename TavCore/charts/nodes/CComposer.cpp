/*
 * Keeps the sixteen shared composers and answers which one a quarter turn or a mirror leads to. A
 * turn first changes the orientation number and then looks up the composer that reports it, so
 * family_Member and get_Orientation must change together. The style tables follow from the owner's
 * kind and set alone.
 */
#include "TavCore/charts/nodes/CComposer.h"

#include <array>

#include "TavCore/charts/draw/ChartTables.h"

namespace TavGraph {

namespace {

// The orientations in the order of a counter-clockwise quarter turn.
constexpr int kLeftOf[4] = {3, 0, 1, 2};
constexpr int kRightOf[4] = {1, 2, 3, 0};

// The composer of a family (0 trees and fans, 2 indented, 4 partner rows) in an orientation.
const CComposer& family_Member(int kind, int orientation) {
    // A fan does not stay a fan here: kind 6 resolves to 0 or 1, kind 7 to 4 or 5. Example: kind 2
    // of set A has orientation 0; a left turn gives 3, so base 2 plus 1 picks composer 3 of set A.
    const int base = kind == 2 || kind == 3 ? 2 : (kind == 4 || kind == 5 || kind == 7 ? 4 : 0);
    const bool setA = orientation == 0 || orientation == 3;
    const bool axisY = orientation == 1 || orientation == 3;
    return *get_Composer(base + (axisY ? 1 : 0), setA ? 1 : 0);
}

}  // namespace

const CConnectorTable& CStyleSource::connectors() const {
    // Tested first, because the fan kinds also report siblings along x and would otherwise fall
    // through to the common lookup.
    if (owner_.is_Fan()) return get_RadialTable();
    return get_ConnectorTable(owner_.sibling_AxisX(), owner_.is_SetA(), owner_.is_Indented());
}

const CBoxStyleSet& CStyleSource::box_Styles() const {
    return get_BoxStyleSet(owner_.sibling_AxisX(), owner_.is_SetA(), owner_.is_Indented(),
                           owner_.has_PartnerRows());
}

const CComposer& CRotator::rotate_Left() const {
    return family_Member(owner_.get_Kind(), kLeftOf[owner_.get_Orientation()]);
}

const CComposer& CRotator::rotate_Right() const {
    return family_Member(owner_.get_Kind(), kRightOf[owner_.get_Orientation()]);
}

const CComposer& CRotator::mirror() const {
    return family_Member(owner_.get_Kind(), (owner_.get_Orientation() + 2) % 4);
}

// The parts store a reference to this composer, so it must keep its address for as long as they
// are used.
CComposer::CComposer(int kind, bool setA)
    : kind_(kind), setA_(setA), styles_(*this), rotator_(*this), layouter0_(*this, 0), layouter1_(*this, 1) {}

int CComposer::get_Orientation() const {
    if (sibling_AxisX()) return setA_ ? 0 : 2;
    return setA_ ? 3 : 1;
}

int CComposer::get_Turn() const {
    const bool turned = kind_ == 1 || kind_ == 3 || kind_ == 4 || kind_ == 7;
    return turned ? (setA_ ? -1 : 1) : 0;
}

const CLayouter& CComposer::get_Layouter(int index) const {
    return index == 1 ? layouter1_ : layouter0_;
}

const CComposer* get_Composer(int index, int setA) {
    using Set = std::array<std::unique_ptr<CComposer>, kComposerCount>;
    static const std::array<Set, 2> sets = [] {
        std::array<Set, 2> built;
        for (int i = 0; i < kComposerCount; ++i) {
            built[0][static_cast<std::size_t>(i)] = std::make_unique<CComposer>(i, true);
            built[1][static_cast<std::size_t>(i)] = std::make_unique<CComposer>(i, false);
        }
        return built;
    }();
    if (index < 0 || index >= kComposerCount) return nullptr;
    return sets[setA ? 0 : 1][static_cast<std::size_t>(index)].get();
}

}  // namespace TavGraph
