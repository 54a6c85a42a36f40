// The objects the partner page shows and hands out: the partner rows (pairs of partner and family), the
// children of one family with that family as their selection, and the family items its host reads, whose
// partners are seen from the host's person.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/IFamily.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/ISelection.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

struct IItemCollection;

// The partner rows in display order; each pair holds its partner and its family.
class CPartnerList final : public com::ComObject<IPersonManager> {
public:
    using Pair = std::pair<ComPtr<IPerson>, ComPtr<IFamily>>;
    explicit CPartnerList(std::vector<Pair> pairs) : pairs_(std::move(pairs)) {}

    // The partners in row order.
    HRESULT get_Persons(IObjectCollection** out) override;
    const std::vector<Pair>& pairs() const { return pairs_; }

private:
    std::vector<Pair> pairs_;
};

// The children of a family in display order; its selection is the family, so that commands on the list
// learn which family they concern.
class CChildrenList final : public com::ComObject<IPersonManager, ISelection> {
public:
    CChildrenList(std::vector<ComPtr<IPerson>> children, IFamily* family)
        : children_(std::move(children)), family_(family) {}

    HRESULT get_Persons(IObjectCollection** out) override;
    // IFamily: the family; any other id E_INVALIDARG with a null out.
    HRESULT get_Selected(REFIID iid, void** out) override;
    IFamily* family() const { return family_.Get(); }

private:
    std::vector<ComPtr<IPerson>> children_;
    ComPtr<IFamily> family_;
};

// A family of the page's person as its host sees it: the host's person (the person as the host edits it)
// stands where the page's person stands. Changing the family through the item is not possible.
class CFamilyItem final : public com::ComObject<IFamily, IStringable> {
public:
    // Without a host's person the page's person stands for it.
    CFamilyItem(IFamily* family, IPerson* hostPerson, IPerson* pagePerson);

    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override;
    HRESULT get_Members(IUnknown** out) override { return family_->get_Members(out); }
    HRESULT has_Events() override { return family_->has_Events(); }
    // The male host's person first, else the family's other partner first.
    HRESULT get_Partners(IPerson** first, IPerson** second) override;
    HRESULT get_Partner(IPerson* person, IPerson** out) override;
    HRESULT has_Children() override { return family_->has_Children(); }
    HRESULT get_Children(IObjectCollection** out) override { return family_->get_Children(out); }
    HRESULT get_Events(IUnknown** out) override { return family_->get_Events(out); }
    HRESULT get_Event(const char16_t* tag, IUnknown** out) override { return family_->get_Event(tag, out); }
    HRESULT new_Child(LONG, IPerson** out) override;
    HRESULT add_Child(IPerson*) override { return E_NOTIMPL; }
    HRESULT del_Child(IPerson*) override { return E_NOTIMPL; }
    HRESULT replace_Partner(IPerson*, IPerson*) override { return E_NOTIMPL; }

    // "first × second"; valid until the next call on the item.
    HRESULT get_String(const char16_t** text) override;

private:
    ComPtr<IFamily> family_;
    ComPtr<IPerson> host_;
    ComPtr<IPerson> page_;
    std::u16string caption_;
};

// The families of the page's person as family items, in the person's order, as a read-only collection.
HRESULT make_FamilyItems(IPerson* pagePerson, IPerson* hostPerson, IItemCollection** out);
