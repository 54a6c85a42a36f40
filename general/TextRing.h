// The ring of text slots behind IGeneral's text results.
//
// A text is written at the write position; the position then moves behind its terminator and returns to the
// start when that lies beyond the limit (start + 8192). One text holds at most 8192 units with its
// terminator, so it always fits in the 16384 units of storage. Each thread has a ring of its own: a text
// stays intact until the same thread has written about 8191 more units, whatever other threads do.
#pragma once

#include <cstddef>
#include <string_view>

namespace general {

class CTextRing {
public:
    static constexpr std::size_t STORAGE = 16384;
    static constexpr std::size_t ENTRY = 8192;

    CTextRing() : position_(storage_) { storage_[0] = 0; }
    CTextRing(const CTextRing&) = delete;
    CTextRing& operator=(const CTextRing&) = delete;

    // The ring of the calling thread.
    static CTextRing& current();

    char16_t* get_Start() { return storage_; }
    char16_t* get_Limit() { return storage_ + ENTRY; }
    // Where the next text goes; room for ENTRY units.
    char16_t* get_Position() { return position_; }
    // Moves the position behind the text at it.
    void commit();
    // Writes the text (cut to ENTRY - 1 units) at the position, commits it and returns it.
    char16_t* put(std::u16string_view text);
    // Writes the text at the position without moving it (scratch that the next ring text overwrites).
    char16_t* put_Scratch(std::u16string_view text);

private:
    char16_t storage_[STORAGE];
    char16_t* position_;
};

}  // namespace general
