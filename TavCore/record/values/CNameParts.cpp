/*
 * Holds the parts of a person's name as features and turns them into text. The public setters go
 * through set_Part, which picks the member and the feature list and forgets how a file had spelled
 * the name. The composed forms go through join, which writes the chosen parts into the general
 * library's text ring.
 */
#include "TavCore/record/values/CNameParts.h"

#include <algorithm>
#include <string_view>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/values/CTextValue.h"
#include "TavCore/record/values/FeatureText.h"
#include "general/IGeneral.h"
#include "model/IFeature.h"

namespace {

// The numbers select the feature list in the catalog and must agree with the last column of the
// part table in CName.cpp.
enum NameKind : LONG { kGivenNames = 0, kSurnames = 1, kTitles = 2, kPrefixes = 3, kSuffixes = 4 };

}  // namespace

// Every part starts as the shared empty feature.
CNameParts::CNameParts() = default;

// The copy takes over the read-line bits together with the parts.
CNameParts::CNameParts(const CNameParts& other) = default;
CNameParts& CNameParts::operator=(const CNameParts& other) = default;
CNameParts::~CNameParts() = default;

HRESULT CNameParts::get_GivenNamePart(IFeature** out) {
    return givenName_.CopyTo(out);
}
HRESULT CNameParts::get_NicknamePart(IFeature** out) {
    return nickname_.CopyTo(out);
}
HRESULT CNameParts::get_SurnamePart(IFeature** out) {
    return surname_.CopyTo(out);
}
HRESULT CNameParts::get_PrefixPart(IFeature** out) {
    return prefix_.CopyTo(out);
}
HRESULT CNameParts::get_SuffixPart(IFeature** out) {
    return suffix_.CopyTo(out);
}
HRESULT CNameParts::get_TitlePart(IFeature** out) {
    return title_.CopyTo(out);
}

// The bits are cleared before the store, even if it fails or the text is the same. Code that reads
// a name from a file must therefore set all parts first and call set_ReadLines last.
HRESULT CNameParts::set_Part(Member part, LONG kind, const char16_t* text, IFeatureCatalog* catalog) {
    readLines_ = 0;
    return store_Feature(this->*part, catalog, kind, text);
}

HRESULT CNameParts::set_GivenName(const char16_t* text, IFeatureCatalog* catalog) {
    return set_Part(&CNameParts::givenName_, kGivenNames, text, catalog);
}
HRESULT CNameParts::set_Surname(const char16_t* text, IFeatureCatalog* catalog) {
    return set_Part(&CNameParts::surname_, kSurnames, text, catalog);
}
// Nicknames share the list of given names, so there is no kind of their own.
HRESULT CNameParts::set_Nickname(const char16_t* text, IFeatureCatalog* catalog) {
    return set_Part(&CNameParts::nickname_, kGivenNames, text, catalog);
}
HRESULT CNameParts::set_SurnamePrefix(const char16_t* text, IFeatureCatalog* catalog) {
    return set_Part(&CNameParts::prefix_, kPrefixes, text, catalog);
}
HRESULT CNameParts::set_NameSuffix(const char16_t* text, IFeatureCatalog* catalog) {
    return set_Part(&CNameParts::suffix_, kSuffixes, text, catalog);
}
HRESULT CNameParts::set_Title(const char16_t* text, IFeatureCatalog* catalog) {
    return set_Part(&CNameParts::title_, kTitles, text, catalog);
}

const char16_t* CNameParts::get_GivenName() const {
    return text_Of(givenName_.Get());
}
const char16_t* CNameParts::get_Nickname() const {
    return text_Of(nickname_.Get());
}
const char16_t* CNameParts::get_Surname() const {
    return text_Of(surname_.Get());
}
const char16_t* CNameParts::get_SurnamePrefix() const {
    return text_Of(prefix_.Get());
}
const char16_t* CNameParts::get_NameSuffix() const {
    return text_Of(suffix_.Get());
}
const char16_t* CNameParts::get_Title() const {
    return text_Of(title_.Get());
}

// The part list here is repeated in is_Set and visit_Parts; a new part has to be added to all
// three, or its use is not counted.
void CNameParts::set_Counted(bool counted) {
    for (Member part : {&CNameParts::givenName_, &CNameParts::nickname_, &CNameParts::surname_,
                        &CNameParts::prefix_, &CNameParts::suffix_, &CNameParts::title_})
        (this->*part).set_Counted(counted);
}

bool CNameParts::is_Set() const {
    // Holding a feature is not enough, since a missing part holds the shared empty one; has_Text
    // has to answer exactly S_OK.
    for (Member part : {&CNameParts::givenName_, &CNameParts::nickname_, &CNameParts::surname_,
                        &CNameParts::prefix_, &CNameParts::suffix_, &CNameParts::title_})
        if ((this->*part) && (this->*part)->has_Text() == S_OK) return true;
    return false;
}

const char16_t* CNameParts::join(std::initializer_list<Member> parts) const {
    IGeneral& general = core::general();
    char16_t* buffer = general.get_TextBuffer();
    // At least 1, so that the subtraction below cannot wrap and the closing zero has a place.
    const std::size_t capacity = static_cast<std::size_t>(std::max(general.get_TextSize(), 1));
    std::size_t length = 0;
    for (Member part : parts) {
        const std::u16string_view text = text_Of((this->*part).Get());
        if (text.empty()) continue;
        // The blank goes in only between two non-empty parts and only if a character still fits
        // after it. With a capacity of 8, "Anna" and "von" give "Anna vo": the blank makes the
        // length 5, which leaves room for 8 - 1 - 5 = 2 characters and the closing zero.
        if (length && length + 1 < capacity) buffer[length++] = u' ';
        const std::size_t room = capacity - 1 - length;
        const std::size_t taken = std::min(text.size(), room);
        std::copy_n(text.data(), taken, buffer + length);
        length += taken;
    }
    buffer[length] = 0;
    // Committing moves the ring on, so the next text does not overwrite this one; the returned
    // pointer lasts only until the ring comes round again.
    general.commit_Text();
    return buffer;
}

// Nickname and title are left out. Given name "Anna", prefix "von" and surname "Berg" give "Anna
// von Berg", where format gives "von Berg".
const char16_t* CNameParts::get_FullName() const {
    return join({&CNameParts::givenName_, &CNameParts::prefix_, &CNameParts::surname_, &CNameParts::suffix_});
}

const char16_t* CNameParts::format() const {
    return join({&CNameParts::prefix_, &CNameParts::surname_, &CNameParts::suffix_});
}
