// Visits every attachment of a family tree, and the gatherer that collects every object of an information
// tree that answers one interface, each once.
#pragma once

#include <set>
#include <vector>

#include "TavCore/model/IAttachmentWalk.h"
#include "TavCore/model/IAttachments.h"
#include "TavCore/model/IImageManager.h"
#include "TavCore/model/IItemSet.h"
#include "TavCore/model/IObjectProvider.h"
#include "TavCore/model/IPersonManager.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

struct IAttachment;
struct IObjectInfo;
struct IObjectList;

class CAttachmentWalk : public IAttachmentWalk, public IObjectProvider {
public:
    virtual ~CAttachmentWalk();
    // A derived walk does its work here; the base answers S_OK.
    virtual HRESULT visit_Attachment(IAttachment* attachment);

    LONG refs_ = 0;
    com::ComPtr<IUnknown> tree_;
};

class CObjectGatherer : public IAttachments,
                        public IPersonManager,
                        public IItemSet,
                        public IImageManager,
                        public IObjectProvider {
public:
    virtual ~CObjectGatherer();
    virtual HRESULT add_Matches(std::vector<IUnknown*>* matches, IObjectInfo* info);
    virtual HRESULT gather_Objects(IObjectList** objects);

    LONG refs_ = 0;
    IID target_;
    com::ComPtr<IObjectProvider> source_;
    // The pointers obtained for the target interface.
    std::set<IUnknown*> visited_;
};

HRESULT create_Gatherer(IObjectProvider** out, REFIID iid, IUnknown* source);
