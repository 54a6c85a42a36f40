// The base of the person lists: a family without partners whose children are the list's root persons. A list
// keeps itself current by listening to its source's change events and tells its own listeners when its
// content may have changed; it is saved through the settings store and made again from its class id.
#pragma once

#include <map>
#include <memory>

#include "TavCore/families/CFamily.h"
#include "TavCore/model/IClassInfo.h"
#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/IExport.h"
#include "TavCore/model/IFamilyEvents.h"
#include "TavCore/model/IPersonEvents.h"
#include "TavCore/model/IPersonListEvents.h"
#include "TavCore/model/IPersonListNotify.h"
#include "TavCore/model/IPersonNotify.h"
#include "platform/com/ComPtr.h"

class CFamilyTree;
class CPerson;
class CPtrVector;
struct IAdviseList;
struct IPerson;
struct IPersonManager;

class CFamilyRoot : public CFamily,
                    public IConfigurable,
                    public IExport,
                    public IClassInfo,
                    public IPersonListEvents,
                    public IPersonEvents,
                    public IFamilyEvents,
                    public IPersonListNotify,
                    public IPersonNotify {
public:
    // Called for each root person; false stops the walk.
    using RootVisit = bool (*)(void* context, CPerson* person, void* data);
    using PersonVisit = bool (*)(LONG level, CPerson* person, void* data);
    using FamilyVisit = bool (*)(LONG level, CFamily* family, void* data);

    explicit CFamilyRoot(CFamilyTree* tree);
    ~CFamilyRoot() override;

    // Each root person under the traversal lock; true for a null callback.
    virtual bool for_EachRoot(void* context, RootVisit visit, void* data);
    // The person traversal from every root person, each under the traversal lock.
    virtual bool traverse_Roots(LONG depth, FamilyVisit family, PersonVisit person, void* data);
    virtual void recompute();
    // The persons of the list; false when it cannot fill the vector.
    virtual bool get_PersonVector(CPtrVector& persons);
    // Hands the tree's IPersonManager to the list's own OnPersonListChanged.
    virtual HRESULT notify_Changed();
    virtual HRESULT notify_Changed(LONG_PTR a, LONG_PTR b);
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
    // E_NOTIMPL.
    virtual HRESULT reserved();

    // IFamilyEvents
    HRESULT OnFamilyChanged(LONG_PTR family) override;
    HRESULT OnChildrenChanged(LONG_PTR person, LONG_PTR family) override;

    // IPersonEvents
    HRESULT OnNewPerson(LONG_PTR person) override;
    HRESULT OnPersonChanged(LONG_PTR value) override;
    HRESULT OnPersonsChanged(LONG_PTR personManager) override;
    HRESULT OnPartnersChanged(LONG_PTR person, LONG_PTR related) override;

protected:
    // The list's subscriptions pass through this sink, which counts no references.
    class CListSink;

    // The owning tree; null for a list made without one.
    CFamilyTree* tree_;
    ULONG refs_;
    // The list's persons by id, built on first need.
    std::unique_ptr<std::map<LONG, IPerson*>> lookup_;
    com::ComPtr<IAdviseList> subscription_;
    std::unique_ptr<CListSink> sink_;
    // The list's own connection points.
    com::ComPtr<IUnknown> container_;
};

// The list of a class id for a tree, or null.
CFamilyRoot* create_PersonList(REFCLSID clsid, CFamilyTree* tree);
