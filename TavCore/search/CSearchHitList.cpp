/*
 * Finds the persons in a scope that match a search, on request and not when the list is made. A
 * request on a stale list reads the terms from the search object, filters an index with them and
 * gathers the persons of the matching entries; the caller then gets a sorted snapshot of these
 * hits. The first computation also subscribes to the tree, whose change events mark the list stale
 * again. A change of the terms does not, so the search object given should stay as it is.
 */
#include "TavCore/search/CSearchHitList.h"

#include <algorithm>
#include <new>
#include <vector>

#include "TavCommon/connections/COutConnections.h"
#include "TavCommon/connections/CProgressRange.h"
#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/search/index/CIndex.h"
#include "TavCore/search/index/CIndexCache.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IObjectCollection.h"
#include "model/ISearch.h"

namespace {

constexpr UINT kTextHits = 4384;
constexpr UINT kTextSearching = 4387;
// The same value as kFieldAny in CSearch.cpp; the two have to change together.
constexpr LONG kAnyField = 23;

}  // namespace

CSearchHitList::CSearchHitList(core::CFamilyTree* tree, ISearch* search, IUnknown* scope)
    : search_(search), tree_(tree) {
    // The index reads the scope itself: the tree and its lists hand their persons over directly.
    if (scope) scope->QueryInterface(IID_PPV_ARGS(&scope_));
}

CSearchHitList::~CSearchHitList() = default;

HRESULT CSearchHitList::listen_ToTree() {
    if (sinks_ || !tree_) return S_OK;
    try {
        auto sinks = std::make_unique<COutConnections>();
        if (!sinks->Advise(static_cast<IFamilyTree*>(tree_), static_cast<IFeatureEvents*>(&relay_),
                           IID_IFeatureEvents))
            return E_FAIL;
        // Stored only after Advise succeeded, so a failed subscription is tried again by the next
        // computation, and a successful one is made just once.
        sinks_ = std::move(sinks);
        return S_OK;
    } catch (HRESULT hr) {
        return hr;
    }
}

bool CSearchHitList::searches_WholeTree() const {
    // Compares object identity, because the scope may be another interface pointer of the same
    // tree.
    return tree_ && scope_ && com::is_SameObject(scope_.Get(), static_cast<IFamilyTree*>(tree_));
}

// Replaces hits_ and index_ only at the very end, so every failure or cancellation before that
// leaves the previous hits in place.
HRESULT CSearchHitList::compute() {
    HRESULT hr = listen_ToTree();
    if (FAILED(hr)) return hr;
    if (!search_ || !scope_) return E_FAIL;
    const char16_t* text = nullptr;
    LONG field = 0;
    BYTE matchCase = 0;
    if (FAILED(hr = search_->get_Text(&text)) || FAILED(hr = search_->get_Field(&field)) ||
        FAILED(hr = search_->get_MatchCase(&matchCase)))
        return hr;
    if (field == kAnyField) field = core::kIndexSearchKind;
    // The text may stand anywhere in an entry: "ann" becomes "*ann*", and a null or empty text
    // becomes "**".
    std::u16string pattern = u"*";
    pattern += text ? text : u"";
    pattern += u"*";
    // Reported to the tree's progress listeners, which may cancel; the section ends with this step.
    CProgressRange progress(tree_ ? tree_->progress() : nullptr, 1, kTextSearching);
    // All persons of the tree are searched in the index the tree keeps until it changes; any other scope,
    // whose persons may change without the tree, in an index of its own.
    std::shared_ptr<core::CIndex> index;
    if (searches_WholeTree()) index = core::CIndexCache::of(*tree_).index_Of(*tree_, field, &progress);
    // Tested before the index pointer, since a cancelled run without an index would otherwise go
    // on to build one of its own.
    if (progress.IsCanceled()) return E_ABORT;
    if (index) {
        if (!index->filter(pattern.c_str(), matchCase)) return E_INVALIDARG;
    } else {
        index = std::make_shared<core::CIndex>(field);
        // If the index cannot be built for this scope, the pattern is searched in the scope
        // directly. A refused pattern gives E_INVALIDARG, a failed direct search E_FAIL.
        if (index->build(field, scope_.Get(), &progress)) {
            if (!index->filter(pattern.c_str(), matchCase)) return E_INVALIDARG;
        } else if (!index->search(pattern.c_str(), scope_.Get(), matchCase, &progress)) {
            return E_FAIL;
        }
    }
    // A cancelled search hands out no partial hits and stays stale.
    if (progress.IsCanceled()) return E_ABORT;
    // A set, because one person may stand under several matching entries and must count as one
    // hit. The walk starts at -1 and ends at the first negative index.
    PersonHashSet hits;
    for (int i = index->next_Match(-1); i >= 0; i = index->next_Match(i))
        for (core::CPerson* person : index->entry(i).persons)
            hits.insert(person->person_Face());
    hits_.swap(hits);
    index_ = std::move(index);
    return S_OK;
}

HRESULT CSearchHitList::get_Persons(IObjectCollection** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return core::guard_Logged([&] {
        if (stale_) {
            HRESULT hr = compute();
            if (FAILED(hr)) return hr;
            // Reset only after success, so a failed or cancelled computation is repeated by the
            // next request.
            stale_ = 0;
        }
        // A snapshot in person order: a later computation cannot pull the items from under an enumerator.
        std::vector<core::CPerson*> persons;
        persons.reserve(hits_.size());
        for (IPerson* face : hits_)
            if (core::CPerson* person = core::CPerson::from_Face(face)) persons.push_back(person);
        // The hash set has no useful order; sorting by id turns 12, 3, 7 into 3, 7, 12.
        std::sort(persons.begin(), persons.end(),
                  [](const core::CPerson* a, const core::CPerson* b) { return a->id() < b->id(); });
        // Each item holds its own reference, so the persons stay alive as long as the collection
        // does, even after hits_ is replaced.
        std::vector<ComPtr<IUnknown>> items;
        items.reserve(persons.size());
        for (core::CPerson* person : persons)
            items.emplace_back(person->person_Face());
        auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(std::move(items));
        return core::make_Collection(out, holder.Get(), core::HeldItems<IPerson>{holder.Get()});
    });
}

HRESULT CSearchHitList::OnFeatureChanged(LONG_PTR, LONG_PTR, IUnknown*) {
    // Only marks the list, so a burst of changes costs a single computation at the next request.
    stale_ = 1;
    return S_OK;
}

HRESULT CSearchHitList::OnFeaturesReset(IUnknown*) {
    return S_OK;
}

HRESULT CSearchHitList::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    ComPtr<IStringable> stringable;
    // The returned pointer belongs to the search object, which stays alive through search_ after
    // this temporary reference is gone.
    if (search_ && SUCCEEDED(search_->QueryInterface(IID_PPV_ARGS(&stringable))))
        return stringable->get_String(text);
    *text = core::load_String(kTextHits);
    return S_OK;
}

bool CSearchHitList::load_Settings(IProperties*) {
    return false;
}

bool CSearchHitList::save_Settings(IProperties*) {
    return false;
}

bool CSearchHitList::Configure(HWND, IUnknown*, LONG_PTR) {
    return false;
}
