// Whole texts in memory, handed out line by line, and the growable buffer the GEDCOM parser appends to.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

#include "platform/win/types.h"

// A heap block that grows with realloc.
struct CFreeBlock {
    void operator()(void* block) const { std::free(block); }
};
template <class Unit>
using CBlock = std::unique_ptr<Unit[], CFreeBlock>;

// How the line handed out last ended.
enum class LineEnd {
    line_Break,  // a carriage return, a line feed or both
    zero_Unit,   // a zero inside the text
    text_End     // the end of the text, without a break
};

// A complete text (the block, its length and a zero after it) and the position of the next line to hand out.
template <class Unit>
class CLineText {
public:
    CLineText() = default;
    CLineText(const CLineText&) = delete;
    CLineText& operator=(const CLineText&) = delete;

    // The next line, terminated in place; null after the last one. A text that ends in a break gives no empty
    // line after it; a line feed followed by a carriage return is two breaks.
    Unit* read_Line();
    void free();

    const Unit* get_Start() const { return start_.get(); }
    // Characters, without the terminating zero.
    std::size_t get_Length() const { return length_; }
    // Characters handed out so far, breaks included.
    std::size_t get_Position() const { return cursor_; }
    LONG get_LineCount() const { return lines_; }
    LineEnd get_LineEnd() const { return lineEnd_; }

protected:
    // Takes the block of count characters; a zero must follow them.
    void take(CBlock<Unit> block, std::size_t count);

private:
    CBlock<Unit> start_;
    std::size_t length_ = 0;
    std::size_t cursor_ = 0;
    LONG lines_ = 0;
    LineEnd lineEnd_ = LineEnd::line_Break;
};

// A 16-bit text.
class CTextBuffer : public CLineText<char16_t> {
public:
    // Takes ownership of count characters followed by a zero.
    void attach(CBlock<char16_t> units, std::size_t count) { take(std::move(units), count); }
    char16_t* read_TextLine() { return read_Line(); }
    // Decodes a whole file: with force in the OEM code page, else as its first bytes say. False when the file
    // cannot be read or holds fewer than two bytes; the buffer is empty then.
    bool load_File(const char16_t* path, bool force);
};

// An 8-bit text.
class CTextBufferA : public CLineText<char> {
public:
    // Copies up to size bytes (a zero byte ends the text early) and adds a terminating zero.
    void assign(const char* bytes, std::size_t size);
    char* read_TextLineA() { return read_Line(); }
};

// A growable 16-bit buffer with a separate scratch block of 2048 bytes for its user's conversions. Appended
// text is not terminated.
class CWideBuffer {
public:
    static constexpr std::size_t kScratchBytes = 2048;

    CWideBuffer() = default;
    CWideBuffer(const CWideBuffer&) = delete;
    CWideBuffer& operator=(const CWideBuffer&) = delete;

    // Storage for count units, emptied; false without memory.
    bool reserve(std::size_t count);
    // Grows to twice the old capacity plus count when full; false without memory (nothing is appended then).
    bool append(const char16_t* units, std::size_t count);
    // Empties the buffer; the storage stays.
    void clear() { size_ = 0; }
    void free();
    // Terminated text: a zero follows the units (and is not counted); null without storage.
    const char16_t* c_str();
    // Gives the storage up; the buffer is empty afterwards.
    CBlock<char16_t> detach();

    const char16_t* data() const { return start_.get(); }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    BYTE* get_Scratch() { return scratch_.get(); }

private:
    CBlock<char16_t> start_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::unique_ptr<BYTE[]> scratch_;
};
