// A ring of result strings for functions that hand out a text pointer the caller does not free: each call
// takes the next slot, so a result stays valid for the next N - 1 calls. Keep one as a thread_local.
//
//     thread_local text::StringRing<8> ring;
//     std::u16string& slot = ring.next();
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace text {

template <std::size_t N>
class StringRing {
    static_assert(N > 0, "a ring needs a slot");

public:
    std::u16string& next() {
        std::u16string& slot = slots_[next_];
        next_ = (next_ + 1) % N;
        return slot;
    }

private:
    std::array<std::u16string, N> slots_;
    std::size_t next_ = 0;
};

}  // namespace text
