// Visits every attachment of a family tree, and the gatherer that collects every object of an information
// tree that answers one interface, each once.
#pragma once

#include <set>
#include <vector>

#include "model/IAttachmentWalk.h"
#include "model/IAttachments.h"
#include "model/IFamilyManager.h"
#include "model/IImageManager.h"
#include "model/IObjectProvider.h"
#include "model/IPersonManager.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IObjectInfo.h"
#include "platform/win/types.h"

struct IAttachment;
struct IObjectList;

class CAttachmentWalk : public com::ComObject<IAttachmentWalk, IObjectProvider> {
public:
    explicit CAttachmentWalk(IUnknown* tree) : tree_(tree) {}

    // Gathers the attachments below the tree's persons and families and visits each once.
    HRESULT walk_Attachments() override;
    // A derived walk does its work here; the base answers S_OK.
    virtual HRESULT visit_Attachment(IAttachment* attachment);

    // The tree's persons followed by its families.
    HRESULT get_Objects(IObjectList** out) override;

private:
    com::ComPtr<IUnknown> tree_;
};

class CObjectGatherer final
    : public com::ComObject<IAttachments, IPersonManager, IFamilyManager, IImageManager, IObjectProvider> {
public:
    CObjectGatherer(REFIID target, IObjectProvider* source) : target_(target), source_(source) {}

    // The typed views gather afresh and keep the matches that answer the view's interface.
    HRESULT get_Attachments(IUnknown** out) override;
    HRESULT get_Persons(IObjectCollection** out) override;
    HRESULT get_Families(IItemCollection** out) override;
    HRESULT get_Images(IDisplayImageList** out) override;

    HRESULT is_Empty() override { return E_FAIL; }
    HRESULT has_Images() override { return E_FAIL; }
    HRESULT rotate_Down(ULONG) override { return E_NOTIMPL; }
    HRESULT rotate_Up(ULONG) override { return E_NOTIMPL; }
    HRESULT add_Image(const char16_t*, IAttachment**) override { return E_NOTIMPL; }
    HRESULT add_Link(IUnknown*, IAttachment**) override { return E_NOTIMPL; }
    HRESULT remove_At(LONG) override { return E_NOTIMPL; }
    HRESULT remove_Image(IUnknown*) override { return E_NOTIMPL; }
    HRESULT clear() override { return E_NOTIMPL; }

    // Every gathered object, each once, in the order first met.
    HRESULT get_Objects(IObjectList** out) override;

    // Collects the object when it answers the target and was not met before, then its children; a matched
    // object met again is not descended into.
    HRESULT add_Matches(std::vector<com::ComPtr<IUnknown>>* matches, IObjectInfo* info);
    HRESULT gather_Objects(IObjectList** objects);

private:
    // The gathered objects that answer Item, as a new collection of the view's kind.
    template <class Item, class Collection>
    HRESULT typed_View(Collection** out);

    IID target_;
    com::ComPtr<IObjectProvider> source_;
    // The pointers obtained for the target interface.
    std::set<IUnknown*> visited_;
};

// A new gatherer; out receives its object provider. E_INVALIDARG when it cannot be made.
HRESULT create_Gatherer(IObjectProvider** out, REFIID iid, IObjectProvider* source);
HRESULT create_AttachmentWalk(IUnknown** out, IUnknown* tree);
