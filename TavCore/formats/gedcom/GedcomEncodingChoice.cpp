#include "TavCore/formats/gedcom/GedcomEncodingChoice.h"

#include <algorithm>
#include <cstring>

#include "TavCore/formats/gedcom/CGedcomCharsetSniffer.h"
#include "TavCore/formats/gedcom/GedcomCharsets.h"
#include "platform/com/ComPtr.h"
#include "platform/text/text.h"
#include "streams/streams.h"
#include "streams/stringable.h"

namespace core {

namespace {

constexpr char16_t kUtf8[] = u"UTF-8";
// The scan reads the file in blocks of this many bytes.
constexpr ULONG kScanBlock = ULONG(1) << 20;

// The length of the valid UTF-8 sequence at data (2 to 4; the first byte is 0x80 or above), 0 when the
// bytes are none, -1 when they may be one that goes on beyond the end.
int sequence_Length(const BYTE* data, std::size_t left) {
    const BYTE lead = data[0];
    int length = 0;
    BYTE low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Surrogates (ED A0 to ED BF) count as valid: the stream library's decoder reads them, and a save
        // writes a lone one so.
        if (lead == 0xE0) low = 0xA0;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if (std::size_t(i) >= left) return -1;
        const BYTE next = data[i];
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
    }
    return length;
}

// What a scan found: bytes that are no UTF-8, and valid sequences of more than one byte.
struct Utf8Census {
    unsigned long long invalid = 0;
    unsigned long long sequences = 0;
};

// Counts the bytes from data on; returns how many were judged. A sequence cut by the end of the block is
// left for the next block unless this is the last.
std::size_t count_Utf8(const BYTE* data, std::size_t length, bool last, Utf8Census& census) {
    std::size_t at = 0;
    while (at < length) {
        // Eight plain ASCII bytes at a time: most of a GEDCOM file.
        while (at + 8 <= length) {
            std::uint64_t word;
            std::memcpy(&word, data + at, 8);
            if (word & 0x8080808080808080ull) break;
            at += 8;
        }
        while (at < length && data[at] < 0x80)
            ++at;
        if (at >= length) break;
        const int sequence = sequence_Length(data + at, length - at);
        if (sequence < 0 && !last) break;
        if (sequence > 0) {
            ++census.sequences;
            at += std::size_t(sequence);
        } else {
            ++census.invalid;
            ++at;
        }
    }
    return at;
}

bool starts_With(const BYTE* data, std::size_t length, std::initializer_list<BYTE> bytes) {
    return length >= bytes.size() && std::equal(bytes.begin(), bytes.end(), data);
}

// Whether the stream library has a decoder of that name.
bool is_Readable(const std::u16string& encoding) {
    ComPtr<IStringList> names;
    int count = 0;
    if (FAILED(EnumCodePages(&names)) || FAILED(names->get_Count(&count))) return false;
    for (int item = 1; item <= count; ++item) {
        ComPtr<IStringable> name;
        const char16_t* text = nullptr;
        if (SUCCEEDED(names->get_Item(item, &name)) && name && SUCCEEDED(name->get_String(&text)) && text &&
            text::equals_NoCase(text::view(text), encoding))
            return true;
    }
    return false;
}

// The choice from the first bytes alone; `scan` is set when the whole file's bytes must decide.
GedcomEncodingChoice choose_FromHead(const BYTE* data, std::size_t length, bool& scan) {
    GedcomEncodingChoice choice;
    scan = false;
    auto take = [&](const char16_t* encoding, ULONG skip, GedcomEncodingReason reason) {
        choice.encoding = encoding;
        choice.skip = skip;
        choice.reason = reason;
        return choice;
    };
    // UTF-32's marks before UTF-16's, which begin alike.
    if (starts_With(data, length, {0xFF, 0xFE, 0, 0}))
        return take(u"UTF-32LE", 4, GedcomEncodingReason::byte_Mark);
    if (starts_With(data, length, {0, 0, 0xFE, 0xFF}))
        return take(u"UTF-32BE", 4, GedcomEncodingReason::byte_Mark);
    if (starts_With(data, length, {0xFF, 0xFE})) return take(u"UTF-16LE", 2, GedcomEncodingReason::byte_Mark);
    if (starts_With(data, length, {0xFE, 0xFF})) return take(u"UTF-16BE", 2, GedcomEncodingReason::byte_Mark);
    if (starts_With(data, length, {0xEF, 0xBB, 0xBF})) {
        scan = true;
        return take(kUtf8, 3, GedcomEncodingReason::byte_Mark);
    }
    if (length >= 4 && data[0] && !data[1] && !data[2] && !data[3])
        return take(u"UTF-32LE", 0, GedcomEncodingReason::zero_Bytes);
    if (length >= 4 && !data[0] && !data[1] && !data[2] && data[3])
        return take(u"UTF-32BE", 0, GedcomEncodingReason::zero_Bytes);
    if (length >= 2 && data[0] && !data[1]) return take(u"UTF-16LE", 0, GedcomEncodingReason::zero_Bytes);
    if (length >= 2 && !data[0] && data[1]) return take(u"UTF-16BE", 0, GedcomEncodingReason::zero_Bytes);
    const ULONG head = ULONG(std::min<std::size_t>(length, CGedcomCharsetSniffer::kSniffedBytes));
    const std::u16string named = CGedcomCharsetSniffer::find_CharEncoding(data, head);
    if (!named.empty()) {
        choice.charValue = named;
        // The value as the line spells it, where the table renamed it.
        for (ULONG row = 0; row < get_GedcomCharsetTable()->count; ++row)
            if (named == get_GedcomCharsetTable()->rows[row].encoding) {
                choice.charValue = get_GedcomCharsetTable()->rows[row].charValue;
                break;
            }
        if (text::equals_NoCase(named, kUtf8)) {
            scan = true;
            return take(kUtf8, 0, GedcomEncodingReason::char_Line);
        }
        if (is_Readable(named)) return take(named.c_str(), 0, GedcomEncodingReason::char_Line);
        scan = true;
        return take(kUtf8, 0, GedcomEncodingReason::unknown_Char);
    }
    scan = true;
    return take(kUtf8, 0, GedcomEncodingReason::no_Char);
}

// The scanned file's set: UTF-8 unless its bytes are plainly of a single-byte code page.
void judge_Census(GedcomEncodingChoice& choice, const Utf8Census& census) {
    if (!census.invalid) return;
    if (census.sequences) {
        choice.repair = true;
        return;
    }
    choice.encoding = kGedcomAnsiEncoding;
    if (choice.reason == GedcomEncodingReason::char_Line || choice.reason == GedcomEncodingReason::byte_Mark)
        choice.reason = GedcomEncodingReason::not_Utf8;
}

}  // namespace

GedcomEncodingChoice choose_GedcomEncoding(const BYTE* data, std::size_t length) {
    bool scan = false;
    GedcomEncodingChoice choice = choose_FromHead(data, length, scan);
    if (scan) {
        Utf8Census census;
        count_Utf8(data + choice.skip, length - choice.skip, true, census);
        judge_Census(choice, census);
    }
    return choice;
}

HRESULT choose_GedcomEncoding(IStream* stream, GedcomEncodingChoice& choice) {
    if (!stream) return E_POINTER;
    // Where the read is to begin; a stream that cannot tell cannot go back there either.
    LARGE_INTEGER none{};
    ULARGE_INTEGER begin{};
    if (const HRESULT hr = stream->Seek(none, STREAM_SEEK_CUR, &begin); FAILED(hr)) return hr;
    std::vector<BYTE> block(kScanBlock);
    std::size_t filled = 0;
    auto fill = [&]() -> HRESULT {
        while (filled < block.size()) {
            ULONG read = 0;
            const HRESULT hr = stream->Read(block.data() + filled, ULONG(block.size() - filled), &read);
            if (FAILED(hr)) return hr;
            if (!read) return S_FALSE;
            filled += read;
        }
        return S_OK;
    };
    HRESULT hr = fill();
    if (FAILED(hr)) return hr;
    bool scan = false;
    choice = choose_FromHead(block.data(), filled, scan);
    bool atEnd = hr == S_FALSE;
    if (scan) {
        Utf8Census census;
        std::size_t from = choice.skip;
        for (;;) {
            const std::size_t judged = from + count_Utf8(block.data() + from, filled - from, atEnd, census);
            // Both kinds found: the rest cannot change the choice.
            if (atEnd || (census.invalid && census.sequences)) break;
            std::memmove(block.data(), block.data() + judged, filled - judged);
            filled -= judged;
            from = 0;
            hr = fill();
            if (FAILED(hr)) return hr;
            atEnd = hr == S_FALSE;
        }
        judge_Census(choice, census);
    }
    LARGE_INTEGER start{};
    start.QuadPart = LONGLONG(begin.QuadPart);
    return stream->Seek(start, STREAM_SEEK_SET, nullptr);
}

RepairedUtf8 repair_Utf8(const BYTE* data, std::size_t length) {
    RepairedUtf8 repaired;
    repaired.bytes.reserve(length + length / 16);
    ULONG line = 1;
    for (std::size_t at = 0; at < length;) {
        const BYTE byte = data[at];
        if (byte < 0x80) {
            if (byte == '\n' || byte == 0 || (byte == '\r' && (at + 1 >= length || data[at + 1] != '\n')))
                ++line;
            repaired.bytes.push_back(byte);
            ++at;
            continue;
        }
        const int sequence = sequence_Length(data + at, length - at);
        if (sequence > 0) {
            repaired.bytes.insert(repaired.bytes.end(), data + at, data + at + sequence);
            at += std::size_t(sequence);
            continue;
        }
        repaired.bytes.insert(repaired.bytes.end(), {0xEF, 0xBF, 0xBD});
        if (repaired.lines.empty() || repaired.lines.back() != line) repaired.lines.push_back(line);
        ++at;
    }
    return repaired;
}

}  // namespace core
