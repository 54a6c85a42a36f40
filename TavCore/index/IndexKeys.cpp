/*
 * Turns the data of one person into index keys, with an integer kind choosing which data is used.
 * A switch takes the name parts, events, age, religion or number from the person and appends the
 * keys to the caller's vector, leaving what is already in it. Each text is copied into its key, so
 * a key does not depend on the person's buffers. The helpers build three forms of key: plain text,
 * a year with its numeric value, and a Soundex code. Years and codes that are lacking add no key,
 * while lacking texts add an empty one.
 */
#include "TavCore/index/IndexKeys.h"

#include <array>
#include <string_view>

#include "TavCore/module/CoreModule.h"
#include "TavCore/persons/CFamily.h"
#include "TavCore/persons/CPerson.h"
#include "TavCore/persons/Religion.h"
#include "TavCore/services/CSoundEx.h"
#include "platform/text/text.h"

namespace core {

namespace {

constexpr UINT kTextUnknownAge = 4256;

// A null pointer becomes an empty string here, because constructing std::u16string from null is
// undefined.
std::u16string text_Of(const char16_t* text) {
    return text ? std::u16string(text) : std::u16string();
}

IndexKey text_Key(const char16_t* text) {
    return IndexKey{text_Of(text), 0, 0};
}

// Pads with zeros to at least width digits, not counting the minus sign: (7, 3) gives "007" and
// (-5, 3) gives "-005".
std::u16string decimal(LONG number, int width) {
    bool negative = number < 0;
    // Negating in unsigned arithmetic keeps the smallest LONG valid, whose positive value does not
    // fit in a LONG.
    unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(number) : static_cast<unsigned long long>(number);
    std::u16string digits;
    // The body runs before the test so that 0 yields "0" and not an empty text.
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude);
    while (static_cast<int>(digits.size()) < width)
        digits.insert(digits.begin(), u'0');
    if (negative) digits.insert(digits.begin(), u'-');
    return digits;
}

void add_Year(std::vector<IndexKey>& keys, const CEventValue& event) {
    // A year of 0 counts as no year and adds no key.
    if (WORD year = event.date().get_Year()) keys.push_back(number_Key(year));
}

void add_Soundex(std::vector<IndexKey>& keys, const char16_t* name) {
    char16_t code[8] = {};
    if (get_SoundexCode(code, name)) keys.push_back(text_Key(code));
}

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
    // The callback runs three times per family, so two families give six calls and a person
    // without families none.
    for (CFamily* family : person.families()) {
        add(static_cast<const CEventValue&>(family->marriage()));
        add(static_cast<const CEventValue&>(family->divorce()));
        add(static_cast<const CEventValue&>(family->engagement()));
    }
}

}  // namespace

// As text "987" would sort after "1850", so the key carries the value beside its unpadded digits.
IndexKey number_Key(LONG number) {
    return IndexKey{decimal(number, 0), number, 0};
}

// Cuts one name after another off the front of a view: "Anna *Maria, Eva" gives "Anna Maria Eva".
// A hyphen is no separator, so "Karl-Heinz" stays one name. Null gives an empty text.
std::u16string given_NamesWithoutMarkers(const char16_t* names) {
    static constexpr std::u16string_view kSeparators = u" ;,\t*+?!";
    std::u16string joined;
    std::u16string_view rest = names ? std::u16string_view(names) : std::u16string_view();
    while (!rest.empty()) {
        std::size_t start = rest.find_first_not_of(kSeparators);
        if (start == std::u16string_view::npos) break;
        rest.remove_prefix(start);
        // For the last name find_first_of returns npos, which min cuts down to the remaining
        // length.
        std::size_t end = std::min(rest.find_first_of(kSeparators), rest.size());
        if (!joined.empty()) joined += u' ';
        joined.append(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    return joined;
}

// Compares without regard to case and returns the length of the first match in table order, so
// "Von Berg" gives 4 and sorts from "Berg". "v. " must stand before "v.", or the blank would
// remain in the sort key. The result is at most the surname's length, which keeps sort_Key inside
// the text.
std::size_t surname_SortStart(const std::u16string& surname) {
    static constexpr std::array<std::u16string_view, 12> kPrefixes = {
        u"von ", u"v. ", u"v.",       u"de ",      u"de la ", u"de l'",
        u"du ",  u"d'",  u"von dem ", u"von der ", u"van ",   u"van de "};
    for (std::u16string_view prefix : kPrefixes)
        if (surname.size() >= prefix.size() &&
            text::equals_NoCase(std::u16string_view(surname).substr(0, prefix.size()), prefix))
            return prefix.size();
    return 0;
}

void collect_IndexKeys(LONG kind, CPerson& person, std::vector<IndexKey>& keys) {
    const CNameParts& name = person.name();
    switch (kind) {
        case 0:
            keys.push_back(text_Key(name.get_Title()));
            break;
        case 1:
            keys.push_back(IndexKey{given_NamesWithoutMarkers(name.get_GivenName()), 0, 0});
            break;
        case 2:
            keys.push_back(text_Key(name.get_Nickname()));
            break;
        case 3: {
            IndexKey key = text_Key(name.get_Surname());
            // The key keeps the whole surname for display; just the sort position moves past the
            // prefix.
            key.sortStart = surname_SortStart(key.text);
            keys.push_back(std::move(key));
            break;
        }
        // Unlike kinds 1 and 3, the given names keep their markers and the surname sorts from its
        // first letter.
        case 4:
            keys.push_back(text_Key(name.get_GivenName()));
            keys.push_back(text_Key(name.get_Nickname()));
            keys.push_back(text_Key(name.get_Surname()));
            keys.push_back(text_Key(name.format()));
            break;
        case 5:
            keys.push_back(text_Key(name.get_SurnamePrefix()));
            break;
        case 6:
            keys.push_back(text_Key(name.get_NameSuffix()));
            break;
        case 7: {
            auto place = [&keys](const CEventValue& event) {
                keys.push_back(text_Key(event.get_PlaceText()));
            };
            for_EachEvent(person, place);
            keys.push_back(text_Key(person.get_PlaceText()));
            for_EachFamilyEvent(person, place);
            break;
        }
        // Equal years are not merged: birth and christening in 1850 append 1850 twice.
        case 8: {
            auto year = [&keys](const CEventValue& event) { add_Year(keys, event); };
            for_EachEvent(person, year);
            for_EachFamilyEvent(person, year);
            break;
        }
        case 9:
            keys.push_back(text_Key(get_ReligionName(person.religion())));
            break;
        case 10:
            keys.push_back(text_Key(person.get_OccupationText()));
            break;
        case 11:
            add_Year(keys, person.details().birth);
            break;
        case 12:
            add_Year(keys, person.details().death);
            break;
        case 14: {
            LONG age = person.age();
            // Three digits make text order follow age: 7 gives "007 Jahre", which sorts before
            // "042 Jahre". A negative age means unknown and takes a loaded text instead.
            keys.push_back(age < 0 ? text_Key(load_String(kTextUnknownAge))
                                   : IndexKey{decimal(age, 3) + u" Jahre", 0, 0});
            break;
        }
        case 15:
            add_Soundex(keys, name.get_GivenName());
            break;
        case 16:
            add_Soundex(keys, name.get_Surname());
            break;
        case 17: {
            // Starts as null, so a person that sets no number yields an empty key.
            const char16_t* number = nullptr;
            person.get_RefNumber(&number);
            keys.push_back(text_Key(number));
            break;
        }
        default:
            break;
    }
}

}  // namespace core
