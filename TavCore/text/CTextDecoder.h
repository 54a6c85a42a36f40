// Decoders that turn the bytes of a whole text file into UTF-16, chosen from the file's first bytes.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

// A decoder lives on the heap for one file and is deleted through release.
class CTextDecoder {
public:
    // Deletes the decoder.
    virtual void release();
    // UTF-16 characters written; the destination is terminated after them. capacity counts characters.
    virtual std::size_t decode_Wide(char16_t* destination, std::size_t capacity, const BYTE* source,
                                    std::size_t size) = 0;
    // Bytes written in the system ANSI code page.
    virtual std::size_t decode_Ansi(char* destination, std::size_t capacity, const BYTE* source,
                                    std::size_t size) = 0;
    // Characters, terminator included, that decode_Wide needs for size bytes.
    virtual std::size_t get_WideSize(std::size_t size) = 0;
    virtual ~CTextDecoder();
};

class CAnsiDecoder : public CTextDecoder {};
class COemDecoder : public CTextDecoder {};
class CUtf8Decoder : public CTextDecoder {};

// UTF-16 input; the byte-order mark (0 or 2 bytes) is skipped.
class CUtf16LeDecoder : public CTextDecoder {
public:
    ULONG markLength_;
};

class CUtf16BeDecoder : public CTextDecoder {
public:
    ULONG markLength_;
};

// Character-set classes of a GEDCOM "CHAR" value: 0 ANSI code page, 1 OEM code page, 2 UTF-8.
LONG classify_GedcomCharset(const char16_t* name);
LONG sniff_GedcomCharset(std::size_t size, const BYTE* bytes);
// Reads the first two bytes.
bool detect_Utf16(const BYTE* bytes, bool* littleEndian, ULONG* markLength);
CTextDecoder* create_TextDecoder(const BYTE* bytes, std::size_t size);
CTextDecoder* create_OemDecoder();
// Fills a 256-entry table that recodes one single-byte character set into another.
void build_RecodeTable(USHORT* table, LONG targetColumn, LONG sourceColumn);
