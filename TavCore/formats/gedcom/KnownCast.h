// The object of this library behind an interface pointer, found once per kind of face: objects whose face
// has the same virtual table are of one class with the face at the same offset, so after one dynamic_cast
// the next ones are an address calculation. The writer's look-ahead and its emitters ask this for every
// record, some several times.
#pragma once

#include <cstddef>

#include "platform/com/unknown.h"

namespace gedcom {

template <class Object>
class KnownCast {
public:
    // The object behind the face; null when it is not one of Object's.
    const Object* operator()(IUnknown* face) {
        if (!face) return nullptr;
        const void* table = *reinterpret_cast<const void* const*>(face);
        if (table == table_)
            return reinterpret_cast<const Object*>(reinterpret_cast<const char*>(face) - offset_);
        const auto* object = dynamic_cast<const Object*>(face);
        if (object) {
            table_ = table;
            offset_ = reinterpret_cast<const char*>(face) - reinterpret_cast<const char*>(object);
        }
        return object;
    }

private:
    const void* table_ = nullptr;
    std::ptrdiff_t offset_ = 0;
};

}  // namespace gedcom
