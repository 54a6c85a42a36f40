/*
 * Turns one person into the texts under which an index of a given kind lists them. The kind picks
 * the fields to read, and each value goes through a small sink to the caller's visitor, at once
 * and in a fixed order. Nothing is stored between calls, and neither doubles nor empty texts are
 * removed here. A visitor that wants to keep a key must copy it, as the collecting variant does.
 */
#include "TavCore/search/index/IndexKeys.h"

#include <array>
#include <string_view>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/values/ReligionCodes.h"
#include "TavCore/search/CSoundEx.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "platform/text/text.h"

namespace core {

namespace {

constexpr UINT kTextUnknownAge = 4256;

// Digits are taken from the low end and put in front. Padding comes before the sign, so the width
// counts digits only: -5 with width 3 gives "-005". Zero still gives "0", because the loop runs
// once before its test.
std::u16string decimal(LONG number, int width) {
    bool negative = number < 0;
    // Negating in the unsigned type keeps the lowest LONG, which has no positive counterpart, from
    // overflowing.
    unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(number) : static_cast<unsigned long long>(number);
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude);
    while (static_cast<int>(digits.size()) < width)
        digits.insert(digits.begin(), u'0');
    if (negative) digits.insert(digits.begin(), u'-');
    return digits;
}

// Hands the keys to a visit: held texts as views, numbers with their decimal text.
struct KeySink {
    // A reference only: the sink must not outlive the visitor it was made from.
    const IndexKeyVisit& visit;

    void text(const char16_t* text) const { visit(text::view(text), 0, 0); }
    // The decimal text is a temporary that ends when the visit returns.
    void number(LONG number) const { visit(decimal(number, 0), number, 0); }
    void year(const CEventValue& event) const {
        // Year 0 counts as no year and gives no key.
        if (WORD year = event.date().get_Year()) number(year);
    }
    void soundex(const char16_t* name) const {
        char16_t code[8] = {};
        // The code lies in a local buffer, so the visitor's view of it ends with this call; a name
        // that yields no code gives no key.
        if (get_SoundexCode(code, name)) text(code);
    }
};

// The four life events.
template <class Add>
void for_EachEvent(CPerson& person, Add add) {
    PersonDetails& details = person.details();
    add(static_cast<const CEventValue&>(details.birth));
    add(static_cast<const CEventValue&>(details.death));
    add(static_cast<const CEventValue&>(details.christening));
    add(static_cast<const CEventValue&>(details.burial));
}

// Marriage, divorce and engagement of each family.
template <class Add>
void for_EachFamilyEvent(CPerson& person, Add add) {
    // A person with several families gives the events of each, one family after the other.
    for (CFamily* family : person.families()) {
        add(static_cast<const CEventValue&>(family->marriage()));
        add(static_cast<const CEventValue&>(family->divorce()));
        add(static_cast<const CEventValue&>(family->engagement()));
    }
}

}  // namespace

// The text has no padding, so as text "10" comes before "9"; number carries the value for a
// numeric order.
IndexKey number_Key(LONG number) {
    return IndexKey{decimal(number, 0), number, 0};
}

// "*Anna, Maria+Eva " becomes "Anna Maria Eva"; null or nothing but separators gives an empty
// text.
std::u16string given_NamesWithoutMarkers(const char16_t* names) {
    static constexpr std::u16string_view kSeparators = u" ;,\t*+?!";
    std::u16string joined;
    std::u16string_view rest = names ? std::u16string_view(names) : std::u16string_view();
    while (!rest.empty()) {
        std::size_t start = rest.find_first_not_of(kSeparators);
        if (start == std::u16string_view::npos) break;
        rest.remove_prefix(start);
        // The last word has no separator after it: the search then gives npos, which min cuts to
        // the length left.
        std::size_t end = std::min(rest.find_first_of(kSeparators), rest.size());
        if (!joined.empty()) joined += u' ';
        joined.append(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    return joined;
}

// The first match in table order decides, without regard to case. "v. " stands before "v.", so "v.
// Berg" gives 3 and sorts from "B", while "v.Berg" gives 2. Without a prefix the result is 0.
std::size_t surname_SortStart(std::u16string_view surname) {
    static constexpr std::array<std::u16string_view, 12> kPrefixes = {
        u"von ", u"v. ", u"v.",       u"de ",      u"de la ", u"de l'",
        u"du ",  u"d'",  u"von dem ", u"von der ", u"van ",   u"van de "};
    for (std::u16string_view prefix : kPrefixes)
        if (surname.size() >= prefix.size() && text::equals_NoCase(surname.substr(0, prefix.size()), prefix))
            return prefix.size();
    return 0;
}

void visit_IndexKeys(LONG kind, CPerson& person, const IndexKeyVisit& visit) {
    const CNameParts& name = person.name();
    const KeySink keys{visit};
    switch (kind) {
        case 0:
            keys.text(name.get_Title());
            break;
        case 1:
            visit(given_NamesWithoutMarkers(name.get_GivenName()), 0, 0);
            break;
        case 2:
            keys.text(name.get_Nickname());
            break;
        case 3: {
            const std::u16string_view surname = text::view(name.get_Surname());
            // The key keeps the whole surname; only its sort start moves past the prefix.
            visit(surname, 0, surname_SortStart(surname));
            break;
        }
        case 4:
            // The given name goes in with its markers here, unlike in kind 1.
            keys.text(name.get_GivenName());
            keys.text(name.get_Nickname());
            keys.text(name.get_Surname());
            keys.text(name.format());
            break;
        case 5:
            keys.text(name.get_SurnamePrefix());
            break;
        case 6:
            keys.text(name.get_NameSuffix());
            break;
        case 7: {
            auto place = [&keys](const CEventValue& event) { keys.text(event.get_PlaceText()); };
            for_EachEvent(person, place);
            keys.text(person.get_PlaceText());
            for_EachFamilyEvent(person, place);
            break;
        }
        case 8: {
            // Birth and christening in 1850 give the key 1850 twice.
            auto year = [&keys](const CEventValue& event) { keys.year(event); };
            for_EachEvent(person, year);
            for_EachFamilyEvent(person, year);
            break;
        }
        case 9:
            keys.text(get_ReligionName(person.religion()));
            break;
        case 10:
            keys.text(person.get_OccupationText());
            break;
        case 11:
            keys.year(person.details().birth);
            break;
        case 12:
            keys.year(person.details().death);
            break;
        case 14: {
            LONG age = person.age();
            // A negative age stands for an unknown one and gets a text of its own instead of a
            // number.
            if (age < 0)
                keys.text(load_String(kTextUnknownAge));
            else
                visit(decimal(age, 3) + u" Jahre", 0, 0);
            break;
        }
        case 15:
            keys.soundex(name.get_GivenName());
            break;
        case 16:
            keys.soundex(name.get_Surname());
            break;
        case 17: {
            const char16_t* number = nullptr;
            person.get_RefNumber(&number);
            keys.text(number);
            break;
        }
        default:
            break;
    }
}

void collect_IndexKeys(LONG kind, CPerson& person, std::vector<IndexKey>& keys) {
    visit_IndexKeys(kind, person, [&keys](std::u16string_view text, LONG number, std::size_t sortStart) {
        // The view ends with the visit, so the text is copied; keys already in the vector stay.
        keys.push_back(IndexKey{std::u16string(text), number, sortStart});
    });
}

}  // namespace core
