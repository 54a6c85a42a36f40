/*
 * Places elements one after another along a row or column and lines them up across it. arrange
 * reads the elements, takes the largest width and height as the room, then moves them one by one.
 * The gap scales with the unit, so set_Unit has to come before arrange; until then unit and gap
 * are both 0. Configure goes through the two dialog functions, which translate mode bits to dialog
 * values and back.
 */
#include "TavNode/layouts/CSeqLayout.h"

#include "TavNode/layouts/LayoutMath.h"
#include "TavNode/manager/DesignClasses.h"
#include "TavNode/manager/DesignDialogs.h"
#include "platform/text/text.h"
#include "platform/ui/MessageBox.h"

namespace node {

namespace {

// The prototype: a column, centred horizontally and vertically.
HRESULT make_SeqLayoutPrototype(IUnknown** out) {
    return com::create_object<CSeqLayout>(reinterpret_cast<ILayout**>(out), 42);
}

const DesignClassRegistration kSeqLayoutRegistration{DesignCategory::layout, CLSID_SeqLayout,
                                                     &make_SeqLayoutPrototype};

}  // namespace

std::span<const IntSetting<CSeqLayout>> CSeqLayout::settings() {
    // A stored sequence without values is a top-aligned row, 3 % apart.
    static const IntSetting<CSeqLayout> kSettings[] = {{u"Mode", &CSeqLayout::mode_, 20},
                                                       {u"Distance", &CSeqLayout::distance_, 123}};
    return kSettings;
}

bool CSeqLayout::set_Unit(int unit) {
    unit_ = unit;
    return unit > 0;
}

bool CSeqLayout::arrange(IIterator* objects) {
    const auto elements = collect_Elements(objects);
    const Extent room = largest_Of(elements);
    // Distance 82 at unit 1000 gives 82000 / 4096, rounded to 20.
    const int gap = MulDiv(distance_, unit_, 4096);
    // Bits 4-5 hold the direction; a value other than 0x10 or 0x20 moves nothing.
    const int direction = mode_ & 0x30;
    int along = 0;
    bool first = true;
    for (const auto& element : elements) {
        // With a gap of 20, widths 30 and 50 start at 0 and 50.
        if (!first) along += gap;
        first = false;
        if (direction == kRow) {
            move_Element(*element.geometry, along,
                         aligned_Offset((mode_ >> 2) & 3, room.height, element.rect.height));
            along += element.rect.width;
        } else if (direction == kColumn) {
            move_Element(*element.geometry, aligned_Offset(mode_ & 3, room.width, element.rect.width), along);
            along += element.rect.height;
        }
    }
    return true;
}

com::ComPtr<CSeqLayout> CSeqLayout::copy() const {
    auto copy = com::make_object<CSeqLayout>(mode_, distance_);
    // The constructor takes no unit; without this the copy would have no gap until its own
    // set_Unit.
    copy->unit_ = unit_;
    return copy;
}

SeqLayoutValues seq_DialogValues(int mode, int distance) {
    SeqLayoutValues values;
    values.distancePercent = MulDiv(distance, 100, 4096);
    // Bits 2-3 win when set: mode 42 has 2 there, so index 1. With both fields 0 the index is -1.
    values.alignment = (mode & 0xC) ? ((mode >> 2) & 3) - 1 : (mode & 3) - 1;
    values.column = (mode & 0x30) != CSeqLayout::kRow;
    return values;
}

void apply_SeqDialogValues(const SeqLayoutValues& values, int& mode, int& distance) {
    // The dialog works in whole percents: 82 shows as 2 and returns as 82, but 100 also shows as 2
    // and returns as 82.
    distance = MulDiv(values.distancePercent, 4096, 100);
    // The same alignment goes into both fields.
    const int alignment = values.alignment + 1;
    // Index 1 with the column flag gives 8 | 0x20 | 2 = 42.
    mode =
        ((alignment * 4) & 0xC) | (values.column ? CSeqLayout::kColumn : CSeqLayout::kRow) | (alignment & 3);
}

bool CSeqLayout::Configure(HWND owner, IUnknown*, LONG_PTR context) {
    const auto run = design_Dialogs().seq_Layout;
    if (!run) return false;
    SeqLayoutValues values = seq_DialogValues(mode_, distance_);
    if (run(values, reinterpret_cast<IUnknown*>(context), owner) != IDOK) return false;
    apply_SeqDialogValues(values, mode_, distance_);
    return true;
}

HRESULT create_SeqLayout(ILayout** out, int mode) {
    return com::create_object<CSeqLayout, com::FailureAs<E_INVALIDARG>>(out, mode);
}

}  // namespace node
