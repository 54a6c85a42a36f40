// The display and search texts of a person, the sex names and the orders of person lists.
#include "TavCore/tree/persons/PersonTexts.h"

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/tearoffs/LazyPart.h"
#include "TavCore/tree/persons/CPerson.h"
#include "platform/text/decimal.h"
#include "platform/text/text.h"

namespace core {

CPerson::CachedTexts& CPerson::cached_Texts() {
    return lazy_Part(texts_);
}

namespace {

// The number and the texts, each after a blank; made for every person of a report or search, so put together
// without a format.
template <class... Texts>
void join_Texts(std::u16string& out, LONG number, const Texts*... texts) {
    out = text::DecimalText(number).view();
    ((out += u' ', out += text::view(texts)), ...);
}

}  // namespace

const std::u16string& CPerson::make_Text() {
    std::u16string& text = cached_Texts().display;
    // A placeholder partner shows as a person without a name, not by the name the read invented for it.
    join_Texts(text, id_, is_Placeholder() ? u"" : name().get_FullName());
    return text;
}

const std::u16string& CPerson::make_SearchText() {
    const CNameParts& parts = name();
    std::u16string& text = cached_Texts().search;
    join_Texts(text, id_, parts.get_GivenName(), parts.get_Nickname(), parts.get_Surname(),
               parts.get_SurnamePrefix(), parts.get_NameSuffix());
    return text;
}

const std::u16string& CPerson::display_Text() {
    // A placeholder becomes a person once it holds data of its own, which no cache follows.
    if (placeholder_) return make_Text();
    return texts_ && !texts_->display.empty() ? texts_->display : make_Text();
}

const std::u16string& CPerson::search_Text() {
    return texts_ && !texts_->search.empty() ? texts_->search : make_SearchText();
}

void CPerson::clear_DisplayText() {
    if (texts_) texts_->display.clear();
}

void CPerson::clear_SearchText() {
    if (texts_) texts_->search.clear();
}

void CPerson::reset_Cache() {
    clear_DisplayText();
    clear_SearchText();
}

HRESULT CPerson::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = display_Text().c_str();
    return S_OK;
}

HRESULT CPerson::reset_Texts() {
    reset_Cache();
    return S_OK;
}

}  // namespace core

namespace {

using core::CPerson;

const CPerson* person_At(const void* entry) {
    return *static_cast<const CPerson* const*>(entry);
}

int sign_Of(LONG a, LONG b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

// The names in the order given, without regard to case, then the ids.
int compare_Names(const CPerson* a, const CPerson* b, const char16_t* (CNameParts::*first)() const,
                  const char16_t* (CNameParts::*second)() const) {
    int order = text::compare_NoCase(text::view((a->name().*first)()), text::view((b->name().*first)()));
    if (order == 0)
        order = text::compare_NoCase(text::view((a->name().*second)()), text::view((b->name().*second)()));
    return order != 0 ? order : sign_Of(a->id(), b->id());
}

}  // namespace

int compare_Ids(const void* a, const void* b) {
    return sign_Of(person_At(a)->id(), person_At(b)->id());
}

int compare_ByKey(const void* a, const void* b) {
    const CPerson* one = person_At(a);
    const CPerson* two = person_At(b);
    const int order = sign_Of(static_cast<LONG>(one->birth_Key()), static_cast<LONG>(two->birth_Key()));
    return order != 0 ? order : sign_Of(one->id(), two->id());
}

int compare_GivenName(const void* a, const void* b) {
    return compare_Names(person_At(a), person_At(b), &CNameParts::get_GivenName, &CNameParts::get_Surname);
}

int compare_Surname(const void* a, const void* b) {
    return compare_Names(person_At(a), person_At(b), &CNameParts::get_Surname, &CNameParts::get_GivenName);
}

const char16_t* get_SexNames(LONG index) {
    static const char16_t* const names[] = {core::load_String(4172), core::load_String(4170),
                                            core::load_String(4171)};
    return index >= 0 && index < 3 ? names[index] : nullptr;
}
