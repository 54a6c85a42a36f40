/*
 * Keeps one sorted vector of event types and finds them by binary search on the tag.
 * find_EventType makes a missing type at its sorted place and then announces it through notify_,
 * whereas lookup only searches; find and get_EventType are their COM counterparts. The vector
 * holds the reference that keeps a type alive, so the inner methods pass plain pointers and
 * hand_Out adds the caller's reference.
 */
#include "TavCore/record/events/CEventTypeList.h"

#include <algorithm>

#include "TavCommon/settings/IProperties.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "model/IEventTypeCollection.h"
#include "platform/text/format.h"
#include "platform/text/text.h"

namespace core {

namespace {

// Gives the first type whose tag is not less than the key, which need not be a match: among BIRT
// and DEAT, "CHR" yields DEAT. Callers must compare the tags, and may insert at this position
// without breaking the order.
auto position_Of(const std::vector<ComPtr<CEventType>>& types, std::u16string_view tag) {
    return std::lower_bound(types.begin(), types.end(), tag,
                            [](const ComPtr<CEventType>& type, std::u16string_view key) {
                                return text::compare_NoCase(type->tag(), key) < 0;
                            });
}

// A null type leaves null in out and returns E_FAIL; otherwise the caller owns the added
// reference.
HRESULT hand_Out(CEventType* type, IEventType** out) {
    *out = type;
    if (!type) return E_FAIL;
    type->AddRef();
    return S_OK;
}

}  // namespace

CEventTypeList* CEventTypeList::create(char16_t kind) {
    return new com::StaticObject<CEventTypeList>(kind);
}

void CEventTypeList::destroy(CEventTypeList* list) {
    delete list;
}

// The connection points are created with this list's own IUnknown, before anything can be
// announced.
CEventTypeList::CEventTypeList(char16_t kind) : kind_(kind) {
    connections_.Create(get_Unknown());
}

// IEventTypeList is not a base of this class; the member notify_ answers for it.
void* CEventTypeList::query_Face(REFIID iid) {
    return iid == com::iid_of<IEventTypeList> ? static_cast<IEventTypeList*>(&notify_) : nullptr;
}

IConnectionPointContainer* CEventTypeList::get_RelayContainer() {
    return connections_.GetContainer();
}

CEventType* CEventTypeList::lookup(std::u16string_view tag) const {
    auto position = position_Of(types_, tag);
    return position != types_.end() && text::equals_NoCase((*position)->tag(), tag) ? position->Get()
                                                                                    : nullptr;
}

CEventType* CEventTypeList::find_EventType(std::u16string_view tag) {
    auto position = position_Of(types_, tag);
    if (position != types_.end() && text::equals_NoCase((*position)->tag(), tag)) return position->Get();
    // Numbers follow the order of making, not the sorted position, so a type keeps its number when
    // others are inserted before it.
    ComPtr<CEventType> type = com::make_object<CEventType>(this, std::u16string(tag), nextNumber_++);
    CEventType* made = type.Get();
    types_.insert(position, std::move(type));
    // The announcement comes after the insertion, so a listener that looks up the tag finds the
    // type instead of making a second one. The pointer made stays good even if a listener adds
    // types, as the vector moves only its references.
    notify_.OnItemAdded(static_cast<IEventType*>(made));
    return made;
}

// The collection gets its own vector of references, so types made later do not show up in it.
HRESULT CEventTypeList::enumerate(IEventTypeCollection** out) {
    std::vector<ComPtr<IUnknown>> items;
    for (const auto& type : types_)
        items.emplace_back(static_cast<IEventType*>(type.Get()));
    return make_EventTypeCollection(std::move(items), out);
}

HRESULT CEventTypeList::find(const char16_t* tag, IEventType** out) {
    if (!tag || !out) return E_INVALIDARG;
    return hand_Out(find_EventType(tag), out);
}

HRESULT CEventTypeList::get_EventType(const char16_t* tag, IEventType** out) {
    if (!tag || !out) return E_INVALIDARG;
    return hand_Out(lookup(tag), out);
}

bool CEventTypeList::save_Settings(IProperties* store) {
    if (!store || !store->push_Section(u"CEventTypeList")) return false;
    bool saved = store->write_Long(u"Count", static_cast<LONG>(types_.size()));
    for (std::size_t index = 0; saved && index < types_.size(); ++index) {
        // Sections are numbered by sorted position: index 0 gives Type000, index 12 gives Type012.
        std::u16string section = text::format(u"Type%03d", static_cast<int>(index));
        saved = store->push_Section(section.c_str()) && types_[index]->save_Settings(store);
        store->pop_Section();
    }
    store->pop_Section();
    return saved;
}

HRESULT CEventTypeList::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = load_String(kind_ == u'P' ? kTextPersonEvents : kTextFamilyEvents);
    return S_OK;
}

// The items move into a counted holder, from which the collection reads them as IEventType.
HRESULT make_EventTypeCollection(std::vector<ComPtr<IUnknown>> items, IEventTypeCollection** out) {
    if (!out) return E_INVALIDARG;
    auto holder = com::make_object<CVectorHolder<ComPtr<IUnknown>>>(std::move(items));
    return make_Collection(out, holder.Get(), HeldItems<IEventType>{holder.Get()});
}

}  // namespace core
