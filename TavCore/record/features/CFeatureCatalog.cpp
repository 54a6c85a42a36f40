/*
 * Keeps feature lists by kind, made when get_List first asks for them, and passes their events on
 * through its own IFeatureNotify face. lists_ holds the references and byKind_ mirrors it with
 * bare pointers, so make_List fills both and release_Lists empties both. A list knows the catalog
 * through link_, a counted object that the destructor cuts, so a list may outlive its catalog. An
 * event goes from a list through listSink_ to the two event methods here and on through pass_On.
 */
#include "TavCore/record/features/CFeatureCatalog.h"

#include <new>

#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/features/FeatureTexts.h"
#include "TavCore/record/features/MapItems.h"
#include "model/IEnumFeatureLists.h"
#include "model/IFeatureListCollection.h"
#include "model/IObjectSequence.h"

namespace core {

namespace {
constexpr GUID kFeatureCatalogClass = com::make_guid("DA4EFEA8-E3DD-4D3A-AA6E-6C95C837A9E6");
}  // namespace

CFeatureCatalog::CFeatureCatalog()
    : listeners_(com::make_object<CListenerCollection>()), link_(com::make_object<CCatalogLink>(this)) {}

CFeatureCatalog::~CFeatureCatalog() {
    // Unsubscribing comes first: listSink_ is part of this object and holds no reference to it, so
    // a list that lives on would otherwise call into freed memory.
    connections_.Clear();
    link_->detach();
}

HRESULT CFeatureCatalog::copy_Lists(const CFeatureCatalog& other) {
    return core::guard_Logged([&] {
        for (const auto& [kind, list] : other.lists_) {
            ComPtr<IFeatureList> made;
            // Makes the list here when it is missing, even for an empty source list, so
            // lists_[kind] below is not null. The features are shared, not cloned, and a text that
            // is already present keeps its own feature. When a kind fails, the kinds before it
            // stay copied.
            HRESULT hr = get_List(kind, &made);
            if (FAILED(hr)) return hr;
            lists_[kind]->add_Entries(*list);
        }
        return S_OK;
    });
}

void CFeatureCatalog::release_Lists() {
    connections_.Clear();
    // The bare pointers go before the references that keep their lists alive.
    byKind_ = {};
    lists_.clear();
}

void* CFeatureCatalog::query_Face(REFIID iid) {
    return iid == com::iid_of<IFeatureNotify> ? static_cast<IFeatureNotify*>(&notify_) : nullptr;
}

HRESULT CFeatureCatalog::get_Parent(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    // An aggregated catalog gives its outer object as the parent, a plain one gives itself.
    IUnknown* parent = get_Outer() ? get_Outer() : get_Unknown();
    parent->AddRef();
    *out = parent;
    return S_OK;
}

HRESULT CFeatureCatalog::get_Root(IFamilyTree** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CFeatureCatalog::get_Members(IUnknown** out) {
    return get_Lists(reinterpret_cast<IFeatureListCollection**>(out));
}

HRESULT CFeatureCatalog::get_Lists(IFeatureListCollection** out) {
    return make_Collection(out, get_Unknown(), MapItems<ListMap, IFeatureList>{&lists_});
}

HRESULT CFeatureCatalog::find_ListOf(IFeature* feature, IFeatureList** out) {
    if (!feature || !out) return E_INVALIDARG;
    *out = nullptr;
    const char16_t* tag = nullptr;
    if (FAILED(feature->get_Text(&tag))) return E_FAIL;
    // find_Feature also succeeds, with S_FALSE, on the next text in order, so the identity test
    // decides, not the return code. Another object with the same text does not match. If two lists
    // hold the same object, the lower kind wins.
    for (const auto& [kind, list] : lists_) {
        ComPtr<IFeature> found;
        if (SUCCEEDED(list->find_Feature(tag, &found)) && com::is_SameObject(found.Get(), feature)) {
            *out = list.Get();
            (*out)->AddRef();
            return S_OK;
        }
    }
    return E_FAIL;
}

// Every caller passes a kind of the caption table; a list of another kind would have no caption.
HRESULT CFeatureCatalog::get_List(LONG kind, IFeatureList** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Keeps the index within byKind_, which has kFeatureKinds slots.
    if (kind < 0 || kind >= kFeatureKinds) return E_INVALIDARG;
    CFeatureList* list = byKind_[static_cast<std::size_t>(kind)];
    if (!list) {
        const HRESULT made = make_List(kind);
        if (FAILED(made)) return made;
        list = byKind_[static_cast<std::size_t>(kind)];
    }
    *out = list;
    (*out)->AddRef();
    return S_OK;
}

HRESULT CFeatureCatalog::make_List(LONG kind) {
    ListMap::iterator entry;
    const HRESULT made = core::guard_Logged([&] {
        auto list = com::make_object<CFeatureList>(kind, link_, com::make_object<CListenerCollection>());
        entry = lists_.emplace(kind, std::move(list)).first;
        return S_OK;
    });
    if (FAILED(made)) return made;
    // The reference stays in lists_; the bare pointer is good until release_Lists clears both.
    byKind_[static_cast<std::size_t>(kind)] = entry->second.Get();
    connections_.Advise(entry->second->get_Unknown(), static_cast<IFeatureEvents*>(&listSink_),
                        com::iid_of<IFeatureEvents>);
    return S_OK;
}

template <class... Params, class... Args>
HRESULT CFeatureCatalog::pass_On(HRESULT (IFeatureEvents::*event)(Params...), Args... args) {
    ComPtr<IFeatureNotify> notify;
    // Asking QueryInterface instead of using notify_ directly lets an aggregated catalog reach the
    // outer object's face; notify_ alone would bypass the listeners there.
    HRESULT hr = QueryInterface(IID_PPV_ARGS(&notify));
    return FAILED(hr) ? hr : (notify.Get()->*event)(args...);
}

HRESULT CFeatureCatalog::OnFeatureChanged(LONG_PTR first, LONG_PTR second, IUnknown* source) {
    return pass_On(&IFeatureEvents::OnFeatureChanged, first, second, source);
}

HRESULT CFeatureCatalog::OnFeaturesReset(IUnknown* source) {
    return pass_On(&IFeatureEvents::OnFeaturesReset, source);
}

const char16_t* CFeatureCatalog::get_ClassName() {
    return u"FeatureList";
}

const GUID* CFeatureCatalog::get_ClassId() {
    return &kFeatureCatalogClass;
}

// The editor finds the list of a feature through find_ListOf.
bool CFeatureCatalog::Configure(HWND owner, IUnknown* other, LONG_PTR context) {
    return SUCCEEDED(CCoreModule::get().configure_Object(
        com::iid_of<IFeatureList>, static_cast<IFeatureCatalog*>(this), other, context, owner));
}

HRESULT CFeatureCatalog::get_Properties(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return core::guard_Logged([&] {
        InfoRows rows;
        // Rows come in ascending kind; a kind whose list has not been made yet has no row.
        for (const auto& [kind, list] : lists_)
            add_ObjectInfo(rows, list->get_Unknown());
        return make_InfoCollection(com::iid_of<IObjectSequence>, rows, reinterpret_cast<void**>(out));
    });
}

HRESULT CFeatureCatalog::get_Collection(IUnknown** out) {
    return get_Lists(reinterpret_cast<IFeatureListCollection**>(out));
}

HRESULT new_FeatureCatalog(IUnknown* outer, IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return core::guard_Logged([&] {
        // For an outer object, Detach hands the new object's reference to the caller. Otherwise
        // QueryInterface adds the caller's reference, and the temporary pointer drops its own at
        // the end of the statement.
        if (outer) {
            *out = com::make_aggregated<CFeatureCatalog>(outer).Detach();
            return S_OK;
        }
        return com::make_object<CFeatureCatalog>()->QueryInterface(IID_IUnknown,
                                                                   reinterpret_cast<void**>(out));
    });
}

HRESULT copy_FeatureCatalog(IFeatureCatalog* from, IFeatureCatalog* to) {
    // A null pointer or an object of another class casts to null and ends in E_INVALIDARG.
    auto* source = dynamic_cast<CFeatureCatalog*>(from);
    auto* target = dynamic_cast<CFeatureCatalog*>(to);
    return source && target ? target->copy_Lists(*source) : E_INVALIDARG;
}

}  // namespace core
