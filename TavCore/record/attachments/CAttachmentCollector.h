// Gathers the attachments of the objects added to it: attachment sources, single attachments and objects
// whose information properties lead further. The result is rebuilt after each addition.
#pragma once

#include <vector>

#include "model/IAttachment.h"
#include "model/IAttachments.h"
#include "model/IConfigurable.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

class CAttachmentSet;
struct IObjectInfo;

class CAttachmentCollector final : public com::ComObject<IAttachments, IConfigurable> {
public:
    CAttachmentCollector();
    ~CAttachmentCollector() override;

    // E_FAIL for a null object or one that answers none of the attachment sources, the attachment and the
    // information interface. No duplicate check.
    HRESULT add(IUnknown* object);
    // Adds every property object of the information.
    HRESULT add_Properties(IObjectInfo* info);

    // The sources' attachments in the order added, then the single attachments. A list handed out is a
    // snapshot: later additions do not change it.
    HRESULT get_Attachments(IUnknown** out) override;

    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

private:
    HRESULT add_Object(IUnknown* object, std::vector<IUnknown*>& path);
    HRESULT add_PropertiesOf(IObjectInfo* info, std::vector<IUnknown*>& path);

    std::vector<com::ComPtr<IAttachment>> result_;
    std::vector<com::ComPtr<IAttachment>> attachments_;
    std::vector<com::ComPtr<IAttachments>> sources_;
};

HRESULT create_AttachmentCollector(CAttachmentCollector** out);

// Fills the set with the attachments of every person and family of the object, below them their events,
// notes, sources and picture lists, in the order visited.
void gather_TreeAttachments(CAttachmentSet* set, IUnknown* object);
