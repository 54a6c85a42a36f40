// TAV_ASSERT(condition): an invariant that a speed shortcut or a cast over a known layout relies on. Checked
// in debug and sanitizer builds, where a broken one prints the condition and its place and aborts; compiled
// out of release builds, where the condition is not evaluated (but still compiled).
//
//     TAV_ASSERT(count_ > 0);    // Release of an object nobody holds
//
// tav::down_cast is the static downcast from an interface to the class the code knows implements it, checked
// against dynamic_cast in the same builds:
//
//     auto* set = tav::down_cast<CAddressSet*>(found);
#pragma once

#include <cstdio>
#include <cstdlib>

#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TAV_INVARIANTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TAV_INVARIANTS 1
#endif
#endif

namespace tavdetail {
[[noreturn]] inline void invariant_Broken(const char* condition, const char* file, int line) noexcept {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
    std::abort();
}
}  // namespace tavdetail

#if defined(TAV_INVARIANTS)
#define TAV_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ::tavdetail::invariant_Broken(#condition, __FILE__, __LINE__))
#else
#define TAV_ASSERT(condition) static_cast<void>(sizeof(!(condition)))
#endif

namespace tav {

template <class To, class From>
To down_cast(From* from) noexcept {
    TAV_ASSERT(from == nullptr || dynamic_cast<To>(from) != nullptr);
    return static_cast<To>(from);
}

}  // namespace tav
