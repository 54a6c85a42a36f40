// A numbered source with its ordered citations; a nested source inherits the citations of its parent.
#pragma once

#include <list>
#include <memory>

#include "TavCore/foundation/tearoffs/TearOffFaces.h"
#include "TavCore/record/values/CKeptLines.h"
#include "model/ICitation.h"
#include "model/ICitationList.h"
#include "model/IFamilyTree.h"
#include "model/ISource.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CSource : public com::ComObject<ISource, IStringable>, public OrderedListFace {
public:
    // The owner is the tree whose source register holds the source; it is not counted.
    CSource(IUnknown* owner, LONG number);
    ~CSource() override;

    // ISource
    HRESULT get_Id(LONG* number) override;
    HRESULT get_Publication(IPublication** publication) override;
    HRESULT get_Citation(LONG kind, ICitation** citation) override;
    HRESULT get_or_create_Citation(LONG kind, ICitation** citation) override;
    HRESULT add_Citation(ICitation* citation) override;
    HRESULT new_Citation(LONG kind, ICitation** citation) override;
    HRESULT remove_Citation(ICitation* citation) override;
    HRESULT get_Citations(ICitationList** citations) override;
    HRESULT get_AllCitations(ICitationList** citations) override;
    HRESULT get_ParentSource(ISource** parent) override;
    HRESULT set_ParentSource(ISource* parent) override;

    // IStringable: the number and the start of each citation's text.
    HRESULT get_String(const char16_t** text) override;

    // The owner's identity, and the owner as a tree with one reference.
    HRESULT get_OwnerIdentity(IUnknown** owner);
    HRESULT get_Root(IFamilyTree** tree);
    HRESULT get_Caption(const char16_t** kind, const char16_t** text);
    HRESULT get_Properties(IUnknown** properties);
    // Makes a citation of the kind without adding it to the list.
    HRESULT create_Citation(LONG kind, ICitation** citation);
    // E_FAIL when the candidate is this source or one of its parents.
    HRESULT is_ValidParent(ISource* candidate);
    // The lines of a file kept with the source record for the save.
    CKeptLines& kept_Lines() { return kept_; }
    const CKeptLines& kept_Lines() const { return kept_; }

    // The ordered-list table of the IOrderedList tear-off; citations are told apart by pointer.
    HRESULT move_Up(IUnknown* item) override;
    HRESULT move_Down(IUnknown* item) override;
    HRESULT move_Before(IUnknown* before, IUnknown* item) override;
    HRESULT remove_Item(IUnknown* item) override;

protected:
    // The faces, then IText, IConfigurable, IObjectFactory, IObjectInfo, IParentLink, IOrderedList and
    // IAttachments as new tear-offs at each request.
    HRESULT query_TearOff(REFIID iid, void** out) override;

private:
    using Citations = std::list<ComPtr<ICitation>>;
    Citations::iterator find(IUnknown* item);
    // Calls visit with this source and each of its parents in turn, each number once, until visit answers
    // false: a cycle of parents read from a file ends.
    template <class Visit>
    void walk_Parents(Visit visit);

    LONG number_;
    Citations citations_;
    CKeptLines kept_;
    // The parent, without a reference: the weak link expires when the parent goes, so a parent that its
    // owners let go is never reached.
    std::weak_ptr<ISource> parent_;
    // Expires when this source goes; what its children hold.
    std::shared_ptr<ISource> alive_{static_cast<ISource*>(this), [](ISource*) {}};
    // not counted
    IUnknown* owner_;
};

// A new source with one reference; null and E_INVALIDARG when it cannot be made.
HRESULT new_SourceObject(IUnknown* owner, LONG number, ISource** out);
