/*
 * Keeps a catalogue of event types sorted by tag without case, making a type when a tag is first
 * asked for through find_EventType, on which find relies. A type starts with its tag as every
 * label, and the setters replace those still equal to it. Types point back to the list that made
 * them.
 */
#include "TavCore/events/CEventTypeList.h"

#include "TavCore/collections/CCollection.h"
#include "TavCore/collections/ItemSources.h"
#include "TavCore/model/IEventTypeCollection.h"
#include "platform/text/text.h"

namespace core {

namespace {
bool is_Tag(const std::u16string& label, const std::u16string& tag) {
    return text::equals_NoCase(label, tag);
}
}  // namespace

// The labels copy tag_, not the moved-from parameter, so tag_ has to be declared before them.
CEventType::CEventType(CEventTypeList* list, std::u16string tag, LONG number)
    : list_(list), tag_(std::move(tag)), description_(tag_), long_(tag_), short_(tag_), number_(number) {}

// Empty labels are passed over: set_Long with an empty text on a new type empties all three, and
// the tag is shown.
const std::u16string& CEventType::display_Text() const {
    if (!long_.empty()) return long_;
    if (!description_.empty()) return description_;
    if (!short_.empty()) return short_;
    return tag_;
}

// On a new type GRAD, "Graduation" fills all three labels; set_Short with "Gr." then changes the
// short one alone, as no other still equals the tag.
void CEventType::set_Long(std::u16string_view text) {
    long_ = text;
    if (is_Tag(description_, tag_)) description_ = text;
    if (is_Tag(short_, tag_)) short_ = text;
}

void CEventType::set_Short(std::u16string_view text) {
    short_ = text;
    if (is_Tag(description_, tag_)) description_ = text;
    if (is_Tag(long_, tag_)) long_ = text;
}

void CEventType::set_Description(std::u16string_view text) {
    description_ = text;
    // A long label equal to the short one counts as not set separately: with both "Graduation", a
    // new description replaces the long label and leaves the short one.
    if (is_Tag(long_, tag_) || text::equals_NoCase(long_, short_)) set_Long(text);
}

HRESULT CEventType::get_DisplayText(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = display_Text().c_str();
    return S_OK;
}

HRESULT CEventType::get_Caption(const char16_t** text) {
    return get_DisplayText(text);
}

HRESULT CEventType::get_Definition(const char16_t** tag, const char16_t** shortLabel,
                                   const char16_t** longLabel, const char16_t** description) {
    if (tag) *tag = tag_.c_str();
    if (shortLabel) *shortLabel = short_.c_str();
    if (longLabel) *longLabel = long_.c_str();
    if (description) *description = description_.c_str();
    return S_OK;
}

HRESULT CEventType::put_Definition(const char16_t*, const char16_t*, const char16_t*, const char16_t*) {
    return E_NOTIMPL;
}

HRESULT CEventType::get_Map(IEventTypeMap** out) {
    if (!out) return E_POINTER;
    *out = list_;
    list_->AddRef();
    return S_OK;
}

CEventTypeList* CEventTypeList::create(char16_t kind) {
    return new com::StaticObject<CEventTypeList>(kind);
}

void CEventTypeList::destroy(CEventTypeList* list) {
    delete list;
}

CEventTypeList::CEventTypeList(char16_t kind) : kind_(kind) {
    connections_.Create(get_Unknown());
}

void* CEventTypeList::query_Face(REFIID iid) {
    return iid == com::iid_of<IEventTypeList> ? static_cast<IEventTypeList*>(&notify_) : nullptr;
}

IConnectionPointContainer* CEventTypeList::get_RelayContainer() {
    return connections_.GetContainer();
}

CEventType* CEventTypeList::find_EventType(std::u16string_view tag) {
    // Gives the match or the place that keeps the order: with BIRT and DEAT held, "chr" stops at
    // DEAT and goes in before it.
    auto position = std::lower_bound(types_.begin(), types_.end(), tag,
                                     [](const ComPtr<CEventType>& type, std::u16string_view key) {
                                         return text::compare_NoCase(type->tag(), key) < 0;
                                     });
    if (position != types_.end() && text::equals_NoCase((*position)->tag(), tag)) return position->Get();
    ComPtr<CEventType> type = com::make_object<CEventType>(this, std::u16string(tag), nextNumber_++);
    CEventType* made = type.Get();
    // Inserted before the notice, so a listener that looks up the tag finds this type instead of
    // making a second.
    types_.insert(position, std::move(type));
    notify_.OnItemAdded(static_cast<IEventType*>(made));
    return made;
}

HRESULT CEventTypeList::enumerate(IEventTypeCollection** out) {
    if (!out) return E_INVALIDARG;
    // A snapshot with its own references: types added later do not appear in it.
    std::vector<ComPtr<IUnknown>> items;
    for (const auto& type : types_)
        items.emplace_back(static_cast<IEventType*>(type.Get()));
    auto holder = com::make_object<CVectorHolder<ComPtr<IUnknown>>>(std::move(items));
    return make_Collection(out, holder.Get(), HeldItems<IEventType>{holder.Get()});
}

HRESULT CEventTypeList::find(const char16_t* tag, IEventType** out) {
    if (!tag || !out) return E_INVALIDARG;
    CEventType* type = find_EventType(tag);
    *out = type;
    if (!type) return E_FAIL;
    type->AddRef();
    return S_OK;
}

// Unlike find, an unknown tag gives E_FAIL and a null result, and the list stays unchanged.
HRESULT CEventTypeList::get_EventType(const char16_t* tag, IEventType** out) {
    if (!tag || !out) return E_INVALIDARG;
    *out = nullptr;
    for (const auto& type : types_)
        if (text::equals_NoCase(type->tag(), tag)) {
            *out = type.Get();
            type->AddRef();
            return S_OK;
        }
    return E_FAIL;
}

bool CEventTypeList::save_Settings(IProperties* store) {
    return store != nullptr;
}

}  // namespace core
