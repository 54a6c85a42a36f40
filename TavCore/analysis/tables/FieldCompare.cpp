// The comparison rules of the field descriptions.
#include "TavCore/analysis/tables/FieldCompare.h"

#include <cstdint>

#include "model/IDate.h"
#include "model/IEvent.h"
#include "model/IFeature.h"
#include "model/IName.h"
#include "model/IPerson.h"
#include "platform/com/ComPtr.h"
#include "platform/text/text.h"
#include "streams/stringable.h"

namespace {

// Numbers from here on count as equal (and as this value); ten times less than it always fits.
constexpr std::int64_t kNumberLimit = 100'000'000'000'000'000;

// The decimal number the text begins with (after blanks), saturated; 0 when there is none.
std::int64_t leading_Number(std::u16string_view text) {
    // Skips blanks and tabs only. A sign is not a digit, so "-5" yields 0 like a text without a
    // number.
    std::size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t'))
        ++at;
    std::int64_t number = 0;
    // The limit is tested before the multiplication: a value below 10^17 times ten plus nine stays
    // below 10^18 and fits in 64 bits.
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        number = number >= kNumberLimit ? kNumberLimit : number * 10 + (text[at] - u'0');
    return number;
}

LONG sign_Of(std::int64_t difference) {
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

// The difference of two numbers, kept within a LONG.
LONG difference_Of(std::int64_t a, std::int64_t b) {
    // Subtracted in 64 bits, where two LONGs cannot overflow, then clamped: 2147483647 minus -1 is
    // 2147483648 and returns 2147483647, so the sign stays right.
    std::int64_t difference = a - b;
    if (difference > INT32_MAX) return INT32_MAX;
    if (difference < INT32_MIN) return INT32_MIN;
    return static_cast<LONG>(difference);
}

std::u16string_view view_Of(const char16_t* text) {
    return text ? std::u16string_view(text) : std::u16string_view();
}

// Null for a null value, for one without IStringable and for a failed get_String, even if that
// call wrote the pointer.
const char16_t* text_Of(IUnknown* value) {
    ComPtr<IStringable> stringable;
    const char16_t* text = nullptr;
    if (value && SUCCEEDED(value->QueryInterface(com::iid_of<IStringable>, &stringable)) && stringable &&
        FAILED(stringable->get_String(&text)))
        text = nullptr;
    return text;
}

// A missing or unreadable date counts as 0, so it compares equal to another missing one.
LONG packed_Date(IDate* date) {
    LONG packed = 0;
    if (date && FAILED(date->get_Packed(&packed))) packed = 0;
    return packed;
}

// The result of the query is dropped: a null pointer tells the caller that the value is null or
// lacks the interface.
template <class I>
ComPtr<I> asked(IUnknown* value) {
    ComPtr<I> face;
    if (value) value->QueryInterface(com::iid_of<I>, &face);
    return face;
}

const char16_t* name_Part(IName* name, LONG index) {
    const char16_t* text = nullptr;
    if (name && FAILED(name->get_Part(index, &text))) text = nullptr;
    return text;
}

}  // namespace

LONG compare_ByNumberOrText(std::u16string_view a, std::u16string_view b) {
    std::int64_t first = leading_Number(a);
    std::int64_t second = leading_Number(b);
    // Exactly one text has a number above 0, and it goes first: "12 b" against "abc" gives -1. "0
    // x" counts as having no number.
    if ((first > 0) != (second > 0)) return first > 0 ? -1 : 1;
    if (first != second) return sign_Of(first - second);
    // Reached with equal numbers, as for "12a" and "12b", or with none on either side.
    return sign_Of(text::compare_NoCase(a, b));
}

LONG compare_Persons(IUnknown* a, IUnknown* b) {
    LONG first = 0, second = 0;
    // A value that is no person keeps the id 0.
    if (auto person = asked<IPerson>(a)) person->get_Id(&first);
    if (auto person = asked<IPerson>(b)) person->get_Id(&second);
    return difference_Of(first, second);
}

LONG compare_Dates(IUnknown* a, IUnknown* b) {
    // The temporaries that hold the dates live until the whole expression ends, so the raw
    // pointers stay valid during both reads.
    return difference_Of(packed_Date(asked<IDate>(a).Get()), packed_Date(asked<IDate>(b).Get()));
}

LONG compare_ByStringable(IUnknown* a, IUnknown* b) {
    const char16_t* first = text_Of(a);
    const char16_t* second = text_Of(b);
    if (!first) return second ? -1 : 0;
    if (!second) return 1;
    // Compares by code unit, so "Z" (90) sorts before "a" (97).
    return sign_Of(view_Of(first).compare(view_Of(second)));
}

LONG compare_EventsByDate(IUnknown* a, IUnknown* b) {
    ComPtr<IDate> first, second;
    // The date has its own reference and outlives the event pointer, which ends with this
    // statement.
    if (auto event = asked<IEvent>(a)) event->get_Date(&first);
    if (auto event = asked<IEvent>(b)) event->get_Date(&second);
    return difference_Of(packed_Date(first.Get()), packed_Date(second.Get()));
}

LONG compare_NamesBySurname(IUnknown* a, IUnknown* b) {
    ComPtr<IName> first = asked<IName>(a), second = asked<IName>(b);
    // Part 2 decides and part 0 breaks ties. A missing name or part compares as empty text.
    int order = text::compare_NoCase(view_Of(name_Part(first.Get(), 2)), view_Of(name_Part(second.Get(), 2)));
    if (order == 0)
        order = text::compare_NoCase(view_Of(name_Part(first.Get(), 0)), view_Of(name_Part(second.Get(), 0)));
    return sign_Of(order);
}

LONG compare_FeatureTexts(IUnknown* a, IUnknown* b) {
    const char16_t* first = nullptr;
    const char16_t* second = nullptr;
    if (auto feature = asked<IFeature>(a); feature && FAILED(feature->get_Text(&first))) first = nullptr;
    if (auto feature = asked<IFeature>(b); feature && FAILED(feature->get_Text(&second))) second = nullptr;
    return sign_Of(text::compare_NoCase(view_Of(first), view_Of(second)));
}
