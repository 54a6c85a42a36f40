// The persons one search run found, computed again whenever the tree reports a change.
#pragma once

#include <memory>

#include "TavCore/foundation/notify/RelayFaces.h"
#include "TavCore/people/sets/PersonHashSet.h"
#include "model/IConfigurable.h"
#include "model/IFeatureEvents.h"
#include "model/IPersonManager.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

class COutConnections;
struct ISearch;

namespace core {
class CFamilyTree;
class CIndex;
}  // namespace core

class CSearchHitList : public com::ComObject<IPersonManager, IFeatureEvents, IStringable, IConfigurable> {
public:
    // The tree may be null: the scope's own persons are searched then, and no change is heard of.
    CSearchHitList(core::CFamilyTree* tree, ISearch* search, IUnknown* scope);
    ~CSearchHitList() override;

    // IPersonManager: the hits, computed first when they are stale; a failure leaves them stale.
    HRESULT get_Persons(IObjectCollection** out) override;

    // IFeatureEvents: any change marks the hits stale.
    HRESULT OnFeatureChanged(LONG_PTR first, LONG_PTR second, IUnknown* source) override;
    HRESULT OnFeaturesReset(IUnknown* source) override;

    // IStringable: the search's text.
    HRESULT get_String(const char16_t** text) override;

    // IConfigurable: nothing to do; each answers 0.
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

private:
    HRESULT compute();
    HRESULT listen_ToTree();
    // Whether the scope is the tree itself.
    bool searches_WholeTree() const;

    // its own copy of the search
    com::ComPtr<ISearch> search_;
    // the entries of the scope's persons: the tree's kept index when the scope is the whole tree, else
    // made again for each computation
    std::shared_ptr<core::CIndex> index_;
    // the scope's persons, read afresh by each computation's index
    com::ComPtr<IPersonManager> scope_;
    PersonHashSet hits_;
    core::CFamilyTree* tree_;
    // 1: the hits are computed again before they are handed out
    BYTE stale_ = 1;
    // passes the tree's feature events to this list
    core::CFeatureRelay<IFeatureEvents, core::CEventForwarder> relay_{static_cast<IFeatureEvents*>(this)};
    // made on the first computation; goes before the relay it connected
    std::unique_ptr<COutConnections> sinks_;
};
