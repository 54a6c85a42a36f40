// The base of the person lists: a family without partners whose children are the list's root persons. A list
// keeps itself current by listening to its source's change events and tells its own listeners when its
// content may have changed; it is saved through the settings store and made again from its class id.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "TavCommon/connections/CInConnections.h"
#include "TavCommon/connections/COutConnections.h"
#include "TavCore/foundation/notify/RelayFaces.h"
#include "TavCore/tree/persons/CFamily.h"
#include "model/IAttachments.h"
#include "model/IClassInfo.h"
#include "model/IConfigurable.h"
#include "model/IExport.h"
#include "model/IPersonManager.h"
#include "platform/com/ComExtension.h"
#include "platform/com/ComPtr.h"

namespace core {

// The family part answers IPersonManager with its children; a list answers it with its own persons.
class CFamilyRoot : public com::ComExtension<CFamily, IPersonManager, IConfigurable, IExport, IClassInfo,
                                             IAttachments, IPersonListEvents, IPersonEvents, IFamilyEvents>,
                    private com::IRelayHost {
public:
    // Called for each root person; false stops the walk.
    using RootVisit = bool (*)(void* context, CPerson* person, void* data);

    // The list subscribes to the tree's person manager at once; no reference is taken on the tree.
    explicit CFamilyRoot(CFamilyTree* tree);
    ~CFamilyRoot() override;

    // Each root person under the traversal lock; true for a null callback.
    virtual bool for_EachRoot(void* context, RootVisit visit, void* data);
    // The person walk from every root person, each under the traversal lock, so every person is visited at
    // most once per root; stops at the first false.
    virtual bool traverse_Roots(LONG depth, FamilyVisit family, PersonVisit person, void* data);
    virtual void recompute();
    // The persons of the list; false when it cannot fill the vector.
    virtual bool get_PersonVector(CPtrVector<CPerson>& persons);
    // Hands the tree's IPersonManager to the list's own OnPersonListChanged.
    virtual HRESULT notify_Changed();
    // OnPersonListChanged with the list's own IPersonManager to the list's listeners.
    virtual HRESULT fire_Changed();
    // Null drops the subscription; otherwise subscribes to the new source instead.
    virtual HRESULT set_Source(IPersonManager* source);
    virtual HRESULT attach_Tree();
    // Subscribes for IPersonListEvents, IPersonEvents and IFamilyEvents, in this order.
    virtual HRESULT advise(IPersonManager* source);
    // S_OK when any of the null-terminated persons is in the list, else S_FALSE.
    virtual HRESULT contains_Any(IPerson* const* persons);
    virtual HRESULT build_Lookup();
    virtual void drop_Lookup();

    CFamilyTree* tree() const { return tree_; }

    // IUnknown of every face: counted, unlike a family of the tree, and without its extension record;
    // the first face is the identity. Written out here because the list undoes what its base class (an
    // uncounted family) answers, which no object template expresses.
    HRESULT QueryInterface(REFIID iid, void** out) override { return Lean::QueryInterface(iid, out); }
    ULONG AddRef() override { return Lean::AddRef(); }
    ULONG Release() override { return Lean::Release(); }

    // IStringable: the class name.
    HRESULT get_String(const char16_t** text) override;
    // IParentLink: the tree; the list's persons as its members.
    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override;
    HRESULT get_Members(IUnknown** out) override;

    // IPersonManager
    HRESULT get_Persons(IObjectCollection** out) override;

    // IConfigurable: nothing to store in the base.
    bool load_Settings(IProperties* store) override { return true; }
    bool save_Settings(IProperties* store) override { return true; }
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override { return true; }

    // IExport: the tree's export with the list as the selection.
    HRESULT Export(const char16_t* path, LONG_PTR context, HWND owner) override;
    // IAttachments: the attachment list comes with the attachments.
    HRESULT get_Attachments(IUnknown** out) override;
    // IClassInfo
    const char16_t* get_ClassName() override;
    const GUID* get_ClassId() override = 0;

    // IPersonListEvents: a change of the source's persons recomputes the list and tells its listeners.
    HRESULT OnPersonListChanged(IUnknown* list) override;
    // IPersonEvents
    HRESULT OnNewPerson(IUnknown* person) override;
    HRESULT OnPersonChanged(LONG_PTR value) override;
    HRESULT OnPersonsChanged(IUnknown* list) override;
    HRESULT OnPartnerReplaced(LONG_PTR remaining, LONG_PTR partner) override;
    // IFamilyEvents
    HRESULT OnFamilyChanged(IUnknown* family) override;
    HRESULT OnChildrenChanged(IUnknown* child, IUnknown* family) override;

protected:
    // The name shown for the list (formatted where it names a person).
    virtual std::u16string class_Name() = 0;
    // The source whose change events count: the tree's person manager.
    virtual IUnknown* source_Manager();
    // A person's display text; "???" when the tree has no person with the id, empty without a tree.
    std::u16string person_Text(LONG id) const;

    // The owning tree; null for a list made without one.
    CFamilyTree* tree_;

    // A list has none of a family's tear-offs; the ids of no face go to its connection container.
    HRESULT query_TearOff(REFIID iid, void** out) override { return E_NOINTERFACE; }
    IUnknown* get_Inner() const override { return connections_.GetUnknown(); }

private:
    IConnectionPointContainer* get_RelayContainer() override { return connections_.GetContainer(); }
    IUnknown* get_RelayIdentity() override { return static_cast<IStringable*>(this); }

    // The list's persons by id, built on first need.
    std::unique_ptr<std::map<LONG, IPerson*>> lookup_;
    // The subscriptions to the source, replaced with the source.
    std::unique_ptr<COutConnections> subscription_;
    // The faces the source calls: they pass each event to this list's handlers and count no references.
    CPersonListRelay<IPersonListEvents, CEventForwarder> listSink_{this};
    CPersonRelay<IPersonEvents, CEventForwarder> personSink_{this};
    CFamilyRelay<IFamilyEvents, CEventForwarder> familySink_{this};
    // The faces through which the list tells its own listeners (the family face has no id to be asked by).
    CInConnections connections_;
    CPersonListRelay<IPersonListNotify> listNotify_{this};
    CPersonRelay<IPersonNotify> personNotify_{this};
    CFamilyRelay<IFamilyNotify> familyNotify_{this};
    std::u16string name_;
};

// The list of a class id for a tree, without a reference yet; null for a null tree or an unknown class id.
CFamilyRoot* create_PersonList(REFCLSID clsid, CFamilyTree* tree);

}  // namespace core
