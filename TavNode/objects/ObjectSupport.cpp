/*
 * Box arithmetic, thin wrappers around the module's parent map, and two sources of numbers: a
 * process-wide counter and a text hash.
 */
#include "TavNode/objects/ObjectSupport.h"

#include <algorithm>
#include <atomic>
#include <string_view>

#include "TavNode/module/ParentMap.h"
#include "platform/text/digest.h"
#include "platform/text/text.h"

namespace node {

Box intersect(const Box& a, const Box& b) {
    const LONG left = std::max(a.x, b.x);
    const LONG top = std::max(a.y, b.y);
    const LONG right = std::min(a.x + a.width, b.x + b.width);
    const LONG bottom = std::min(a.y + a.height, b.y + b.height);
    // Boxes that only touch do not meet: one from 0 to 10 and one starting at 10 give left = right
    // = 10.
    if (right <= left || bottom <= top) return Box{left, top, 0, 0};
    return Box{left, top, right - left, bottom - top};
}

// Position and size are rounded separately, halves away from zero: at 1/2, a box at 1 with width 1
// stays at 1 with width 1.
Box map_Box(const Box& box, int numerator, int denominator, POINT offset) {
    return Box{MulDiv(box.x, numerator, denominator) + offset.x,
               MulDiv(box.y, numerator, denominator) + offset.y, MulDiv(box.width, numerator, denominator),
               MulDiv(box.height, numerator, denominator)};
}

bool contains(const Box& box, POINT point) {
    return point.x >= box.x && point.x <= box.x + box.width && point.y >= box.y &&
           point.y <= box.y + box.height;
}

HRESULT parent_Of(IUnknown* self, IUnknown** out) {
    return get_Parent(out, self);
}

void forget_Parent(IUnknown* self) {
    remove_Parent(self);
}

LONG new_ObjectSerial() {
    static std::atomic<LONG> next{1};
    // Only the uniqueness of the number counts, not its order against other memory, so relaxed is
    // enough.
    return next.fetch_add(1, std::memory_order_relaxed);
}

LONG hash_Text(const char16_t* text) {
    // A null text hashes like an empty one.
    const std::u16string_view view = text ? std::u16string_view(text) : std::u16string_view();
    const text::Digest128 digest = text::ripemd128(view.data(), view.size() * sizeof(char16_t));
    const auto value = static_cast<std::uint32_t>(digest[0]) | static_cast<std::uint32_t>(digest[1]) << 8 |
                       static_cast<std::uint32_t>(digest[2]) << 16 |
                       static_cast<std::uint32_t>(digest[3]) << 24;
    return static_cast<LONG>(value & 0x7fffffffu);
}

}  // namespace node
