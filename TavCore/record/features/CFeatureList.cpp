#include "TavCore/record/features/CFeatureList.h"

#include <atomic>
#include <new>
#include <string_view>

#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/features/CFeatureCatalog.h"
#include "TavCore/record/features/FeatureTexts.h"
#include "TavCore/record/features/MapItems.h"
#include "TavCore/record/values/CTextValue.h"
#include "model/IEnumFeatures.h"
#include "model/IFeatureCollection.h"
#include "model/IObjectSequence.h"
#include "model/IText.h"

namespace core {

namespace {
constexpr GUID kFeatureListClass = com::make_guid("A6F5D5F9-B7EB-4DA7-966F-96C3EAFCB317");
std::atomic<CFeatureList::RenameRecorder> g_renameRecorder{nullptr};
}  // namespace

void CFeatureList::set_RenameRecorder(RenameRecorder recorder) {
    g_renameRecorder.store(recorder);
}

CFeatureList::CFeatureList(LONG kind, ComPtr<CCatalogLink> parent, ComPtr<CListenerCollection> listeners)
    : listeners_(std::move(listeners)), kind_(kind), parent_(std::move(parent)) {}

CFeatureList::~CFeatureList() = default;

void CFeatureList::add_Entries(const CFeatureList& other) {
    features_.insert(other.features_.begin(), other.features_.end());
    index_All();
}

void CFeatureList::index_All() {
    byText_.clear();
    byText_.reserve(features_.size());
    for (auto entry = features_.begin(); entry != features_.end(); ++entry)
        byText_.insert(entry->first, entry);
}

CFeatureList::FeatureMap::iterator CFeatureList::find_Exact(std::u16string_view text) {
    const FeatureMap::iterator* known = byText_.find(text);
    return known ? *known : features_.end();
}

HRESULT CFeatureList::notify_Changed(LONG_PTR first, LONG_PTR second) {
    return notify_.OnFeatureChanged(first, second, get_Unknown());
}

HRESULT CFeatureList::notify_Reset() {
    return notify_.OnFeaturesReset(get_Unknown());
}

void* CFeatureList::query_Face(REFIID iid) {
    return iid == com::iid_of<IFeatureNotify> ? static_cast<IFeatureNotify*>(&notify_) : nullptr;
}

HRESULT CFeatureList::get_Parent(IFeatureCatalog** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    CFeatureCatalog* catalog = parent_ ? parent_->catalog() : nullptr;
    if (!catalog) return E_INVALIDARG;
    *out = catalog;
    catalog->AddRef();
    return S_OK;
}

HRESULT CFeatureList::get_Features(IFeatureCollection** out) {
    return make_Collection(out, get_Unknown(), MapItems<FeatureMap, IFeature>{&features_});
}

HRESULT CFeatureList::get_Feature(const char16_t* tag, IFeature** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!tag || !*tag) {
        *out = get_EmptyFeature();
        (*out)->AddRef();
        return S_OK;
    }
    std::u16string_view text(tag);
    auto entry = find_Exact(text);
    if (entry == features_.end()) {
        entry = features_.lower_bound(text);
        const HRESULT done = core::guard_Logged([&] {
            if (entry == features_.end() || entry->first != text) {
                ComPtr<IFeature> made;
                HRESULT hr = create_TextValue(tag, &made);
                if (FAILED(hr)) return hr;
                entry = features_.emplace_hint(entry, text, std::move(made));
            }
            byText_.insert(entry->first, entry);
            return S_OK;
        });
        if (FAILED(done)) return done;
    }
    *out = entry->second.Get();
    (*out)->AddRef();
    return S_OK;
}

HRESULT CFeatureList::find_Feature(const char16_t* tag, IFeature** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    std::u16string_view text(tag ? tag : u"");
    auto entry = find_Exact(text);
    if (entry != features_.end()) {
        *out = entry->second.Get();
        (*out)->AddRef();
        return S_OK;
    }
    entry = features_.lower_bound(text);
    if (entry == features_.end()) return E_FAIL;
    *out = entry->second.Get();
    (*out)->AddRef();
    return entry->first == text ? S_OK : S_FALSE;
}

// Only a feature that this list holds under its current text is renamed: moving another object's entry would
// drop a reference the list does not hold, and the shared empty feature stands for every empty text.
HRESULT CFeatureList::rename_Feature(const char16_t* tag, IFeature* feature) {
    if (!tag || !feature) return E_INVALIDARG;
    const char16_t* current = nullptr;
    if (FAILED(feature->get_Text(&current)) || !current) return E_INVALIDARG;
    if (std::u16string_view(current) == tag) return S_OK;
    auto entry = features_.find(std::u16string_view(current));
    if (entry == features_.end() || !com::is_SameObject(entry->second.Get(), feature)) return E_INVALIDARG;
    ComPtr<IText> text;
    if (FAILED(feature->QueryInterface(IID_PPV_ARGS(&text))) || !text) return E_INVALIDARG;
    const std::u16string before(current);
    const HRESULT done = core::guard_Logged([&] {
        std::u16string key(tag);
        HRESULT hr = text->put_Text(tag);
        if (FAILED(hr)) return hr;
        // The node moves to its new key; a feature filed under that text before leaves the list.
        byText_.erase(entry->first);
        auto node = features_.extract(entry);
        node.key() = std::move(key);
        auto placed = features_.insert(std::move(node));
        if (placed.inserted)
            byText_.insert(placed.position->first, placed.position);
        else
            placed.position->second = std::move(placed.node.mapped());
        return S_OK;
    });
    if (FAILED(done)) return done;
    if (RenameRecorder recorder = g_renameRecorder.load()) recorder(this, feature, before, tag);
    auto value = reinterpret_cast<LONG_PTR>(feature);
    return notify_Changed(value, value);
}

HRESULT CFeatureList::get_String(const char16_t** text) {
    if (!text) return E_INVALIDARG;
    *text = feature_Caption(kind_);
    return S_OK;
}

HRESULT CFeatureList::clone_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return core::guard_Logged([&] {
        auto copy = com::make_object<CFeatureList>(kind_, parent_, listeners_);
        copy->features_ = features_;
        copy->index_All();
        return copy->QueryInterface(iid, out);
    });
}

HRESULT CFeatureList::new_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return core::guard_Logged([&] {
        auto made = com::make_object<CFeatureList>(0, nullptr, com::make_object<CListenerCollection>());
        return made->QueryInterface(iid, out);
    });
}

const char16_t* CFeatureList::get_ClassName() {
    return feature_Caption(kind_);
}

const GUID* CFeatureList::get_ClassId() {
    return &kFeatureListClass;
}

bool CFeatureList::Configure(HWND owner, IUnknown* other, LONG_PTR context) {
    return SUCCEEDED(CCoreModule::get().configure_Object(
        com::iid_of<IFeatureList>, static_cast<IFeatureList*>(this), other, context, owner));
}

HRESULT CFeatureList::get_Parent(IUnknown** out) {
    return get_Parent(reinterpret_cast<IFeatureCatalog**>(out));
}

HRESULT CFeatureList::get_Root(IFamilyTree** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CFeatureList::get_Members(IUnknown** out) {
    return get_Features(reinterpret_cast<IFeatureCollection**>(out));
}

HRESULT CFeatureList::query_Object(REFIID iid, void** out) {
    if (iid != com::iid_of<IFeatureCatalog>) return QueryInterface(iid, out);
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    CFeatureCatalog* catalog = parent_ ? parent_->catalog() : nullptr;
    return catalog ? catalog->QueryInterface(iid, out) : E_NOINTERFACE;
}

HRESULT CFeatureList::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = load_String(kTextFeatureList);
    if (text) *text = feature_Caption(kind_);
    return S_OK;
}

HRESULT CFeatureList::get_Properties(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    InfoRows rows;
    const HRESULT done = core::guard_Logged([&] {
        for (const auto& [tag, feature] : features_)
            add_ObjectInfo(rows, feature.Get());
        return S_OK;
    });
    if (FAILED(done)) return done;
    return make_InfoCollection(com::iid_of<IObjectSequence>, std::move(rows), reinterpret_cast<void**>(out));
}

HRESULT CFeatureList::get_Collection(IUnknown** out) {
    return get_Features(reinterpret_cast<IFeatureCollection**>(out));
}

}  // namespace core
