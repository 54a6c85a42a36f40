/*
 * Turns the tags and record references of a data file into numbers the filter can switch on. A tag
 * is first cut to a key, which drops running numbers, and the key is then found by binary search
 * in a sorted copy of the table. The sort and the search must use the same comparison, or entries
 * would be missed. References are read separately and do not touch the table.
 */
#include "plugins/Tarvolin/TagKinds.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/text/digest.h"
#include "platform/text/text.h"

namespace tarvolin {

namespace {

// The tag is a view of a string literal, so copying an entry copies no text and the view stays
// valid.
struct TagEntry {
    TagKind kind;
    std::u16string_view tag;
};

// Tags must be spelled as tag_Key cuts them: QX.SUCHE serves QX.SUCHE1 and QX.SUCHE2, while a row
// spelled QX.SUCHE1 would never be found. Several rows may share a kind, and the rows need no
// order.
constexpr TagEntry kTags[] = {
    {kIndividual, u"INDI"},
    {kSex, u"SEX"},
    {kReligion, u"RELI"},
    {kReligion, u"KONF"},
    {kName, u"NAME"},
    {kNameType, u"QX.NAME.TYP"},
    {kGivenName, u"GIVN"},
    {kGivenNameType, u"QX.VNAMENTYP"},
    {kSurname, u"SURN"},
    {kSurname, u"QX.NAME"},
    {kNickname, u"NICK"},
    {kSurnamePrefix, u"SPFX"},
    {kNameSuffix, u"NSFX"},
    {kReference, u"QX.NR_REF"},
    {kFact, u"QX.SACH"},
    {kFact, u"QX.SACH.#"},
    {kDate, u"QX.DAR.DAT.V"},
    {kDateQuality, u"QX.DAT.V.STAT"},
    {kPlace, u"PLAC"},
    {kPlace, u"PROP"},
    {kNote, u"NOTE"},
    {kPicture, u"QX.BILD"},
    {kPicture, u"QX.PHOT"},
    {kPicture, u"PHOT"},
    {kFamily, u"FAM"},
    {kHusband, u"QX.MANN."},
    {kHusband, u"QX.MANN"},
    {kHusband, u"HUSB"},
    {kWife, u"QX.FRAU."},
    {kWife, u"QX.FRAU"},
    {kWife, u"WIFE"},
    {kChild, u"QX.KIND."},
    {kChild, u"QX.KIND"},
    {kChild, u"CHIL"},
    {kTrailer, u"TRLR"},
    {kRegion, u"QX.REG"},
    {kExportMark, u"QX.EXPKZ"},
    {kSourceTitle, u"QX.Q.QUELLE"},
    {kSourcePage, u"QX.Q.SEITE"},
    {kSourcePosition, u"QX.Q.POS"},
    {kSourceIssue, u"QX.Q.REG"},
    {kSourceOriginal, u"QX.Q.ORIG"},
    {kSourceComment, u"QX.Q.KOMM"},
    {kPatronym, u"QX.PAT"},
    {kDerived, u"QX.NR_KD"},
    {kDerived, u"QX.NR_KD_DAT"},
    {kDerived, u"QX.NR_MAN"},
    {kDerived, u"QX.NR_MAN_DAT"},
    {kDerived, u"QX.NR_TRANS"},
    {kDerived, u"QX.HTIT.ABK"},
    {kDerived, u"QX.ANZ_NAM"},
    {kDerived, u"QX.ANZ_NSCH"},
    {kDerived, u"QX.ANZ_VNAM"},
    {kDerived, u"QX.ANZ_VSCH"},
    {kDerived, u"QX.ANZ_BER"},
    {kDerived, u"QX.ANZ_TIT"},
    {kDerived, u"QX.ANZ_EHE"},
    {kDerived, u"QX.ANZ_UEHE"},
    {kDerived, u"QX.ANZ_K_EHE"},
    {kDerived, u"QX.ANZ_K_UEHE"},
    {kDerived, u"QX.ANZ_K_ADOP"},
    {kDerived, u"QX.ANZ_PAT"},
    {kDerived, u"QX.ANZ_PATS"},
    {kDerived, u"QX.ALT_JMT"},
    {kDerived, u"QX.ALT_JMT_E"},
    {kDerived, u"QX.ALT_JMT_K"},
    {kDerived, u"QX.DAR.NAME"},
    {kDerived, u"QX.DAR.KOMP"},
    {kDerived, u"QX.DAR.UEB"},
    {kDerived, u"QX.SORT"},
    {kDerived, u"QX.DAR.KOMP.VAT"},
    {kDerived, u"QX.DAR.UEB.VAT"},
    {kDerived, u"QX.DAR.KOMP.MUT"},
    {kDerived, u"QX.DAR.UEB.MUT"},
    {kDerived, u"QX.DAR.PAT"},
    {kDerived, u"FAMS"},
    {kDerived, u"FAMC"},
    {kSearchKey, u"QX.SUCHE"},
    {kAddition, u"QX.ZUS"},
};

// Folds the letters a to z alone and leaves other characters as they are, whatever the locale.
char16_t fold(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

// By length, then by text without case: equal keys are neighbours.
bool key_Less(std::u16string_view a, std::u16string_view b) {
    // Length decides first, so SEX sorts before NAME, and texts are compared only when equally
    // long.
    if (a.size() != b.size()) return a.size() < b.size();
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return fold(x) < fold(y); });
}

const std::vector<TagEntry>& sorted_Tags() {
    // Built once, on the first call, and shared by reference afterwards.
    static const std::vector<TagEntry> sorted = [] {
        std::vector<TagEntry> entries(std::begin(kTags), std::end(kTags));
        // The stable sort keeps the table's order among equal keys, so the earlier row would
        // decide the kind.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const TagEntry& a, const TagEntry& b) { return key_Less(a.tag, b.tag); });
        return entries;
    }();
    return sorted;
}

bool is_Digit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

std::u16string_view tag_Key(std::u16string_view tag) {
    // The "#" rule comes before the others: "QX.SACH.#3" gives "QX.SACH.#", which has its own row.
    // The result is a view into the caller's text and lives no longer than that.
    if (const std::size_t hash = tag.find(u'#'); hash != std::u16string_view::npos)
        return tag.substr(0, hash + 1);
    // "QX.SACH.12" gives "QX.SACH"; the digit rule below would leave "QX.SACH.", which is not in
    // the table.
    if (tag.find(u"QX.SACH") != std::u16string_view::npos) return tag.substr(0, 7);
    std::size_t end = 0;
    // The dot before a number stays: "QX.KIND.3" gives "QX.KIND." and "QX.KIND3" gives "QX.KIND",
    // which is why the table holds both spellings.
    while (end < tag.size() && tag[end] != u' ' && tag[end] != u'\n' && tag[end] != u'\r' &&
           tag[end] != u'\t' && !is_Digit(tag[end]))
        ++end;
    return tag.substr(0, end);
}

TagKind tag_Kind(const char16_t* tag) {
    if (!tag) return kUnknownTag;
    const std::u16string_view key = tag_Key(tag);
    const std::vector<TagEntry>& tags = sorted_Tags();
    auto found =
        std::lower_bound(tags.begin(), tags.end(), key,
                         [](const TagEntry& entry, std::u16string_view k) { return key_Less(entry.tag, k); });
    // The search gives the first entry not below the key, which may be a greater one: the unknown
    // NAMX lands on NICK. The comparison the other way round rejects that.
    return found != tags.end() && !key_Less(key, found->tag) ? found->kind : kUnknownTag;
}

std::optional<LONG> reference_Number(const char16_t* text) {
    // The test of the second character also keeps the later start at text + 2 within the string,
    // at worst on its terminator.
    if (!text || text[0] != u'@' || !text[1]) return std::nullopt;
    // The number after blanks and a sign at p; overflow when it needs more than 31 bits.
    auto number_At = [](const char16_t* p, bool& overflow) -> std::optional<LONG> {
        while (*p == u' ' || *p == u'\t')
            ++p;
        bool negative = false;
        if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
        // At least one digit is required; reading then ends at the first character that is not a
        // digit.
        if (!is_Digit(*p)) return std::nullopt;
        long long value = 0;
        for (; is_Digit(*p) && !overflow; ++p) {
            value = value * 10 + (*p - u'0');
            // The loop stops as soon as the value passes 2147483647, so the long long itself
            // cannot overflow however many digits follow.
            overflow = value > 0x7FFFFFFF;
        }
        return LONG(overflow ? 0 : negative ? -value : value);
    };
    bool overflow = false;
    std::optional<LONG> number = number_At(text + 1, overflow);
    // The second try skips one character: in "@I12@" the first meets "I" and finds nothing, the
    // second reads 12. Two letters before the number give none.
    if (!number) number = number_At(text + 2, overflow);
    // Past 31 bits a number cannot be told from another: the text is hashed, as the GEDCOM reader does.
    if (number && overflow) return LONG(text::hash_Name(text));
    return number;
}

}  // namespace tarvolin
