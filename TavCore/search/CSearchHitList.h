// The persons one search run found, computed again whenever the tree reports a change.
#pragma once

#include <memory>

#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/IFeatureEvents.h"
#include "TavCore/model/IPersonManager.h"
#include "TavCore/notify/RelayFaces.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

class CFamilyTree;
class CIndex;
struct IAdviseList;
struct ISearch;
struct PersonHashSet;

class CSearchHitList : public com::ComObject<IPersonManager, IFeatureEvents, IStringable, IConfigurable> {
public:
    CSearchHitList(CFamilyTree* tree, ISearch* search, IUnknown* scope);
    ~CSearchHitList() override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

private:
    // its own copy of the search
    com::ComPtr<ISearch> search_;
    // the entries of the scope's persons
    std::unique_ptr<CIndex> index_;
    // a mirror list over the scope
    com::ComPtr<IPersonManager> scopeList_;
    std::unique_ptr<PersonHashSet> hits_;
    CFamilyTree* tree_;
    // 1: the hits are computed again before they are handed out
    BYTE stale_;
    // made on the first computation
    com::ComPtr<IAdviseList> sinks_;
    // passes the tree's feature events to this list
    std::unique_ptr<core::CFeatureRelay<IFeatureEvents, core::CEventForwarder>> relay_;
};
