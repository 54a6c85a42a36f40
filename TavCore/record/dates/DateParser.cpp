// Reading a date from free text as users and GEDCOM files write it.
//
// The parser reads the caller's text in place through views: it never writes to it and never copies it into
// a buffer of fixed size, so a text of any length is read whole.
#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "TavCore/record/dates/CJulianDate.h"
#include "platform/text/text.h"

namespace {

using View = std::u16string_view;
using Int = long long;

constexpr View kDelimiters = u"./\\ \t-:";
constexpr View kBlanks = u" \t\r";
// After a "?" these make it an unknown value ("?.6.1928"), not the qualifier "about" ("? 20.11.1970").
constexpr View kValueDelimiters = u"./\\-:";

struct KeyWord {
    View key;
    LONG value;
};

constexpr KeyWord kQualifierWords[] = {
    {u"BEF", CJulianDate::BEFORE}, {u"VOR", CJulianDate::BEFORE}, {u"AFT", CJulianDate::AFTER},
    {u"NAC", CJulianDate::AFTER},  {u"AB", CJulianDate::AFTER},   {u"ABT", CJulianDate::ABOUT},
    {u"EST", CJulianDate::ABOUT},  {u"REG", CJulianDate::ABOUT},  {u"CA.", CJulianDate::ABOUT},
    {u"CA", CJulianDate::ABOUT},   {u"UM", CJulianDate::ABOUT},   {u"RD", CJulianDate::ABOUT},
};

constexpr KeyWord kMonthKeys[] = {
    {u"JAN", 1}, {u"FEB", 2},  {u"FEV", 2},  {u"MAR", 3},  {u"MÄR", 3},  {u"APR", 4},
    {u"AVR", 4}, {u"MAI", 5},  {u"MAY", 5},  {u"JUN", 6},  {u"JUL", 7},  {u"AUG", 8},
    {u"SEP", 9}, {u"OCT", 10}, {u"OKT", 10}, {u"NOV", 11}, {u"DEC", 12}, {u"DEZ", 12},
};

// German, English (with four French forms) and Danish names, full and short, kept as they were written.
constexpr KeyWord kMonthNames[] = {
    {u"Januar", 1},    {u"Feburar", 2},   {u"März", 3},      {u"April", 4},     {u"Mai", 5},
    {u"Juni", 6},      {u"Juli", 7},      {u"August", 8},    {u"September", 9}, {u"Oktober", 10},
    {u"November", 11}, {u"Dezember", 12}, {u"Jan", 1},       {u"Feb", 2},       {u"Mär", 3},
    {u"Apr", 4},       {u"Mai", 5},       {u"Jun", 6},       {u"Jul", 7},       {u"Aug", 8},
    {u"Sep", 9},       {u"Okt", 10},      {u"Nov", 11},      {u"Dez", 12},      {u"January", 1},
    {u"Feburary", 2},  {u"March", 3},     {u"April", 4},     {u"May", 5},       {u"June", 6},
    {u"July", 7},      {u"August", 8},    {u"September", 9}, {u"Septembre", 9}, {u"October", 10},
    {u"Octobre", 10},  {u"November", 11}, {u"Novembre", 11}, {u"Dezember", 12}, {u"Decembre", 12},
    {u"Jan", 1},       {u"Feb", 2},       {u"Mar", 3},       {u"Apr", 4},       {u"May", 5},
    {u"Jun", 6},       {u"Jul", 7},       {u"Aug", 8},       {u"Sep", 9},       {u"Oct", 10},
    {u"Nov", 11},      {u"Dez", 12},      {u"Januar", 1},    {u"Februar", 2},   {u"Marts", 3},
    {u"April", 4},     {u"Maj", 5},       {u"Juni", 6},      {u"Juli", 7},      {u"August", 8},
    {u"September", 9}, {u"Oktober", 10},  {u"November", 11}, {u"December", 12}, {u"Jan", 1},
    {u"Feb", 2},       {u"Mar", 3},       {u"Apr", 4},       {u"Maj", 5},       {u"Jun", 6},
    {u"Jul", 7},       {u"Aug", 8},       {u"Sep", 9},       {u"Okt", 10},      {u"Nov", 11},
    {u"Dec", 12},
};

// The name table as a lookup, made on first use and kept for the life of the process.
const std::unordered_map<View, LONG>& month_Names() {
    static const std::unordered_map<View, LONG> names = [] {
        std::unordered_map<View, LONG> map;
        for (const KeyWord& name : kMonthNames)
            map.emplace(name.key, name.value);
        return map;
    }();
    return names;
}

bool is_Digit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool starts_Digit(View token) {
    return !token.empty() && is_Digit(token[0]);
}

bool starts_With(View token, char16_t c) {
    return !token.empty() && token[0] == c;
}

// A letter of any script that has case ("Mär", "Été").
bool is_Letter(char16_t c) {
    return text::to_Upper(c) != text::to_Lower(c);
}

// The value of the leading digits; 0 when there are none.
Int number_Of(View token) {
    return starts_Digit(token) ? text::parse_Long(token) : 0;
}

// The first three characters folded to upper case; a third that is a blank or missing leaves two.
class CKey {
public:
    explicit CKey(View text) {
        while (size_ < 3 && size_ < text.size() && !(size_ == 2 && text[2] == u' ')) {
            units_[size_] = text::to_Upper(text[size_]);
            ++size_;
        }
    }
    // The value of the word with this key; nothing when none has it.
    template <std::size_t N>
    bool find(const KeyWord (&words)[N], LONG* value) const {
        View key(units_, size_);
        auto word = std::find_if(words, words + N, [&](const KeyWord& w) { return w.key == key; });
        if (word == words + N) return false;
        *value = word->value;
        return true;
    }

private:
    char16_t units_[3] = {};
    std::size_t size_ = 0;
};

// The month of a token: its key, its exact name, else its leading digits. -1 for no token.
Int month_Of(View token) {
    if (token.empty()) return -1;
    // No key or name starts with a digit.
    if (starts_Digit(token)) return number_Of(token);
    LONG month = 0;
    if (CKey(token).find(kMonthKeys, &month)) return month;
    auto& names = month_Names();
    auto name = names.find(token);
    if (name != names.end()) return name->second;
    return number_Of(token);
}

// A year token: its number, "?" an unknown year, anything else no year.
WORD year_Of(View token) {
    if (starts_With(token, u'?')) return CJulianDate::UNKNOWN_YEAR;
    return static_cast<WORD>(number_Of(token));
}

// Reads the qualifier word or sign at the start of the text and moves past it.
LONG read_Qualifier(View& rest) {
    if (is_Digit(rest[0])) return CJulianDate::EXACT;
    LONG qualifier = CJulianDate::EXACT;
    if (CKey(rest).find(kQualifierWords, &qualifier)) {
        rest.remove_prefix(std::min(rest.find_first_of(kBlanks), rest.size()));
        return qualifier;
    }
    switch (rest[0]) {
        case u'<':
            qualifier = CJulianDate::BEFORE;
            break;
        case u'>':
            qualifier = CJulianDate::AFTER;
            break;
        case u'~':
            qualifier = CJulianDate::ABOUT;
            break;
        case u'?':
            if (rest.size() == 1 || kValueDelimiters.find(rest[1]) != View::npos) return qualifier;
            qualifier = CJulianDate::ABOUT;
            break;
        default:
            return qualifier;
    }
    rest.remove_prefix(1);
    return qualifier;
}

// The next token up to a delimiter; empty when none is left.
View next_Token(View& rest) {
    rest.remove_prefix(std::min(rest.find_first_not_of(kDelimiters), rest.size()));
    std::size_t end = std::min(rest.find_first_of(kDelimiters), rest.size());
    View token = rest.substr(0, end);
    rest.remove_prefix(end);
    return token;
}

}  // namespace

bool CJulianDate::parse(const char16_t* source) {
    View rest = text::view(source);
    rest.remove_prefix(std::min(rest.find_first_not_of(kBlanks), rest.size()));
    if (rest.empty()) {
        *this = CJulianDate();
        return true;
    }
    qualifier_ = read_Qualifier(rest);
    View first = next_Token(rest);
    View second = next_Token(rest);
    View third = next_Token(rest);
    if (first.empty()) {
        *this = CJulianDate();
        return false;
    }
    if (!is_Digit(first[0]) && first[0] != u'?') {
        Int month = month_Of(first);
        if (!month) return false;
        day_ = 0;
        month_ = static_cast<BYTE>(month);
        year_ = year_Of(second);
        return true;
    }
    // -1 stands for "?" and is kept as 255 in the day or month.
    Int value = first[0] == u'?' ? -1 : number_Of(first);
    if (second.empty()) {
        if (value <= 9999) {
            day_ = 0;
            month_ = 0;
            year_ = static_cast<WORD>(value);
        } else {
            // DDMMYYYY
            day_ = static_cast<BYTE>(value / 1000000 % 100);
            month_ = static_cast<BYTE>((value / 10000 % 100 - 1) % 12 + 1);
            year_ = static_cast<WORD>(value % 10000);
        }
        return true;
    }
    Int month = month_Of(second);
    if (starts_Digit(third) || starts_With(third, u'?')) {
        day_ = static_cast<BYTE>(value);
        month_ = static_cast<BYTE>(month);
        year_ = year_Of(third);
    } else if (is_Letter(second[0])) {
        // "20 NOV"
        day_ = static_cast<BYTE>(value);
        month_ = static_cast<BYTE>(month);
        year_ = 0;
    } else {
        // "11/1970", "6.?"
        day_ = 0;
        month_ = static_cast<BYTE>(value);
        year_ = starts_With(second, u'?') ? UNKNOWN_YEAR : static_cast<WORD>(month);
    }
    return true;
}
