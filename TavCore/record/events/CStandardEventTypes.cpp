/*
 * Builds the two fixed tables of event types and decides in which order events are listed.
 * create_StandardEventTypes makes a table from a constant row list at the first request for its
 * kind, and the table's constructor turns each row into a type object that points back to the
 * table. Callers enumerate the types or look one up by tag, then ask the type for its tag, label,
 * icon or table. The ordering functions use no table: they rank tags through a map of their own.
 */
#include "TavCore/record/events/CStandardEventTypes.h"

#include <optional>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "TavCore/record/events/CEventType.h"
#include "TavCore/record/events/CEventTypeList.h"
#include "model/IEvent.h"
#include "platform/com/StaticObject.h"

namespace core {

namespace {

// The place of a tag in the fixed order, if it has one.
std::optional<int> order_Index(std::u16string_view tag) {
    static const std::map<std::u16string, int, TagLess> order{{u"BIRT", 0}, {u"CHR", 1},  {u"DEAT", 2},
                                                              {u"BURI", 3}, {u"CONF", 4}, {u"ENGA", 5},
                                                              {u"MARR", 6}, {u"DIV", 7}};
    auto found = order.find(tag);
    return found != order.end() ? std::optional<int>(found->second) : std::nullopt;
}

// An event that is null, fails or has no tag gives an empty view, which has no place in the fixed
// order and so lists after the ranked events.
std::u16string_view tag_Of(IEvent* event) {
    const char16_t* tag = nullptr;
    if (!event || FAILED(event->get_Type(&tag)) || !tag) return {};
    return tag;
}

}  // namespace

CStandardEventType::CStandardEventType(CStandardEventTypes* table, std::u16string tag, std::u16string label)
    : table_(table), tag_(std::move(tag)), label_(std::move(label)) {}

HRESULT CStandardEventType::get_DisplayText(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = label_.c_str();
    return S_OK;
}

HRESULT CStandardEventType::get_Definition(const char16_t** tag, const char16_t** shortLabel,
                                           const char16_t** longLabel, const char16_t** description) {
    if (tag) *tag = tag_.c_str();
    for (const char16_t** label : {shortLabel, longLabel, description})
        if (label) *label = label_.c_str();
    return S_OK;
}

HRESULT CStandardEventType::get_Map(IEventTypeMap** out) {
    if (!out) return E_POINTER;
    *out = table_;
    table_->AddRef();
    return S_OK;
}

HRESULT CStandardEventType::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = load_String(kTextStandardType);
    if (text) *text = label_.c_str();
    return S_OK;
}

HRESULT CStandardEventType::get_Properties(IUnknown** out) {
    return get_EventTypeProperties(this, out);
}

HRESULT CStandardEventType::get_Icon(HICON* icon) {
    return no_EventIcon(icon);
}

HRESULT CStandardEventType::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    *id = get_EventTypeIcon(tag_);
    return S_OK;
}

// The label is loaded and copied here, once, so a table keeps the language it was made in. The
// type's constructor may only store the table's pointer, because the table itself is still being
// constructed.
void CStandardEventTypes::add(const Row& row) {
    types_.emplace(row.tag, com::make_object<CStandardEventType>(this, row.tag, load_String(row.label)));
}

HRESULT CStandardEventTypes::enumerate(IEventTypeCollection** out) {
    if (!out) return E_INVALIDARG;
    std::vector<ComPtr<IUnknown>> items;
    // The items come in the map's tag order, not in row order. The cast picks one of the type's
    // interfaces, since a direct conversion to IUnknown would be ambiguous.
    for (const auto& [tag, type] : types_)
        items.emplace_back(static_cast<IEventType*>(type.Get()));
    return make_EventTypeCollection(std::move(items), out);
}

HRESULT CStandardEventTypes::find(const char16_t* tag, IEventType** out) {
    if (!tag || !out) return E_INVALIDARG;
    // A standard table makes no types.
    return SUCCEEDED(get_EventType(tag, out)) ? S_OK : E_NOTIMPL;
}

HRESULT CStandardEventTypes::get_EventType(const char16_t* tag, IEventType** out) {
    if (!tag || !out) return E_INVALIDARG;
    *out = nullptr;
    // Asked for every event written: the tag as stored is found among the few types before the search
    // without regard to case.
    const std::u16string_view wanted(tag);
    CStandardEventType* type = nullptr;
    for (const auto& [key, value] : types_)
        if (key == wanted) {
            type = value.Get();
            break;
        }
    if (!type) {
        // Reached for a tag in another case: "birt" finds the type whose own tag stays "BIRT".
        auto found = types_.find(wanted);
        if (found == types_.end()) return E_FAIL;
        type = found->second.Get();
    }
    *out = type;
    (*out)->AddRef();
    return S_OK;
}

HRESULT create_StandardEventTypes(LONG kind, IEventTypeMap** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    using Table = com::StaticObject<CStandardEventTypes>;
    // The label ids run on from kTextBirth through both row lists, 0 to 3 for persons and 4 to 6
    // for families, so the texts must keep this order.
    static constexpr CStandardEventTypes::Row kPersonRows[] = {{u"BIRT", kTextBirth},
                                                               {u"DEAT", kTextBirth + 1},
                                                               {u"CHR", kTextBirth + 2},
                                                               {u"BURI", kTextBirth + 3}};
    static constexpr CStandardEventTypes::Row kFamilyRows[] = {
        {u"MARR", kTextBirth + 4}, {u"ENGA", kTextBirth + 5}, {u"DIV", kTextBirth + 6}};
    if (kind == 0) {
        static Table persons(kPersonRows);
        *out = &persons;
    } else if (kind == 1) {
        static Table families(kFamilyRows);
        *out = &families;
    }
    if (*out) (*out)->AddRef();
    return S_OK;
}

bool compare_EventTags(std::u16string_view first, std::u16string_view second) {
    std::optional<int> a = order_Index(first);
    std::optional<int> b = order_Index(second);
    if (a && b) return *a < *b;
    // With one ranked tag, that one goes first: "DIV" against "ADOP" gives true, the reverse
    // false. Equal tags give false both ways, as a sort requires.
    if (a || b) return a.has_value();
    return text::compare_NoCase(first, second) < 0;
}

bool compare_EventOrder(IEvent* first, IEvent* second) {
    return compare_EventTags(tag_Of(first), tag_Of(second));
}

}  // namespace core
