/*
 * Answers questions about Windows code pages from a fixed, sorted table that ties each number to
 * an iconv name, a longest character size and a description. Apart from get_ACP, the public
 * functions all go through find, which turns the symbolic constants into real numbers, searches
 * the table and then drops an entry whose name iconv does not know. A page that iconv lacks is
 * therefore treated as nonexistent by listing, validation and lookup alike. Which names iconv
 * knows is worked out at the first successful table match and kept from then on.
 */
#include "streams/WinCodePages.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/text/text.h"
#include "streams/IconvCatalog.h"

namespace streams::wincp {

namespace {

// Both texts point to string literals, so they can be handed to callers without copying or
// freeing. An iconv name need not be unique: 20932 and 51932 both use EUC-JP.
struct KnownCodePage {
    UINT number;
    const char* iconvName;
    UINT maxCharSize;
    const char16_t* description;
};

// The code pages a Windows system offers, with glibc's name for each.
constexpr KnownCodePage kCodePages[] = {
    {37, "IBM037", 1, u"IBM EBCDIC - U.S./Canada"},
    {437, "IBM437", 1, u"OEM - United States"},
    {500, "IBM500", 1, u"IBM EBCDIC - International"},
    {708, "ASMO-708", 1, u"Arabic - ASMO"},
    {737, "CP737", 1, u"OEM - Greek 437G"},
    {775, "IBM775", 1, u"OEM - Baltic"},
    {850, "IBM850", 1, u"OEM - Multilingual Latin I"},
    {852, "IBM852", 1, u"OEM - Latin II"},
    {855, "IBM855", 1, u"OEM - Cyrillic"},
    {857, "IBM857", 1, u"OEM - Turkish"},
    {858, "IBM858", 1, u"OEM - Multilingual Latin I + Euro"},
    {860, "IBM860", 1, u"OEM - Portuguese"},
    {861, "IBM861", 1, u"OEM - Icelandic"},
    {862, "IBM862", 1, u"OEM - Hebrew"},
    {863, "IBM863", 1, u"OEM - Canadian French"},
    {864, "IBM864", 1, u"OEM - Arabic"},
    {865, "IBM865", 1, u"OEM - Nordic"},
    {866, "IBM866", 1, u"OEM - Russian"},
    {869, "IBM869", 1, u"OEM - Modern Greek"},
    {874, "CP874", 1, u"ANSI/OEM - Thai"},
    {875, "IBM875", 1, u"IBM EBCDIC - Modern Greek"},
    {932, "CP932", 2, u"ANSI/OEM - Japanese Shift-JIS"},
    {936, "CP936", 2, u"ANSI/OEM - Simplified Chinese GBK"},
    {949, "CP949", 2, u"ANSI/OEM - Korean"},
    {950, "CP950", 2, u"ANSI/OEM - Traditional Chinese Big5"},
    {1026, "IBM1026", 1, u"IBM EBCDIC - Turkish (Latin-5)"},
    {1047, "IBM1047", 1, u"IBM EBCDIC - Latin-1/Open System"},
    {1250, "CP1250", 1, u"ANSI - Central Europe"},
    {1251, "CP1251", 1, u"ANSI - Cyrillic"},
    {1252, "CP1252", 1, u"ANSI - Latin I"},
    {1253, "CP1253", 1, u"ANSI - Greek"},
    {1254, "CP1254", 1, u"ANSI - Turkish"},
    {1255, "CP1255", 1, u"ANSI - Hebrew"},
    {1256, "CP1256", 1, u"ANSI - Arabic"},
    {1257, "CP1257", 1, u"ANSI - Baltic"},
    {1258, "CP1258", 1, u"ANSI/OEM - Viet Nam"},
    {1361, "JOHAB", 2, u"Korean (Johab)"},
    {10000, "MACINTOSH", 1, u"MAC - Roman"},
    {10007, "MAC-CYRILLIC", 1, u"MAC - Cyrillic"},
    {10029, "MAC-CENTRALEUROPE", 1, u"MAC - Latin II"},
    {20127, "ANSI_X3.4-1968", 1, u"US-ASCII"},
    {20866, "KOI8-R", 1, u"Russian - KOI8"},
    {20932, "EUC-JP", 3, u"JIS X 0208-1990 & 0212-1990"},
    {21866, "KOI8-U", 1, u"Ukrainian - KOI8-U"},
    {28591, "ISO-8859-1", 1, u"ISO 8859-1 Latin I"},
    {28592, "ISO-8859-2", 1, u"ISO 8859-2 Central Europe"},
    {28593, "ISO-8859-3", 1, u"ISO 8859-3 Latin 3"},
    {28594, "ISO-8859-4", 1, u"ISO 8859-4 Baltic"},
    {28595, "ISO-8859-5", 1, u"ISO 8859-5 Cyrillic"},
    {28596, "ISO-8859-6", 1, u"ISO 8859-6 Arabic"},
    {28597, "ISO-8859-7", 1, u"ISO 8859-7 Greek"},
    {28598, "ISO-8859-8", 1, u"ISO 8859-8 Hebrew: Visual Ordering"},
    {28599, "ISO-8859-9", 1, u"ISO 8859-9 Latin 5"},
    {28603, "ISO-8859-13", 1, u"ISO 8859-13 Latin 7"},
    {28605, "ISO-8859-15", 1, u"ISO 8859-15 Latin 9"},
    {50220, "ISO-2022-JP", 5, u"ISO-2022 Japanese with no halfwidth Katakana"},
    {51932, "EUC-JP", 3, u"EUC-Japanese"},
    {51949, "EUC-KR", 2, u"EUC-Korean"},
    {54936, "GB18030", 4, u"GB18030 Simplified Chinese (4 byte)"},
    {65000, "UTF-7", 5, u"UTF-7"},
    {65001, "UTF-8", 4, u"UTF-8"},
};

// Has to run before the table search, as the table has no entries for 0, 1 or 3. Other numbers
// pass through unchanged, known or not; find decides about them.
UINT resolve(UINT codePage) {
    switch (codePage) {
        case CP_ACP:
        case CP_THREAD_ACP:
            return text::ANSI_CODE_PAGE;
        case CP_OEMCP:
            return text::OEM_CODE_PAGE;
        default:
            return codePage;
    }
}

// The binary search in find depends on this order. Equal neighbours would still pass the check,
// but find would only ever reach the first of them, so a new entry needs a number of its own.
static_assert(std::is_sorted(std::begin(kCodePages), std::end(kCodePages),
                             [](const KnownCodePage& a, const KnownCodePage& b) {
                                 return a.number < b.number;
                             }));

// Whether iconv knows each code page's name; asked once, as the catalogue never changes.
const std::array<bool, std::size(kCodePages)>& offered() {
    // Filled on the first call, and the language makes that initialization thread-safe. Element i
    // belongs to kCodePages[i], so the two must keep the same order.
    static const auto offered = [] {
        std::array<bool, std::size(kCodePages)> names{};
        for (std::size_t i = 0; i < names.size(); ++i)
            names[i] = is_IconvName(kCodePages[i].iconvName);
        return names;
    }();
    return offered;
}

// Returns an entry of the static table, valid for the whole run, or null if the number is not in
// the table or iconv lacks its name.
const KnownCodePage* find(UINT codePage) {
    codePage = resolve(codePage);
    const auto* known = std::lower_bound(std::begin(kCodePages), std::end(kCodePages), codePage,
                                         [](const KnownCodePage& entry, UINT n) { return entry.number < n; });
    // lower_bound gives the first entry not below the number: 1200 lands on 1250 and is rejected
    // by the comparison, while 70000 gives the end, which must be tested before it is
    // dereferenced.
    if (known == std::end(kCodePages) || known->number != codePage) return nullptr;
    return offered()[std::size_t(known - std::begin(kCodePages))] ? known : nullptr;
}

}  // namespace

// Returns the constant without asking iconv, unlike the lookups below.
UINT get_ACP() {
    return text::ANSI_CODE_PAGE;
}

// The numbers come out ascending, in table order, and the symbolic constants are not among them.
std::vector<UINT> enum_CodePages() {
    std::vector<UINT> numbers;
    for (const auto& known : kCodePages)
        if (find(known.number)) numbers.push_back(known.number);
    return numbers;
}

// Accepts the symbolic constants too: 1 is valid exactly when the OEM code page is.
bool is_ValidCodePage(UINT codePage) {
    return find(codePage) != nullptr;
}

// On false, info is left untouched. The number stored is the resolved one, so asking for a
// symbolic constant tells the caller which page it stands for.
bool get_CPInfoEx(UINT codePage, CodePageInfo* info) {
    const KnownCodePage* known = find(codePage);
    if (!known || !info) return false;
    info->number = known->number;
    info->maxCharSize = known->maxCharSize;
    std::u16string number = text::widen(std::to_string(known->number));
    // The table's numbers have at most five digits, so at least one space always precedes the
    // bracket: 65001 gives "65001 (UTF-8)", while 37 is followed by four spaces.
    if (number.size() < 6) number.resize(6, u' ');
    info->name = number + u"(" + known->description + u")";
    return true;
}

// Succeeds for the same pages as get_CPInfoEx but allocates no string; the description points into
// the static table and stays valid.
bool get_CodePageFacts(UINT codePage, CodePageFacts* facts) {
    const KnownCodePage* known = find(codePage);
    if (!known || !facts) return false;
    *facts = {known->number, known->maxCharSize, known->description};
    return true;
}

// The pointer is to a literal in the table, so the caller must not free it. Symbolic constants are
// resolved here as well.
const char* get_IconvName(UINT codePage) {
    const KnownCodePage* known = find(codePage);
    return known ? known->iconvName : nullptr;
}

}  // namespace streams::wincp
