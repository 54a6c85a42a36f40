// The encoding registry: every accepted encoding name, compared without regard to case, leads to one
// canonical name, and the canonical name tells how the encoding is converted (the library's own UTF code, a
// Windows code page or iconv). Beside it stands the table of byte-order marks.
//
// Canonical names are interned: two canonical names are the same encoding exactly when the pointers are
// equal.
//
// The registry is built once, on the first stream reader or writer, from the encoding catalogue (over a
// thousand names): the names lie in one arena of UTF-16 text and are found through one open-addressed table,
// so that building it costs no allocation per name.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com/StaticObject.h"
#include "streams/IndexTable.h"
#include "streams/stringable.h"

namespace streams {

struct ByteOrderMark {
    const char16_t* name;
    ULONG length;
    BYTE bytes[4];
};

// In this order; the order decides ties (FF FE 00 00 is UTF-16LE).
inline constexpr ByteOrderMark kByteOrderMarks[] = {
    {u"UTF-8", 3, {0xEF, 0xBB, 0xBF}},
    {u"UTF-16LE", 2, {0xFF, 0xFE}},
    {u"UTF-16BE", 2, {0xFE, 0xFF}},
    {u"UTF-32LE", 4, {0xFF, 0xFE, 0x00, 0x00}},
    {u"UTF-32BE", 4, {0x00, 0x00, 0xFE, 0xFF}},
};

struct NoCaseLess {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const;
};

// Hashing and equality of encoding names without regard to ASCII case, as NoCaseLess orders them.
struct NoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view name) const;
};
struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const;
};

class CCodePages final : public com::StaticObject<com::ComObject<IStringable>> {
public:
    // The process's registry, built on first use and never changed afterwards.
    static CCodePages& get();

    HRESULT get_String(const char16_t** text) override;

    // The canonical name of a name, or null for a null or unknown name.
    const char16_t* lookup(const char16_t* name) const;
    const char16_t* lookup(std::u16string_view name) const;
    // The single-byte Windows code page of a canonical name, or -1.
    int singleByteCodePage(const char16_t* canonical) const;
    // The Windows code page of a canonical name, or -1.
    int codePage(const char16_t* canonical) const;
    // The canonical name registered for a Windows code page, or null.
    const char16_t* nameOfCodePage(int number) const;
    // The byte-order mark of the encoding a name stands for, or null.
    const ByteOrderMark* byteOrderMarkOf(const char16_t* name) const;
    // The first mark in table order that starts the data: S_OK with its name and length, else S_FALSE.
    static HRESULT detectByteOrderMark(const BYTE* data, ULONG length, const char16_t** name, ULONG* skip);

    const char16_t* get_Utf16Le() const { return utf16le_; }
    const char16_t* get_Utf16Be() const { return utf16be_; }
    const char16_t* get_Utf8() const { return utf8_; }
    const char16_t* get_Utf7() const { return utf7_; }
    // ANSEL, which the library converts itself.
    const char16_t* get_Ansel() const { return ansel_; }
    // The system's ANSI code page.
    const char16_t* get_Default() const { return default_; }

    // Every accepted name, in case-insensitive order; sorted on the first call, as reading a file only looks
    // names up.
    const std::vector<const char16_t*>& get_Names() const;

private:
    // An accepted name, spelt as it was first entered, and its canonical name.
    struct Entry {
        const char16_t* name;
        std::uint32_t length;
        const char16_t* canonical;
    };
    // The single-byte and the Windows code page of a canonical name.
    using Conversion = std::pair<int, int>;

    CCodePages();
    // Room for `count` characters in the arena; what is stored there keeps its address.
    char16_t* allocate(std::size_t count);
    const char16_t* store(std::u16string_view name);
    // The entry of a name, compared without regard to case, or IndexTable::kNone.
    std::uint32_t find(std::u16string_view name, std::uint64_t hash) const;
    void add(const char16_t* name, std::uint32_t length, std::uint64_t hash, const char16_t* canonical);
    const char16_t* intern(std::u16string_view name);
    void enter(std::u16string_view name, const char16_t* canonical);
    void enter(std::u16string_view name, std::uint64_t hash, const char16_t* canonical);
    void register_CodePage(UINT number, const char16_t* alias);

    std::vector<std::unique_ptr<char16_t[]>> arena_;
    char16_t* free_ = nullptr;
    std::size_t left_ = 0;
    std::vector<Entry> entries_;              // the catalogue's names first, in its order
    const IndexTable* iconvIndex_ = nullptr;  // the catalogue's table of them
    IndexTable index_;                        // the entries after them
    // Sorted by key once built, the last value given to a key kept; a canonical name without an entry
    // converts through iconv.
    std::vector<std::pair<const char16_t*, Conversion>> conversions_;
    std::vector<std::pair<int, const char16_t*>> codePages_;
    mutable std::once_flag namesSorted_;
    mutable std::vector<const char16_t*> names_;
    const char16_t* utf16le_ = nullptr;
    const char16_t* utf16be_ = nullptr;
    const char16_t* utf8_ = nullptr;
    const char16_t* utf7_ = nullptr;
    const char16_t* ansel_ = nullptr;
    const char16_t* default_ = nullptr;
};

// An open iconv conversion, opened from canonical names. Illegal input sequences are discarded.
class CIconv {
public:
    CIconv() = default;
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;
    ~CIconv() { close(); }

    // Closes what is open, then opens from -> to; false when iconv cannot.
    bool open(const char16_t* to, const char16_t* from);
    void close();
    bool is_Open() const { return cd_ != nullptr; }
    void* get() const { return cd_; }

private:
    void* cd_ = nullptr;
};

}  // namespace streams
