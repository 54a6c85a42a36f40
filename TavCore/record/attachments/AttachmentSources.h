// Small attachment sources: a set of attachments, the union of two sources, a list of file paths and the
// attachments of another source re-issued as plain links. Each hands its attachments out as a read-only
// attachment list.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "TavCore/foundation/tearoffs/TearOffFaces.h"
#include "TavCore/record/attachments/AttachmentLists.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IAttachments.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/storages.h"

class CAttachmentSet final : public com::ComObject<IAttachments> {
public:
    CAttachmentSet();
    // A copy of the other set's attachments.
    explicit CAttachmentSet(const CAttachmentSet& other);
    ~CAttachmentSet() override;

    // A list over the set itself: later additions show in it.
    HRESULT get_Attachments(IUnknown** out) override;
    // Appends the object's attachment, when it is one; no duplicate check.
    HRESULT add(IUnknown* object);

private:
    std::list<com::ComPtr<IAttachment>> attachments_;
};

class CJoinedAttachments final : public com::ComObject<IAttachments> {
public:
    CJoinedAttachments(IAttachments* first, IAttachments* second);
    ~CJoinedAttachments() override;

    // The first source's attachments, then the second's, as the two lists stand now.
    HRESULT get_Attachments(IUnknown** out) override;

private:
    com::ComPtr<IAttachments> first_;
    com::ComPtr<IAttachments> second_;
};

// Each path is handed out as a new titled link attachment; the paths can be reordered.
class CPathAttachments final : public com::ComObject<IAttachments>, public OrderedListFace {
public:
    CPathAttachments(std::vector<std::u16string> paths, IUriResolver* resolver);
    ~CPathAttachments() override;

    HRESULT get_Attachments(IUnknown** out) override;

    // Items are found by their file link's path, ignoring case.
    HRESULT move_Up(IUnknown* item) override;
    HRESULT move_Down(IUnknown* item) override;
    // Moves the item just before `before` when that lies ahead of it; else leaves the order.
    HRESULT move_Before(IUnknown* before, IUnknown* item) override;
    // Removes every equal path; E_FAIL when none was there.
    HRESULT remove_Item(IUnknown* item) override;

    const std::vector<std::u16string>& paths() const { return paths_; }

protected:
    // IOrderedList is a new tear-off.
    HRESULT query_TearOff(REFIID iid, void** out) override;

private:
    // The position of the item's path, or -1.
    int position_Of(IUnknown* item) const;

    std::vector<std::u16string> paths_;
    // Kept for the lists handed out; the paths are handed out as stored.
    com::ComPtr<IUriResolver> resolver_;
};

// The source's attachments, each re-issued as a titled link over its path.
class CRelinkedAttachments final : public com::ComObject<IAttachments> {
public:
    CRelinkedAttachments(IAttachments* source, IUriResolver* resolver);
    ~CRelinkedAttachments() override;

    HRESULT get_Attachments(IUnknown** out) override;

private:
    com::ComPtr<IAttachments> source_;
    com::ComPtr<IUriResolver> resolver_;
};

HRESULT create_AttachmentSet(IAttachments** out, IUnknown* object);
HRESULT create_JoinedAttachments(IAttachments** out, IAttachments* first, IAttachments* second);
HRESULT create_PathAttachments(IAttachments** out, const std::vector<std::u16string>& paths,
                               IUriResolver* resolver);
// The same with a standard resolver for the base folder; its failure is returned.
HRESULT create_PathAttachments(IAttachments** out, const std::vector<std::u16string>& paths,
                               const char16_t* base);
HRESULT create_RelinkedAttachments(IAttachments** out, IAttachments* source, IUriResolver* resolver);
HRESULT create_RelinkedAttachments(IAttachments** out, IAttachments* source, const char16_t* base);
