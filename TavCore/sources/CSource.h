// A numbered source with its ordered citations; a nested source inherits the citations of its parent.
#pragma once

#include <list>

#include "TavCore/model/ICitation.h"
#include "TavCore/model/ISource.h"
#include "TavCore/values/TearOffFaces.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CSource : public ISource, public IStringable, public OrderedListFace {
public:
    virtual ~CSource();
    virtual HRESULT collect_Citations(std::list<com::ComPtr<ICitation>>* citations);
    virtual HRESULT get_OwnerIdentity(IUnknown** owner);
    virtual HRESULT get_Caption(const char16_t** kind, const char16_t** text);
    virtual HRESULT query_Object(REFIID iid, void** object);
    virtual HRESULT get_Properties(void** properties);
    virtual HRESULT get_Owner(IUnknown** owner);
    virtual HRESULT get_Children(ICitationList** citations);
    virtual HRESULT get_Attachments(void** attachments);
    // Makes a citation of the kind without adding it to the list.
    virtual HRESULT create_Citation(LONG kind, ICitation** citation);
    // E_FAIL when the candidate is this source or one of its parents.
    virtual HRESULT is_ValidParent(ISource* candidate);

    LONG refs_ = 0;
    LONG number_ = 0;
    std::list<com::ComPtr<ICitation>> citations_;
    // Not counted: the owner of both keeps them alive.
    ISource* parent_ = nullptr;
    IUnknown* owner_ = nullptr;
};
