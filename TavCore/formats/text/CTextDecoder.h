// Decoders that turn the bytes of a whole text file into UTF-16, chosen from the file's first bytes: UTF-16
// by a byte-order mark or a zero among the first two bytes, UTF-8 by its mark, else by the value of the
// GEDCOM header's CHAR line.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/win/types.h"

// A decoder lives on the heap for one file and is deleted through release.
class CTextDecoder {
public:
    CTextDecoder() = default;
    CTextDecoder(const CTextDecoder&) = delete;
    CTextDecoder& operator=(const CTextDecoder&) = delete;

    void release() { delete this; }
    // UTF-16 characters written; the destination is terminated after them. capacity counts characters.
    virtual std::size_t decode_Wide(char16_t* destination, std::size_t capacity, const BYTE* source,
                                    std::size_t size);
    // Bytes written in the system ANSI code page; a zero follows them when there is room.
    virtual std::size_t decode_Ansi(char* destination, std::size_t capacity, const BYTE* source,
                                    std::size_t size);
    // Characters, terminator included, that decode_Wide needs for size bytes.
    virtual std::size_t get_WideSize(std::size_t size) const { return size + 1; }

protected:
    virtual ~CTextDecoder() = default;
    // The text of the bytes; at most get_WideSize(size) - 1 characters.
    virtual std::u16string to_Text(const BYTE* source, std::size_t size) const = 0;
};

struct CReleaseDecoder {
    void operator()(CTextDecoder* decoder) const {
        if (decoder) decoder->release();
    }
};
using TextDecoderPtr = std::unique_ptr<CTextDecoder, CReleaseDecoder>;

// Character-set classes of a GEDCOM CHAR value.
enum class TextCharset : LONG { ansi = 0, oem = 1, utf8 = 2, ansel = 3 };

// Compared without case; any other value is the ANSI class.
TextCharset classify_GedcomCharset(const char16_t* name);
// The class of the file's header CHAR line; the ANSI class without one before the first record.
TextCharset sniff_GedcomCharset(std::size_t size, const BYTE* bytes);

struct Utf16Detection {
    bool utf16 = false;
    bool littleEndian = false;
    // 0 or 2
    ULONG markLength = 0;
};
// Reads the first two bytes.
Utf16Detection detect_Utf16(const BYTE* bytes);

// Null for fewer than two bytes.
TextDecoderPtr create_TextDecoder(const BYTE* bytes, std::size_t size);
TextDecoderPtr create_OemDecoder();

// The one recoding in use: names in ZIP archives (source column) to the ANSI code page (target column).
inline constexpr LONG kRecodeZipNames = 5;
inline constexpr LONG kRecodeAnsi = 13;
// Fills a 256-entry table that recodes one single-byte character set into another; bytes the known columns
// do not map stay as they are.
void build_RecodeTable(USHORT* table, LONG targetColumn, LONG sourceColumn);
