// Code pages: names, conversion through iconv, and Windows' conversion functions.
#include "platform/text/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "platform/text/singlebyte.h"
#include "platform/text/unicode_units.h"
#include "platform/win/error.h"

namespace text {

namespace {

// Converts text between UTF-16 and numbered code pages, and answers Windows' conversion calls with
// the result. A code page number is first resolved and sorted into a kind: UTF-8 and both UTF-16
// orders are converted directly, others through a single-byte table if there is one and through
// iconv if not. decode and encode do this work and note what could not be converted; the
// optional-returning functions drop those notes, while the Windows functions turn them into error
// codes and flags. Both the converters and the code page queries rely on get_CodePageName, whose
// empty result means that a code page is not available.
enum class Kind { Utf8, Utf16LE, Utf16BE, Iconv };

// Turns the numbers that mean "the default ANSI, thread or OEM code page" into the layer's fixed
// ones. Any other number passes unchanged, whether such a code page exists or not.
UINT resolve(UINT codePage) {
    if (codePage == CP_ACP || codePage == CP_THREAD_ACP) return ANSI_CODE_PAGE;
    if (codePage == CP_OEMCP) return OEM_CODE_PAGE;
    return codePage;
}

// A number nobody knows also counts as Iconv; that it does not exist shows later, when
// get_CodePageName finds no name for it.
Kind kind_Of(UINT codePage) {
    switch (resolve(codePage)) {
        case CP_UTF8:
            return Kind::Utf8;
        case 1200:
            return Kind::Utf16LE;
        case 1201:
            return Kind::Utf16BE;
        default:
            return Kind::Iconv;
    }
}

// One iconv descriptor, closed with its owner.
class CIconv {
public:
    CIconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~CIconv() {
        if (ok()) iconv_close(handle_);
    }
    // A copy would close the same descriptor a second time.
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;

    // iconv_open reports failure as -1 cast to the handle type, not as null, and such a value must
    // not be passed to iconv_close.
    bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return handle_; }

private:
    iconv_t handle_;
};

// Walks the bytes one sequence at a time: the lead byte tells how many bytes follow, which of its
// bits count, and the smallest value a sequence of that length may hold.
bool is_ValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra;
        char32_t c;
        char32_t min;
        if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, min = 0x10000;
        } else {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            // This also refuses a sequence that the end of the text cuts short.
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80) return false;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        // Well-formed bits are not enough. C1 BF gives 7F, below the 80 that needs two bytes, so
        // it is an overlong form; ED A0 80 gives D800, a surrogate; F4 90 80 80 gives 110000, past
        // the last character.
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

bool is_High(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_Low(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A high unit with a low one right after it is stepped over as a pair; any other surrogate,
// including a high one at the very end, is alone.
bool has_LoneSurrogate(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (is_High(c) && i + 1 < text.size() && is_Low(text[i + 1])) {
            ++i;
        } else if (is_High(c) || is_Low(c)) {
            return true;
        }
    }
    return false;
}

// Bytes that are no character still give text, with invalid set; decode returns nullopt only when
// the code page itself cannot be used.
struct Decoded {
    std::u16string text;
    bool invalid = false;  // some bytes were no character
};

struct Encoded {
    std::string bytes;
    bool usedDefault = false;  // some character was not in the code page
    bool invalid = false;      // an unpaired surrogate was met
};

// Runs iconv over all input; `onError` handles a byte sequence iconv refuses and returns the input bytes to
// skip. Output grows as needed.
template <class OnError>
void run_Iconv(iconv_t cv, const char* in, std::size_t inLeft, std::string& out, OnError onError) {
    // Output is added after what out already holds, and used marks the end of the real content;
    // the bytes beyond it are only room for iconv to write into.
    std::size_t used = out.size();
    out.resize(used + inLeft * 2 + 16);
    auto* input = const_cast<char*>(in);
    for (;;) {
        char* outp = out.data() + used;
        std::size_t outLeft = out.size() - used;
        std::size_t r = input ? iconv(cv, &input, &inLeft, &outp, &outLeft)
                              : iconv(cv, nullptr, nullptr, &outp, &outLeft);
        // Kept at once, before resizing or the callback can change errno.
        int error = errno;
        used = static_cast<std::size_t>(outp - out.data());
        if (r != static_cast<std::size_t>(-1)) {
            if (!input) break;
            input = nullptr;  // all read: flush the shift state
            continue;
        }
        // iconv has already moved both pointers past what it converted, so only the room grows and
        // the loop goes on from there.
        if (error == E2BIG) {
            out.resize(out.size() * 2 + 16);
            continue;
        }
        // An error while flushing, or with no input left, leaves nothing to hand to onError or to
        // skip.
        if (!input || inLeft == 0) break;
        // Cut to the real content, so that what onError appends follows the last converted
        // character directly.
        out.resize(used);
        std::size_t skip = onError(input, inLeft, error, out);
        used = out.size();
        out.resize(used + inLeft * 2 + 16);
        // Skipping at least one byte keeps the loop from meeting the same error forever; skipping
        // no more than is left keeps inLeft from wrapping below zero.
        skip = std::min(std::max<std::size_t>(skip, 1), inLeft);
        input += skip;
        inLeft -= skip;
    }
    out.resize(used);
}

// The layer's ANSI and OEM code pages, Windows-1252 and 850, are ASCII in bytes 00 to 7F (their tables say
// so): text of such bytes alone, as most file and entry names are, is decoded without building a table.
bool keeps_Ascii(UINT codePage) {
    const UINT cp = resolve(codePage);
    return cp == ANSI_CODE_PAGE || cp == OEM_CODE_PAGE;
}

// Looks at eight bytes at a time: the mask holds the top bit of each, which ASCII leaves clear.
// memcpy loads the word because the text may start at any address. The last zero to seven bytes
// are tested one by one.
bool is_Ascii(std::string_view bytes) {
    std::size_t i = 0;
    for (std::uint64_t word; i + 8 <= bytes.size(); i += 8) {
        std::memcpy(&word, bytes.data() + i, sizeof word);
        if (word & 0x8080808080808080ull) return false;
    }
    for (; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    return true;
}

// Adds the unit's two bytes as they lie in memory, to stand among the native UTF-16 units iconv
// writes into the same string.
void append_Unit(std::string& out, char16_t unit) {
    char bytes[2];
    std::memcpy(bytes, &unit, 2);
    out.append(bytes, 2);
}

// Tries the cheapest way first: direct conversion, then plain widening for ASCII bytes, then a
// table, and iconv last. What is no character becomes a replacement unit and sets invalid, and the
// caller decides whether that is an error.
std::optional<Decoded> decode(std::string_view bytes, UINT codePage) {
    Decoded result;
    switch (kind_Of(codePage)) {
        case Kind::Utf8:
            result.text = from_Utf8(bytes);
            // from_Utf8 gives only the text, so the bytes are checked separately for the flag.
            result.invalid = !is_ValidUtf8(bytes);
            return result;
        case Kind::Utf16LE:
        case Kind::Utf16BE: {
            const bool little = kind_Of(codePage) == Kind::Utf16LE;
            for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
                auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
                auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
                result.text.push_back(static_cast<char16_t>(lo | (hi << 8)));
            }
            // A last byte without a partner becomes one replacement unit: 41 00 42 in
            // little-endian order gives "A" and the replacement.
            if (bytes.size() % 2) {
                result.text.push_back(kReplacementUnit);
                result.invalid = true;
            }
            return result;
        }
        case Kind::Iconv:
            break;
    }
    if (keeps_Ascii(codePage) && is_Ascii(bytes)) {
        result.text = widen(bytes);
        return result;
    }
    if (const CSingleByteTable* table = get_SingleByteTable(codePage)) {
        result.text.reserve(bytes.size());
        for (char byte : bytes) {
            const char16_t unit = table->to_Unicode(static_cast<BYTE>(byte));
            if (unit == kReplacementUnit) result.invalid = true;
            result.text.push_back(unit);
        }
        return result;
    }
    const std::string name = get_CodePageName(codePage);
    if (name.empty()) return std::nullopt;
    CIconv cv(kNativeUtf16, name.c_str());
    if (!cv.ok()) return std::nullopt;
    std::string units;
    // One refused byte gives one replacement unit, and iconv resumes at the next byte, which may
    // start a good character.
    run_Iconv(cv.get(), bytes.data(), bytes.size(), units,
              [&](const char*, std::size_t, int, std::string& out) {
                  append_Unit(out, kReplacementUnit);
                  result.invalid = true;
                  return std::size_t(1);
              });
    // iconv wrote bytes, two for each unit; they are copied into a string of units instead of
    // being read through a cast pointer.
    result.text.resize(units.size() / 2);
    std::memcpy(result.text.data(), units.data(), result.text.size() * 2);
    return result;
}

// The counterpart of decode. Unpaired surrogates are looked for in advance whatever the code page,
// and a character the code page lacks becomes defaultChar and sets usedDefault. Returns nullopt
// only when the code page cannot be used.
std::optional<Encoded> encode(std::u16string_view text, UINT codePage, char defaultChar) {
    Encoded result;
    result.invalid = has_LoneSurrogate(text);
    switch (kind_Of(codePage)) {
        case Kind::Utf8:
            result.bytes = to_Utf8(text);
            return result;
        case Kind::Utf16LE:
        case Kind::Utf16BE: {
            const bool little = kind_Of(codePage) == Kind::Utf16LE;
            for (char16_t c : text) {
                char lo = static_cast<char>(c & 0xFF);
                char hi = static_cast<char>(c >> 8);
                result.bytes.push_back(little ? lo : hi);
                result.bytes.push_back(little ? hi : lo);
            }
            return result;
        }
        case Kind::Iconv:
            break;
    }
    if (const CSingleByteTable* table = get_SingleByteTable(codePage)) {
        result.bytes.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A negative result means that the code page has no byte for this unit.
            const int byte = table->from_Unicode(text[i]);
            if (byte >= 0) {
                result.bytes.push_back(static_cast<char>(byte));
                continue;
            }
            result.bytes.push_back(defaultChar);
            result.usedDefault = true;
            // A surrogate pair is one character.
            if (is_High(text[i]) && i + 1 < text.size() && is_Low(text[i + 1])) ++i;
        }
        return result;
    }
    const std::string name = get_CodePageName(codePage);
    if (name.empty()) return std::nullopt;
    CIconv cv(name.c_str(), kNativeUtf16);
    if (!cv.ok()) return std::nullopt;
    run_Iconv(cv.get(), reinterpret_cast<const char*>(text.data()), text.size() * 2, result.bytes,
              [&](const char* at, std::size_t left, int, std::string& out) {
                  char16_t unit;
                  // The callback gets bytes, so the refused unit is copied out before it is
                  // tested. For a whole pair it returns 4, so that both units together give one
                  // defaultChar; otherwise it skips just the one unit.
                  std::memcpy(&unit, at, 2);
                  out.push_back(defaultChar);
                  result.usedDefault = true;
                  // A surrogate pair is one character.
                  if (is_High(unit) && left >= 4) {
                      char16_t next;
                      std::memcpy(&next, at + 2, 2);
                      if (is_Low(next)) return std::size_t(4);
                  }
                  return std::size_t(2);
              });
    return result;
}

// Finds out by opening a descriptor, which is closed again at once, and remembers the answer for
// each name, a failure too. The lock guards the map, which all threads share.
bool can_Open(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, bool> known;
    std::lock_guard lock(mutex);
    auto it = known.find(name);
    if (it == known.end()) it = known.emplace(name, CIconv(kNativeUtf16, name.c_str()).ok()).first;
    return it->second;
}

}  // namespace

// Gives the name to open the code page with in iconv, or an empty string if iconv cannot open it.
// The UTF-8 and UTF-16 names are returned without asking, because decode and encode convert those
// without iconv.
std::string get_CodePageName(UINT codePage) {
    // Code pages iconv does not know as CP<number>.
    static constexpr std::pair<UINT, const char*> kNames[] = {
        {37, "IBM037"},   {708, "ASMO-708"}, {10000, "MACINTOSH"}, {10029, "MAC-CENTRALEUROPE"},
        {20127, "ASCII"}, {20866, "KOI8-R"}, {21866, "KOI8-U"},    {CP_UTF7, "UTF-7"},
    };
    const UINT cp = resolve(codePage);
    switch (cp) {
        case CP_UTF8:
            return "UTF-8";
        case 1200:
            return "UTF-16LE";
        case 1201:
            return "UTF-16BE";
        default:
            break;
    }
    std::string name = "CP" + std::to_string(cp);
    if (cp >= 1250 && cp <= 1258) {
        name = "WINDOWS-" + std::to_string(cp);
    } else if ((cp >= 28591 && cp <= 28599) || cp == 28603 || cp == 28605) {
        // The last digits are the part number: 28591 gives ISO-8859-1 and 28605 gives ISO-8859-15.
        name = "ISO-8859-" + std::to_string(cp - 28590);
    } else {
        for (const auto& [number, known] : kNames)
            if (number == cp) name = known;
    }
    return can_Open(name) ? name : std::string();
}

std::optional<std::string> to_CodePage(std::u16string_view text, UINT codePage) {
    auto encoded = encode(text, codePage, '?');
    if (!encoded) return std::nullopt;
    // Moved because a member of a local object would otherwise be copied on return.
    return std::move(encoded->bytes);
}

std::optional<std::u16string> from_CodePage(std::string_view bytes, UINT codePage) {
    auto decoded = decode(bytes, codePage);
    if (!decoded) return std::nullopt;
    return std::move(decoded->text);
}

}  // namespace text

namespace {

int fail_Conversion(DWORD error) {
    SetLastError(error);
    return 0;
}

// Copies a converted result under the common length rules.
template <class C>
int deliver(const std::basic_string<C>& converted, C* out, int capacity) {
    // The Windows functions return the length as an int, so a longer result cannot be reported.
    if (converted.size() > static_cast<std::size_t>(INT_MAX))
        return fail_Conversion(ERROR_INSUFFICIENT_BUFFER);
    const int n = static_cast<int>(converted.size());
    // A capacity of 0 asks for the length needed and writes nothing. Too small a buffer is left
    // untouched as well: the call fails instead of delivering a part.
    if (capacity == 0) return n;
    if (n > capacity) return fail_Conversion(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(out, converted.data(), converted.size() * sizeof(C));
    return n;
}

// For these two code pages WideCharToMultiByte takes neither a default character nor a place to
// report its use.
bool is_Unicode(UINT codePage) {
    return codePage == CP_UTF7 || codePage == CP_UTF8;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int cbMultiByte, LPWSTR wideChar,
                        int cchWideChar) {
    if (!multiByte || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
        (cchWideChar > 0 && !wideChar))
        return fail_Conversion(ERROR_INVALID_PARAMETER);
    // With -1 the terminating zero is converted and counted too: "abc" gives 4 units. With an
    // explicit length the result is terminated only if the input held the zero.
    const std::size_t length =
        cbMultiByte == -1 ? std::strlen(multiByte) + 1 : static_cast<std::size_t>(cbMultiByte);
    auto decoded = text::decode(std::string_view(multiByte, length), codePage);
    if (!decoded) return fail_Conversion(ERROR_INVALID_PARAMETER);
    // Tested before the length is delivered, so a call that only asks for the length fails on bad
    // bytes as well.
    if ((flags & MB_ERR_INVALID_CHARS) && decoded->invalid)
        return fail_Conversion(ERROR_NO_UNICODE_TRANSLATION);
    return deliver(decoded->text, wideChar, cchWideChar);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideChar, int cchWideChar, LPSTR multiByte,
                        int cbMultiByte, LPCSTR defaultChar, BOOL* usedDefaultChar) {
    if (!wideChar || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
        (cbMultiByte > 0 && !multiByte))
        return fail_Conversion(ERROR_INVALID_PARAMETER);
    if (is_Unicode(codePage) && (defaultChar || usedDefaultChar))
        return fail_Conversion(ERROR_INVALID_PARAMETER);
    const std::size_t length =
        cchWideChar == -1 ? text::length(wideChar) + 1 : static_cast<std::size_t>(cchWideChar);
    auto encoded =
        text::encode(std::u16string_view(wideChar, length), codePage, defaultChar ? *defaultChar : '?');
    if (!encoded) return fail_Conversion(ERROR_INVALID_PARAMETER);
    if ((flags & WC_ERR_INVALID_CHARS) && codePage == CP_UTF8 && encoded->invalid)
        return fail_Conversion(ERROR_NO_UNICODE_TRANSLATION);
    // Set before delivery, so the caller learns it even when only asking for the length or when
    // the buffer proves too small.
    if (usedDefaultChar) *usedDefaultChar = encoded->usedDefault ? TRUE : FALSE;
    return deliver(encoded->bytes, multiByte, cbMultiByte);
}

BOOL IsValidCodePage(UINT codePage) {
    return text::get_CodePageName(codePage).empty() ? FALSE : TRUE;
}

BOOL GetCPInfo(UINT codePage, CPINFO* info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string name = text::get_CodePageName(codePage);
    if (name.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Cleared only once the code page is known, so a failed call leaves the caller's structure
    // alone. The zeros also end the list of lead byte ranges filled in below.
    std::memset(info, 0, sizeof *info);
    info->DefaultChar[0] = '?';
    switch (text::resolve(codePage)) {
        case CP_UTF8:
            info->MaxCharSize = 4;
            return TRUE;
        case CP_UTF7:
            info->MaxCharSize = 5;
            return TRUE;
        case 1200:
        case 1201:
            info->MaxCharSize = 2;
            return TRUE;
        default:
            break;
    }
    // Lead bytes are the bytes that start a character without completing it.
    text::CIconv cv(text::kNativeUtf16, name.c_str());
    bool lead[256] = {};
    for (unsigned b = 0x80; b < 0x100; ++b) {
        char in = static_cast<char>(b);
        char* input = &in;
        std::size_t inLeft = 1;
        char16_t unit[4];
        char* output = reinterpret_cast<char*>(unit);
        std::size_t outLeft = sizeof unit;
        // Back to the initial state, so that a byte left over from the previous round cannot join
        // this one.
        iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
        // EINVAL means that the input ends inside a character, which is what a lead byte alone
        // does; a byte that can start nothing gives EILSEQ instead.
        if (iconv(cv.get(), &input, &inLeft, &output, &outLeft) == static_cast<std::size_t>(-1) &&
            errno == EINVAL)
            lead[b] = true;
    }
    info->MaxCharSize = 1;
    std::size_t range = 0;
    // Joins neighbouring lead bytes into pairs of first and last: leads 81 to 9F and E0 to FC
    // would give 81 9F E0 FC. The limit on range stops early enough to keep a closing pair of
    // zeros in the array.
    for (unsigned b = 0x80; b < 0x100 && range + 2 < MAX_LEADBYTES; ++b) {
        if (!lead[b]) continue;
        unsigned last = b;
        while (last + 1 < 0x100 && lead[last + 1])
            ++last;
        info->LeadByte[range++] = static_cast<BYTE>(b);
        info->LeadByte[range++] = static_cast<BYTE>(last);
        info->MaxCharSize = 2;
        // The run is done; the loop's own step goes on to the byte after it.
        b = last;
    }
    return TRUE;
}

BOOL OemToCharBuffA(LPCSTR src, LPSTR dst, DWORD length) {
    if (!src || !dst) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The whole result is built in strings of its own before anything is written, so src and dst
    // may be the same buffer.
    auto decoded = text::from_CodePage(std::string_view(src, length), CP_OEMCP);
    auto encoded = decoded ? text::to_CodePage(*decoded, CP_ACP) : std::nullopt;
    // The caller's buffer holds exactly length bytes and no count is returned, so a result of any
    // other size is refused before the copy.
    if (!encoded || encoded->size() != length) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::memcpy(dst, encoded->data(), length);
    return TRUE;
}

BOOL CharToOemBuffW(LPCWSTR src, LPSTR dst, DWORD length) {
    if (!src || !dst) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string units(src, length);
    for (char16_t& c : units)
        if (c >= 0xD800 && c <= 0xDFFF) c = u'?';
    auto encoded = text::to_CodePage(units, CP_OEMCP);
    if (!encoded || encoded->size() != length) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::memcpy(dst, encoded->data(), length);
    return TRUE;
}
