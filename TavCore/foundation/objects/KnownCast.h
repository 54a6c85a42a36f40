// The object of this library behind an interface pointer, found once per kind of face: an object's virtual
// table pointer names its class and the face within it, so faces with the table of one found before are of
// the same class with the face at the same offset, and faces with the table of one refused before are of a
// class that is not Object. After one dynamic_cast per kind, the next ones are a comparison. The writer and
// its emitters ask this for every record, some several times, and a sort of persons for every comparison.
// An instance learns as it answers: one per thread (thread_local) where several threads may ask.
//
// The sanitizer build checks every answer against dynamic_cast, so that no object of another implementation
// is ever taken for one of ours.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "platform/com/unknown.h"

namespace core {

// Object may be const-qualified.
template <class Object>
class KnownCast {
public:
    // The object behind the face; null for a null face and for a face of another class.
    Object* operator()(IUnknown* face) {
        if (!face) return nullptr;
        const void* table = table_Of(face);
        Object* found = nullptr;
        if (table == ours_)
            found = reinterpret_cast<Object*>(reinterpret_cast<Byte*>(face) - offset_);
        else if (table != others_)
            return learn(face, table);
        check(face, found);
        return found;
    }

private:
    using Byte = std::conditional_t<std::is_const_v<Object>, const char, char>;

    static const void* table_Of(IUnknown* face) { return *reinterpret_cast<const void* const*>(face); }

    Object* learn(IUnknown* face, const void* table) {
        Object* object = dynamic_cast<Object*>(face);
        if (object) {
            ours_ = table;
            offset_ = reinterpret_cast<Byte*>(face) - reinterpret_cast<Byte*>(object);
        } else {
            others_ = table;
        }
        return object;
    }

    static void check([[maybe_unused]] IUnknown* face, [[maybe_unused]] Object* found) {
#if defined(__SANITIZE_ADDRESS__)
        if (found != dynamic_cast<Object*>(face)) {
            std::fprintf(stderr, "KnownCast: the face at %p was taken for the wrong object\n",
                         static_cast<const void*>(face));
            std::abort();
        }
#endif
    }

    const void* ours_ = nullptr;
    const void* others_ = nullptr;
    std::ptrdiff_t offset_ = 0;
};

}  // namespace core
