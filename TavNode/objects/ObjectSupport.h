// Small helpers that the design objects of this folder share: handing out new objects, box arithmetic and
// the numbers their icons are known by.
#pragma once

#include <new>

#include "model/IBoxDesign.h"
#include "platform/com/ComObject.h"

namespace node {

// Makes a T and hands it out for the interface: E_INVALIDARG for a null out pointer, E_FAIL when memory runs
// out, else the answer of its QueryInterface.
template <class T, class... Args>
HRESULT hand_Out(REFIID iid, void** out, Args&&... args) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    com::ComPtr<T> object;
    try {
        object = com::make_object<T>(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    return object->QueryInterface(iid, out);
}

inline HRESULT answer(bool ok) {
    return ok ? S_OK : E_FAIL;
}

// The overlap of two boxes; a box of width and height 0 when they do not meet.
Box intersect(const Box& a, const Box& b);
inline bool is_EmptyBox(const Box& box) {
    return box.width <= 0 || box.height <= 0;
}
inline bool operator==(const Box& a, const Box& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
// The device rectangle of a box: scaled by numerator / denominator, then moved by the offset.
Box map_Box(const Box& box, int numerator, int denominator, POINT offset);
// Whether the point lies in the box, edges included.
bool contains(const Box& box, POINT point);

// The object's parent from the module's parent map; E_INVALIDARG and null when it has none.
HRESULT parent_Of(IUnknown* self, IUnknown** out);
// Takes the object out of the parent map (when it is destroyed).
void forget_Parent(IUnknown* self);

// A number that stays unique to one object while it lives.
LONG new_ObjectSerial();
// The 31-bit hash of a text: the first four bytes of the RIPEMD-128 digest of its UTF-16 units,
// little-endian, without the top bit.
LONG hash_Text(const char16_t* text);

}  // namespace node
