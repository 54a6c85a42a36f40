/*
 * Lays elements over one another by giving each an offset inside the largest width and height
 * found among them. arrange gathers the elements, measures that room and moves them; Configure
 * maps the two mode fields to dialog indexes and back.
 */
#include "TavNode/layouts/CStackesLayout.h"

#include <algorithm>

#include "TavNode/layouts/LayoutMath.h"
#include "TavNode/manager/DesignClasses.h"
#include "TavNode/manager/DesignDialogs.h"
#include "platform/ui/MessageBox.h"

namespace node {

namespace {

HRESULT make_StackesLayoutPrototype(IUnknown** out) {
    // 10 is 2 in both fields: centre and middle.
    return com::create_object<CStackesLayout>(reinterpret_cast<ILayout**>(out), 10);
}

const DesignClassRegistration kStackesLayoutRegistration{DesignCategory::layout, CLSID_StackesLayout,
                                                         &make_StackesLayoutPrototype};

}  // namespace

std::span<const IntSetting<CStackesLayout>> CStackesLayout::settings() {
    static const IntSetting<CStackesLayout> kSettings[] = {{u"Mode", &CStackesLayout::mode_, 0}};
    return kSettings;
}

bool CStackesLayout::set_Unit(int) {
    // The offsets come from the rectangles alone, so any unit will do.
    return true;
}

bool CStackesLayout::arrange(IIterator* objects) {
    const auto elements = collect_Elements(objects);
    const Extent room = largest_Of(elements);
    for (const auto& element : elements)
        move_Element(*element.geometry, aligned_Offset(mode_ & 3, room.width, element.rect.width),
                     aligned_Offset((mode_ >> 2) & 3, room.height, element.rect.height));
    return true;
}

bool CStackesLayout::Configure(HWND owner, IUnknown*, LONG_PTR context) {
    const auto run = design_Dialogs().stack_Layout;
    if (!run) return false;
    // Dialog indexes run from 0 and fields from 1. The clamp shows an unset field (0) as index 0.
    StackLayoutValues values{std::clamp((mode_ & 3) - 1, 0, 2), std::clamp(((mode_ >> 2) & 3) - 1, 0, 2)};
    if (run(values, reinterpret_cast<IUnknown*>(context), owner) != IDOK) return false;
    // Horizontal 1 and vertical 2 give 2 | 12 = 14. The whole mode is replaced, so higher bits are
    // dropped.
    mode_ = (values.horizontal + 1) | ((values.vertical + 1) * 4);
    return true;
}

HRESULT create_StackesLayout(ILayout** out, int mode) {
    return com::create_object<CStackesLayout, com::FailureAs<E_INVALIDARG>>(out, mode);
}

}  // namespace node
