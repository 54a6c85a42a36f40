// Whole texts in memory, handed out line by line, and the growable buffer the GEDCOM parser appends to.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

class CTextDecoder;

// A complete 16-bit text: the block, the next unit to hand out, the last character (a zero follows it) and
// the number of lines handed out.
class CTextBuffer {
public:
    CTextBuffer();
    ~CTextBuffer();
    CTextBuffer(const CTextBuffer&) = delete;
    CTextBuffer& operator=(const CTextBuffer&) = delete;

    void clear();
    // Takes ownership of count characters followed by a zero.
    void attach(char16_t* units, std::size_t count);
    char16_t* detach();
    void free();
    // The next line, terminated in place; null after the end.
    char16_t* read_TextLine();
    // Decodes a whole file; force picks the decoder without looking at the bytes.
    bool load_File(const char16_t* path, CTextDecoder* force);

    char16_t* start_;
    char16_t* cursor_;
    char16_t* end_;
    LONG lines_;
};

// The same over an 8-bit text.
class CTextBufferA {
public:
    CTextBufferA();
    ~CTextBufferA();
    CTextBufferA(const CTextBufferA&) = delete;
    CTextBufferA& operator=(const CTextBufferA&) = delete;

    // Copies up to size bytes (a zero byte ends the text early) and adds a terminating zero.
    void assign(const char* bytes, std::size_t size);
    void free();
    char* read_TextLineA();

    char* start_;
    char* cursor_;
    char* end_;
    LONG lines_;
};

// A growable 16-bit buffer with a separate scratch block of 2048 bytes for its user's conversions.
class CWideBuffer {
public:
    CWideBuffer();
    ~CWideBuffer();
    CWideBuffer(const CWideBuffer&) = delete;
    CWideBuffer& operator=(const CWideBuffer&) = delete;

    bool reserve(std::size_t count);
    bool append(const char16_t* units, std::size_t count);
    void free();

    char16_t* start_;
    char16_t* end_;
    char16_t* limit_;
    BYTE* scratch_;
};
