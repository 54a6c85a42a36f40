#include "streams/CodePages.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

#include "streams/IconvCatalog.h"
#include "streams/WinCodePages.h"

namespace streams {

namespace {

char16_t fold(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

// The decimal digits of a number after a prefix, in a buffer of its own.
class CDecimal {
public:
    CDecimal(std::u16string_view prefix, UINT number) {
        prefix_ = prefix.copy(text_, sizeof text_ / sizeof text_[0] - 11);
        char16_t digits[10];
        std::size_t count = 0;
        do {
            digits[count++] = char16_t(u'0' + number % 10);
            number /= 10;
        } while (number);
        length_ = prefix_;
        while (count)
            text_[length_++] = digits[--count];
    }
    std::u16string_view whole() const { return {text_, length_}; }
    std::u16string_view digits() const { return whole().substr(prefix_); }

private:
    char16_t text_[32];
    std::size_t prefix_ = 0;
    std::size_t length_ = 0;
};

// Sorts by key and keeps, of the pairs with one key, the one given last.
template <class Key, class Value>
void keep_Last(std::vector<std::pair<Key, Value>>& pairs) {
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return std::less<Key>()(a.first, b.first); });
    auto out = pairs.begin();
    for (auto at = pairs.begin(); at != pairs.end(); ++at)
        if (std::next(at) == pairs.end() || std::less<Key>()(at->first, std::next(at)->first)) *out++ = *at;
    pairs.erase(out, pairs.end());
}

template <class Key, class Value>
const Value* find_Sorted(const std::vector<std::pair<Key, Value>>& pairs, Key key) {
    auto at = std::lower_bound(pairs.begin(), pairs.end(), key,
                               [](const auto& pair, Key k) { return std::less<Key>()(pair.first, k); });
    return at != pairs.end() && !std::less<Key>()(key, at->first) ? &at->second : nullptr;
}

// Encoding names are ASCII; anything else cannot name an iconv encoding.
bool narrow(const char16_t* name, std::string& out) {
    out.clear();
    if (!name) return false;
    for (; *name; ++name) {
        if (*name > 0x7F) return false;
        out.push_back(static_cast<char>(*name));
    }
    return true;
}

}  // namespace

bool NoCaseLess::operator()(std::u16string_view a, std::u16string_view b) const {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char16_t x = fold(a[i]), y = fold(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

std::size_t NoCaseHash::operator()(std::u16string_view name) const {
    // The low halves of the folded units, eight to a chunk: the hash the catalogue gives the bytes of its
    // names in capitals. Names that differ only above the low halves share a hash, and NoCaseEqual tells
    // them apart.
    std::uint64_t hash = kNameHashStart;
    const std::size_t length = name.size();
    for (std::size_t at = 0; at < length; at += 8) {
        const std::size_t count = std::min<std::size_t>(8, length - at);
        std::uint64_t chunk = 0;
        for (std::size_t k = 0; k < count; ++k)
            chunk |= std::uint64_t(fold(name[at + k]) & 0xFF) << (8 * k);
        hash = name_HashChunk(hash, chunk);
    }
    return name_HashEnd(hash, length);
}

bool NoCaseEqual::operator()(std::u16string_view a, std::u16string_view b) const {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

CCodePages& CCodePages::get() {
    static CCodePages registry;
    return registry;
}

CCodePages::CCodePages() {
    const IconvCatalog& catalog = get_IconvCatalog();
    const std::vector<IconvName>& iconvNames = catalog.get_Names();
    // One block for the catalogue's names with their ends and the few the code pages add.
    left_ = catalog.get_Length() + iconvNames.size() + 4096;
    arena_.emplace_back(new char16_t[left_]);
    free_ = arena_.back().get();
    entries_.reserve(iconvNames.size() + 256);

    // The catalogue's names are in capitals and each is there once, so no two are equal without regard to
    // case: each becomes the entry of its place, and the catalogue's table, whose hashes are NoCaseHash's,
    // finds them. The catalogue lives as long as the process.
    iconvIndex_ = &catalog.get_Index();
    index_.reserve(256);
    std::vector<const char16_t*> canonicals(catalog.get_GroupCount());
    char16_t* name = free_;  // the block has room for them all
    for (const IconvName& iconv : iconvNames) {
        const std::size_t length = iconv.name.size();
        for (std::size_t i = 0; i < length; ++i)
            name[i] = static_cast<unsigned char>(iconv.name[i]);
        name[length] = 0;
        if (iconv.own) canonicals[iconv.group] = name;
        entries_.push_back({name, static_cast<std::uint32_t>(length), canonicals[iconv.group]});
        name += length + 1;
    }
    left_ -= static_cast<std::size_t>(name - free_);
    free_ = name;
    // iconv converts the catalogue's encodings: no conversion entry, as for any name without one.

    for (UINT number : wincp::enum_CodePages())
        register_CodePage(number, nullptr);
    static const struct {
        UINT number;
        const char16_t* alias;
    } kExtra[] = {
        {65001, u"UTF-8"}, {65000, u"UTF-7"}, {wincp::CP_OEMCP, u"OEM"}, {1252, u"ANSI"}, {20127, u"ASCII"}};
    for (const auto& extra : kExtra)
        if (wincp::is_ValidCodePage(extra.number)) register_CodePage(extra.number, extra.alias);

    // iconv knows neither ANSEL nor this name of the ANSI code page.
    ansel_ = intern(u"ANSI_Z39.47");
    enter(ansel_, ansel_);
    enter(u"ANSEL", ansel_);
    conversions_.push_back({ansel_, {-1, -1}});
    if (const char16_t* windows1252 = lookup(u"WINDOWS-1252")) enter(u"ANSI-1252", windows1252);

    utf16le_ = lookup(u"UTF-16LE");
    utf16be_ = lookup(u"UTF-16BE");
    utf8_ = lookup(u"UTF-8");
    utf7_ = lookup(u"UTF-7");
    default_ = lookup(CDecimal(u"WINDOWS-", wincp::get_ACP()).whole());
    keep_Last(conversions_);
    keep_Last(codePages_);
}

const std::vector<const char16_t*>& CCodePages::get_Names() const {
    std::call_once(namesSorted_, [this] {
        names_.reserve(entries_.size());
        for (const Entry& entry : entries_)
            names_.push_back(entry.name);
        std::sort(names_.begin(), names_.end(),
                  [](const char16_t* a, const char16_t* b) { return NoCaseLess()(a, b); });
    });
    return names_;
}

char16_t* CCodePages::allocate(std::size_t count) {
    if (count > left_) {
        const std::size_t size = std::max<std::size_t>(count, 4096);
        arena_.emplace_back(new char16_t[size]);
        free_ = arena_.back().get();
        left_ = size;
    }
    char16_t* at = free_;
    free_ += count;
    left_ -= count;
    return at;
}

const char16_t* CCodePages::store(std::u16string_view name) {
    char16_t* copy = allocate(name.size() + 1);
    name.copy(copy, name.size());
    copy[name.size()] = 0;
    return copy;
}

std::uint32_t CCodePages::find(std::u16string_view name, std::uint64_t hash) const {
    const auto matches = [&](std::uint32_t i) {
        const Entry& entry = entries_[i];
        return NoCaseEqual()(std::u16string_view(entry.name, entry.length), name);
    };
    const std::uint32_t iconv = iconvIndex_->find(hash, matches);
    return iconv != IndexTable::kNone ? iconv : index_.find(hash, matches);
}

void CCodePages::add(const char16_t* name, std::uint32_t length, std::uint64_t hash,
                     const char16_t* canonical) {
    index_.insert(hash, static_cast<std::uint32_t>(entries_.size()));
    entries_.push_back({name, length, canonical});
}

// The name as it was interned before, or a copy of it. Every interned name is entered under its own
// spelling, so the entries hold them all.
const char16_t* CCodePages::intern(std::u16string_view name) {
    const std::uint32_t i = find(name, NoCaseHash()(name));
    if (i != IndexTable::kNone && std::u16string_view(entries_[i].name, entries_[i].length) == name)
        return entries_[i].name;
    return store(name);
}

void CCodePages::enter(std::u16string_view name, const char16_t* canonical) {
    enter(name, NoCaseHash()(name), canonical);
}

void CCodePages::enter(std::u16string_view name, std::uint64_t hash, const char16_t* canonical) {
    const std::uint32_t i = find(name, hash);
    if (i != IndexTable::kNone) {
        entries_[i].canonical = canonical;
        return;
    }
    // A name spelt as the canonical name is that name itself, as intern would find it.
    const char16_t* key = name == std::u16string_view(canonical) ? canonical : store(name);
    add(key, static_cast<std::uint32_t>(name.size()), hash, canonical);
}

void CCodePages::register_CodePage(UINT number, const char16_t* alias) {
    wincp::CodePageFacts facts{};
    const bool described = wincp::get_CodePageFacts(number, &facts);
    const bool singleByte = described && facts.maxCharSize == 1;

    const CDecimal windows(u"WINDOWS-", number);
    std::u16string_view candidates[4];
    std::size_t count = 0;
    candidates[count++] = windows.whole();
    candidates[count++] = windows.digits();
    // The text of the description, "ANSI - Latin I" in "1252  (ANSI - Latin I)", when the description is
    // the number's own (not the OEM code page's for CP_OEMCP).
    if (described && facts.number == number) candidates[count++] = facts.description;
    if (alias) candidates[count++] = alias;

    // Each candidate is hashed and looked up once; one that is not there yet is looked up again when it is
    // entered, as an equal candidate before it may have been entered meanwhile.
    std::uint64_t hashes[4];
    std::uint32_t found[4];
    const char16_t* canonical = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        hashes[i] = NoCaseHash()(candidates[i]);
        found[i] = find(candidates[i], hashes[i]);
        if (!canonical && found[i] != IndexTable::kNone) canonical = entries_[found[i]].canonical;
    }
    if (!canonical) {
        if (!singleByte) return;
        canonical = intern(candidates[0]);
    }
    conversions_.push_back({canonical, {singleByte ? int(number) : -1, int(number)}});
    codePages_.push_back({int(number), canonical});
    for (std::size_t i = 0; i < count; ++i) {
        if (found[i] != IndexTable::kNone)
            entries_[found[i]].canonical = canonical;
        else
            enter(candidates[i], hashes[i], canonical);
    }
}

HRESULT CCodePages::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = u"CCodePages";
    return S_OK;
}

const char16_t* CCodePages::lookup(const char16_t* name) const {
    return name ? lookup(std::u16string_view(name)) : nullptr;
}

const char16_t* CCodePages::lookup(std::u16string_view name) const {
    const std::uint32_t i = find(name, NoCaseHash()(name));
    return i == IndexTable::kNone ? nullptr : entries_[i].canonical;
}

int CCodePages::singleByteCodePage(const char16_t* canonical) const {
    const Conversion* conversion = find_Sorted(conversions_, canonical);
    return conversion ? conversion->first : -1;
}

int CCodePages::codePage(const char16_t* canonical) const {
    const Conversion* conversion = find_Sorted(conversions_, canonical);
    return conversion ? conversion->second : -1;
}

const char16_t* CCodePages::nameOfCodePage(int number) const {
    const char16_t* const* name = find_Sorted(codePages_, number);
    return name ? *name : nullptr;
}

const ByteOrderMark* CCodePages::byteOrderMarkOf(const char16_t* name) const {
    const char16_t* canonical = lookup(name);
    if (!canonical) return nullptr;
    for (const auto& mark : kByteOrderMarks)
        if (lookup(mark.name) == canonical) return &mark;
    return nullptr;
}

HRESULT CCodePages::detectByteOrderMark(const BYTE* data, ULONG length, const char16_t** name, ULONG* skip) {
    for (const auto& mark : kByteOrderMarks) {
        if (mark.length <= length && data && std::memcmp(data, mark.bytes, mark.length) == 0) {
            if (name) *name = mark.name;
            if (skip) *skip = mark.length;
            return S_OK;
        }
    }
    return S_FALSE;
}

bool CIconv::open(const char16_t* to, const char16_t* from) {
    close();
    std::string target, source;
    if (!narrow(to, target) || !narrow(from, source)) return false;
    target += "//IGNORE";
    iconv_t cd = iconv_open(target.c_str(), source.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1) || cd == nullptr) return false;
    cd_ = cd;
    return true;
}

void CIconv::close() {
    if (cd_) iconv_close(static_cast<iconv_t>(cd_));
    cd_ = nullptr;
}

}  // namespace streams
