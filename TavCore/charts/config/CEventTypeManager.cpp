/*
 * Resolves event tags to built-in event types, limited to the tags for which the configuration has
 * a symbol. The constructor fetches both built-in lists once, and lookups and the enumeration then
 * go through builtin_Type. The symbols are read from the referenced feature record on each call,
 * so later changes to them show up here.
 */
#include "TavCore/charts/config/CEventTypeManager.h"

#include <vector>

#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/charts/config/CGraphFeature.h"
#include "TavCore/record/events/CEventTypeList.h"
#include "TavCore/record/events/CStandardEventTypes.h"
#include "model/IEventType.h"
#include "model/IEventTypeCollection.h"

namespace TavGraph {

CEventTypeManager::CEventTypeManager(IUnknown* owner, const CGraphFeature& features)
    : owner_(owner), features_(features) {
    for (LONG kind = 0; kind < 2; ++kind) {
        if (FAILED(core::create_StandardEventTypes(kind, &lists_[kind])) || !lists_[kind])
            log_LastError("TavGraph::CEventTypeManager::CEventTypeManager");
    }
}

HRESULT CEventTypeManager::builtin_Type(const char16_t* tag, IEventType** out) {
    // The first list that knows the tag wins; a list that could not be created is null and is
    // passed over.
    for (const auto& list : lists_) {
        if (list && SUCCEEDED(list->get_EventType(tag, out)) && *out) return S_OK;
    }
    return E_FAIL;
}

HRESULT CEventTypeManager::enumerate(IEventTypeCollection** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    std::vector<com::ComPtr<IUnknown>> items;
    for (const auto& entry : features_.symbols()) {
        com::ComPtr<IEventType> type;
        // A tag without a built-in type is left out instead of failing the whole list.
        if (SUCCEEDED(builtin_Type(entry.first.c_str(), &type)) && type) items.emplace_back(type.Get());
    }
    return core::make_EventTypeCollection(std::move(items), out);
}

HRESULT CEventTypeManager::find(const char16_t*, IEventType** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CEventTypeManager::get_EventType(const char16_t* tag, IEventType** out) {
    if (!tag || !out) return E_INVALIDARG;
    *out = nullptr;
    if (features_.symbols().find(tag) == features_.symbols().end()) return E_FAIL;
    return builtin_Type(tag, out);
}

}  // namespace TavGraph
