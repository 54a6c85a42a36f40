/*
 * Turns the bytes of a text into UTF-16 or ANSI text with a decoder chosen from the content:
 * UTF-16 first, then a UTF-8 mark, then the CHAR line of a GEDCOM header, and the ANSI code page
 * if none of these decides. A decoder supplies to_Text, on which the base class builds both output
 * forms; two decoders replace one form with a direct copy. Each call starts at the beginning of
 * the data, so a text has to be passed whole. The recoding table at the end stands apart from the
 * decoders.
 */
#include "TavCore/formats/text/CTextDecoder.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <string_view>

#include "platform/com/ComPtr.h"
#include "platform/text/singlebyte.h"
#include "platform/text/text.h"
#include "streams/streams.h"

namespace {

// A failed conversion gives an empty text, which callers cannot tell from empty input.
std::u16string from_CodePage(const BYTE* source, std::size_t size, UINT codePage) {
    auto text = text::from_CodePage(std::string_view(reinterpret_cast<const char*>(source), size), codePage);
    return text ? std::move(*text) : std::u16string();
}

// The bytes are in the ANSI code page already, so the 8-bit form is a plain copy.
class CAnsiDecoder final : public CTextDecoder {
public:
    std::size_t decode_Ansi(char* destination, std::size_t capacity, const BYTE* source,
                            std::size_t size) override {
        // One place is kept for the zero: with capacity 4 and 10 bytes, 3 are copied and the
        // fourth place is the zero. With capacity 0 nothing is written.
        std::size_t n = capacity ? std::min(size, capacity - 1) : 0;
        if (capacity) {
            std::memcpy(destination, source, n);
            destination[n] = 0;
        }
        return n;
    }

protected:
    std::u16string to_Text(const BYTE* source, std::size_t size) const override {
        return from_CodePage(source, size, text::CP_ACP);
    }
};

// The OEM code page goes straight to UTF-16, without a detour through the ANSI code page, byte by byte
// through the code page's one table and into the destination (whole data files go through here).
class COemDecoder final : public CTextDecoder {
public:
    std::size_t decode_Wide(char16_t* destination, std::size_t capacity, const BYTE* source,
                            std::size_t size) override {
        const text::CSingleByteTable* table = text::get_SingleByteTable(text::CP_OEMCP);
        // Without a single-byte table the base class does the work by way of to_Text.
        if (!table) return CTextDecoder::decode_Wide(destination, capacity, source, size);
        if (!capacity) return 0;
        // One byte gives one unit here, so the byte count also bounds the units written.
        const std::size_t n = std::min(size, capacity - 1);
        for (std::size_t i = 0; i < n; ++i)
            destination[i] = table->to_Unicode(source[i]);
        destination[n] = 0;
        return n;
    }

protected:
    std::u16string to_Text(const BYTE* source, std::size_t size) const override {
        return from_CodePage(source, size, text::CP_OEMCP);
    }
};

class CUtf8Decoder final : public CTextDecoder {
protected:
    std::u16string to_Text(const BYTE* source, std::size_t size) const override {
        return text::from_Utf8(std::string_view(reinterpret_cast<const char*>(source), size));
    }
};

// ANSEL through the stream library, which holds the one ANSEL table.
class CAnselDecoder final : public CTextDecoder {
protected:
    std::u16string to_Text(const BYTE* source, std::size_t size) const override {
        std::u16string text;
        ComPtr<IStream> bytes;
        ComPtr<IReader> reader;
        // The stream takes its length as a ULONG; a longer input would be cut silently by the
        // cast, so it gives an empty text instead.
        if (size > ULONG(-1) || FAILED(CreateByteInputStream(&bytes, source, ULONG(size))) ||
            FAILED(CreateStreamReaderW(&reader, bytes.Get(), u"ANSEL", 0)))
            return text;
        char16_t block[4096];
        ULONG read = 0;
        // Testing read as well ends the loop if the reader reports success but delivers nothing.
        // After a failure the text decoded so far is kept.
        while (reader->Read(block, ULONG(std::size(block)), &read) == S_OK && read)
            text.append(block, read);
        return text;
    }
};

// UTF-16 in either byte order, after a byte-order mark of markLength bytes.
template <bool LittleEndian>
class CUtf16Decoder final : public CTextDecoder {
public:
    explicit CUtf16Decoder(ULONG markLength) : markLength_(markLength) {}

    // The units behind the mark plus one for the zero: 10 bytes with a mark of 2 give 4 + 1 = 5.
    // An odd last byte is dropped by the division, and data no longer than the mark gives 1.
    std::size_t get_WideSize(std::size_t size) const override {
        return (size > markLength_ ? (size - markLength_) / 2 : 0) + 1;
    }

protected:
    std::u16string to_Text(const BYTE* source, std::size_t size) const override {
        std::u16string text(get_WideSize(size) - 1, u'\0');
        const BYTE* bytes = source + markLength_;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // The bytes 41 00 in little-endian order and 00 41 in big-endian order both give
            // 0x0041.
            BYTE low = bytes[2 * i + (LittleEndian ? 0 : 1)], high = bytes[2 * i + (LittleEndian ? 1 : 0)];
            text[i] = char16_t(low | high << 8);
        }
        return text;
    }

private:
    ULONG markLength_;
};

// Without memory the result is null, which load_File reports as a failure.
template <class Decoder, class... Args>
TextDecoderPtr make_Decoder(Args... args) {
    return TextDecoderPtr(new (std::nothrow) Decoder(args...));
}

// The carriage return belongs here because lines are split at the line feed only and keep it at
// their end.
bool is_Space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The sizes are compared first because std::equal gets no end for b. The step through BYTE keeps a
// char of 0x80 or more from being extended to a negative value.
bool equals_NoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return text::to_Upper(char16_t(BYTE(x))) == text::to_Upper(char16_t(BYTE(y)));
           });
}

// The level and the four characters of the tag of one line; false when the line has not both.
bool parse_LevelAndTag(std::string_view line, bool& levelZero, std::string_view& tag) {
    std::size_t i = 0;
    while (i < line.size() && is_Space(line[i]))
        ++i;
    std::size_t digits = i;
    // The level is zero only if all its digits are: "0" and "00" are, "10" is not.
    bool zero = true;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        zero = zero && line[i] == '0';
    if (i == digits) return false;
    std::size_t spaces = i;
    while (i < line.size() && is_Space(line[i]))
        ++i;
    // At least one blank must separate the level from the tag, and four characters must follow for
    // the tag to be compared.
    if (i == spaces || line.size() - i < 4) return false;
    tag = line.substr(i, 4);
    // A shorter tag brings a blank into the four characters: "1 SEX M" gives "SEX " and is
    // refused. A cross-reference such as "@I1@" passes, so its line still counts as one of level
    // zero.
    if (std::any_of(tag.begin(), tag.end(), is_Space)) return false;
    levelZero = zero;
    return true;
}

}  // namespace

// A text too long for the destination is cut to capacity - 1 units, and the zero always follows
// what was copied.
std::size_t CTextDecoder::decode_Wide(char16_t* destination, std::size_t capacity, const BYTE* source,
                                      std::size_t size) {
    if (!capacity) return 0;
    std::u16string text = to_Text(source, size);
    std::size_t n = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), n, destination);
    destination[n] = 0;
    return n;
}

// Goes by way of UTF-16 to the ANSI code page. If that conversion fails, the result is 0 and the
// destination is not touched.
std::size_t CTextDecoder::decode_Ansi(char* destination, std::size_t capacity, const BYTE* source,
                                      std::size_t size) {
    auto bytes = text::to_CodePage(to_Text(source, size), text::CP_ACP);
    if (!bytes || !capacity) return 0;
    std::size_t n = std::min(bytes->size(), capacity - 1);
    std::memcpy(destination, bytes->data(), n);
    destination[n] = 0;
    return n;
}

// The whole name must match, in either case of letters. A null name and a name without a row, such
// as "UNICODE", give ansi.
TextCharset classify_GedcomCharset(const char16_t* name) {
    static const struct {
        const char16_t* value;
        TextCharset charset;
    } kClasses[] = {
        {u"ANSEL", TextCharset::ansel}, {u"IBMPC", TextCharset::oem},   {u"ASCII", TextCharset::oem},
        {u"LATIN1", TextCharset::ansi}, {u"LATIN2", TextCharset::ansi}, {u"UTF-8", TextCharset::utf8},
        {u"UTF8", TextCharset::utf8},
    };
    for (const auto& row : kClasses)
        if (name && text::equals_NoCase(name, row.value)) return row.charset;
    return TextCharset::ansi;
}

// Reads only the first record, the header. In "0 HEAD", "1 CHAR UTF-8" the first line raises the
// count to 1 and the second gives utf8; a second level-zero line before any CHAR ends the search
// with ansi.
TextCharset sniff_GedcomCharset(std::size_t size, const BYTE* bytes) {
    std::string_view rest(reinterpret_cast<const char*>(bytes), bytes ? size : 0);
    int levelZeroLines = 0;
    while (!rest.empty()) {
        std::size_t feed = rest.find('\n');
        std::string_view line = rest.substr(0, feed);
        // The last line may have no line feed. Then feed + 1 would wrap to 0, nothing would be
        // removed and the loop would not end.
        rest.remove_prefix(feed == std::string_view::npos ? rest.size() : feed + 1);
        bool levelZero = false;
        std::string_view tag;
        if (!parse_LevelAndTag(line, levelZero, tag)) continue;
        if (levelZero && ++levelZeroLines > 1) break;
        std::size_t found = line.find("CHAR");
        if (!equals_NoCase(tag, "CHAR") || found == std::string_view::npos) continue;
        std::string_view value = line.substr(found + 4);
        while (!value.empty() && is_Space(value.front()))
            value.remove_prefix(1);
        // Without this a line ending in CR LF would give "UTF-8\r", which matches no row and would
        // be taken as ansi.
        while (!value.empty() && is_Space(value.back()))
            value.remove_suffix(1);
        return classify_GedcomCharset(text::widen(value).c_str());
    }
    return TextCharset::ansi;
}

// Needs at least two bytes, which create_TextDecoder checks. The word is put together low byte
// first, so FF FE in the file reads as 0xFEFF and means little-endian.
Utf16Detection detect_Utf16(const BYTE* bytes) {
    unsigned word = bytes[0] | bytes[1] << 8;
    if (word == 0xFEFF) return {true, true, 2};
    if (word == 0xFFFE) return {true, false, 2};
    // Without a mark the zero byte tells the order, provided the text starts with a character
    // below 0x100: 30 00 is little-endian, 00 30 big-endian. Two zero bytes, or two others without
    // a mark, are not taken as UTF-16.
    if (bytes[0] && !bytes[1]) return {true, true, 0};
    if (!bytes[0] && bytes[1]) return {true, false, 0};
    return {};
}

TextDecoderPtr create_TextDecoder(const BYTE* bytes, std::size_t size) {
    if (!bytes || size < 2) return nullptr;
    // Has to come before the search for CHAR, which compares single bytes and would not find the
    // tag with zeros between its letters.
    Utf16Detection utf16 = detect_Utf16(bytes);
    if (utf16.utf16)
        return utf16.littleEndian ? make_Decoder<CUtf16Decoder<true>>(utf16.markLength)
                                  : make_Decoder<CUtf16Decoder<false>>(utf16.markLength);
    // A UTF-8 mark says more than any CHAR line; the mark itself is decoded like the rest.
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return make_Decoder<CUtf8Decoder>();
    switch (sniff_GedcomCharset(size, bytes)) {
        case TextCharset::oem:
            return make_Decoder<COemDecoder>();
        case TextCharset::utf8:
            return make_Decoder<CUtf8Decoder>();
        case TextCharset::ansel:
            return make_Decoder<CAnselDecoder>();
        case TextCharset::ansi:
            break;
    }
    return make_Decoder<CAnsiDecoder>();
}

TextDecoderPtr create_OemDecoder() {
    return make_Decoder<COemDecoder>();
}

// Fills 256 entries, so the table must have that many. For a row {a, b}, entry a becomes b when
// recoding from the first column to the second, and entry b becomes a the other way.
void build_RecodeTable(USHORT* table, LONG targetColumn, LONG sourceColumn) {
    // The one pair of columns kept: a character's code in ZIP names and in the ANSI code page.
    static constexpr BYTE kRows[][2] = {
        {0x7f, 0xa0}, {0x80, 0xc7}, {0x81, 0xfc}, {0x82, 0xe9}, {0x83, 0xe2}, {0x84, 0xe4}, {0x85, 0xe0},
        {0x86, 0xe5}, {0x87, 0xe7}, {0x88, 0xea}, {0x89, 0xeb}, {0x8a, 0xe8}, {0x8b, 0xef}, {0x8c, 0xee},
        {0x8d, 0xec}, {0x8e, 0xc4}, {0x8f, 0xb9}, {0x90, 0xc9}, {0x91, 0xe6}, {0x93, 0xf4}, {0x94, 0xf6},
        {0x95, 0xf2}, {0x96, 0xfb}, {0x97, 0xf9}, {0x98, 0xff}, {0x99, 0xd6}, {0x9a, 0xdc}, {0x9b, 0xa2},
        {0x9c, 0xa3}, {0x9d, 0xa5}, {0x9e, 0xa4}, {0xa0, 0xe1}, {0xa1, 0xed}, {0xa2, 0xf3}, {0xa3, 0xfa},
        {0xa4, 0xf1}, {0xa5, 0xd1}, {0xa6, 0xaa}, {0xa7, 0xba}, {0xa8, 0xbf}, {0xa9, 0x93}, {0xaa, 0x94},
        {0xab, 0x8b}, {0xac, 0x9b}, {0xad, 0xa1}, {0xae, 0xab}, {0xaf, 0xbb}, {0xb0, 0xe3}, {0xb2, 0xd8},
        {0xb3, 0xf8}, {0xb4, 0x9c}, {0xb5, 0x8c}, {0xb6, 0xc0}, {0xb7, 0xc3}, {0xb8, 0x89}, {0xb9, 0xa7},
        {0xba, 0x87}, {0xbb, 0x86}, {0xbc, 0xb6}, {0xbd, 0xa9}, {0xbe, 0xae}, {0xc0, 0x84}, {0xc3, 0x95},
        {0xc4, 0x96}, {0xc5, 0x97}, {0xc6, 0xb0}, {0xc7, 0xc1}, {0xc8, 0xc2}, {0xc9, 0xc8}, {0xd0, 0xd2},
        {0xd1, 0xd3}, {0xd3, 0x8a}, {0xd4, 0x9a}, {0xd6, 0xda}, {0xd7, 0xdb}, {0xd8, 0x9f}, {0xd9, 0xdf},
    };
    static constexpr LONG kColumns[] = {kRecodeZipNames, kRecodeAnsi};
    // Codes without a row stay as they are.
    for (int i = 0; i < 256; ++i)
        table[i] = USHORT(i);
    auto index = [](LONG column) {
        return static_cast<int>(std::find(std::begin(kColumns), std::end(kColumns), column) -
                                std::begin(kColumns));
    };
    int source = index(sourceColumn), target = index(targetColumn);
    // 2 is the end of kColumns, the result for an unknown column; the table then leaves each code
    // unchanged.
    if (source == 2 || target == 2) return;
    // Backwards, so that the first row wins where two rows share a source code.
    for (auto row = std::rbegin(kRows); row != std::rend(kRows); ++row)
        if ((*row)[source] && (*row)[target]) table[(*row)[source]] = (*row)[target];
}
