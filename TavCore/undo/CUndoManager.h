// Undo and redo of a family tree's structural edits. It listens to the tree's change notifications, records
// each change as an undo unit and keeps the units on two stacks; changes made while an undo or redo runs are
// not recorded.
#pragma once

#include "TavCore/model/ICollectionSource.h"
#include "TavCore/model/ICommandItems.h"
#include "TavCore/model/IFamilyEvents.h"
#include "TavCore/model/IImageEvents.h"
#include "TavCore/model/IObjectSnapshot.h"
#include "TavCore/model/IOleUndoManager.h"
#include "TavCore/model/IPersonEvents.h"
#include "TavCore/model/IPersonListEvents.h"
#include "TavCore/model/IStructureEvents.h"
#include "TavCore/model/IUndoManager.h"
#include "TavCore/relays/CEventForwarder.h"
#include "TavCore/undo/CUndoStack.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

class CUndoManager;
struct IAdviseList;
struct IFamilyTree;
struct IObjectList;

// The manager's listener faces as the tree holds them: each passes its events to the manager's own face of
// the same interface and does not count references, so the tree never keeps the manager alive.
template <class Listener>
class CUndoListenerFace final : public CEventForwarder<Listener> {
public:
    explicit CUndoListenerFace(CUndoManager* owner);
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    Listener* get_Target() override;

private:
    CUndoManager* owner_;
};

class CUndoManager : public com::ComObject<IUndoManager, IStructureEvents, IPersonEvents, IFamilyEvents,
                                           IPersonListEvents, IImageEvents, IOleUndoManager, IObjectSnapshot,
                                           ICollectionSource, ICommandItems> {
public:
    // Connects to the tree at once.;
    explicit CUndoManager(IFamilyTree* tree);
    ~CUndoManager() override;

    // IUndoManager
    HRESULT get_UndoCount(LONG* count) override;
    HRESULT get_RedoCount(LONG* count) override;
    HRESULT get_UndoList(IObjectSnapshot** out) override;
    HRESULT get_RedoList(IObjectSnapshot** out) override;
    HRESULT undo_To(IUnknown* unit) override;
    HRESULT redo_To(IUnknown* unit) override;
    HRESULT reserved(LONG_PTR first, LONG_PTR second, LONG_PTR third) override;
    HRESULT move_Units(CUndoStack* target, CUndoStack* source, UndoStep step, IUndoAction* unit) override;
    HRESULT run_Move(CUndoStack* target, CUndoStack* source, UndoStep step, IUnknown* unit) override;
    HRESULT add_Unit(IUndoAction* unit) override;
    HRESULT get_UnitList(CUndoStack* stack, IObjectList** out) override;
    HRESULT connect_Tree(IFamilyTree* tree) override;
    HRESULT enum_Units(CUndoStack* stack, IEnumOleUndoUnits** out) override;
    HRESULT get_Description(CUndoStack* stack, BSTR* out) override;

    // IStructureEvents
    HRESULT OnCreatePerson(LONG_PTR person) override;
    HRESULT OnDeletePerson(LONG_PTR person) override;
    HRESULT OnCreateChild(LONG_PTR child, LONG_PTR family) override;
    HRESULT OnDeleteChild(LONG_PTR child, LONG_PTR family) override;
    HRESULT OnCreatePartner(LONG_PTR partner, LONG_PTR person) override;
    HRESULT OnDeletePartner(LONG_PTR partner, LONG_PTR person) override;
    HRESULT OnNewImage(LONG_PTR image, LONG_PTR imageList) override;
    HRESULT OnDeleteImage(LONG_PTR image, LONG_PTR imageList) override;

    // IPersonEvents
    HRESULT OnNewPerson(LONG_PTR person) override;
    HRESULT OnPersonChanged(LONG_PTR value) override;
    HRESULT OnPersonsChanged(LONG_PTR personManager) override;
    HRESULT OnPartnersChanged(LONG_PTR person, LONG_PTR related) override;

    // IFamilyEvents
    HRESULT OnFamilyChanged(LONG_PTR family) override;
    HRESULT OnChildrenChanged(LONG_PTR person, LONG_PTR family) override;

    // IOleUndoManager
    HRESULT Open(IOleParentUndoUnit* unit) override;
    HRESULT Close(IOleParentUndoUnit* unit, BOOL commit) override;
    HRESULT Add(IOleUndoUnit* unit) override;
    HRESULT GetOpenParentState(DWORD* state) override;
    HRESULT DiscardFrom(IOleUndoUnit* unit) override;
    HRESULT UndoTo(IOleUndoUnit* unit) override;
    HRESULT RedoTo(IOleUndoUnit* unit) override;
    HRESULT EnumUndoable(IEnumOleUndoUnits** out) override;
    HRESULT EnumRedoable(IEnumOleUndoUnits** out) override;
    HRESULT GetLastUndoDescription(BSTR* description) override;
    HRESULT GetLastRedoDescription(BSTR* description) override;
    HRESULT Enable(BOOL enable) override;

    // IObjectSnapshot
    HRESULT get_Collection(IObjectList** out) override;
    HRESULT get_Count(LONG* count) override;
    HRESULT get_Item(IUnknown** item, LONG index) override;

    // ICollectionSource
    HRESULT get_Collection(IUnknown** out) override;

    // ICommandItems
    HRESULT get_Items(ICommandItemList** out) override;
    // The face without an interface id that lists the stacks: slot 3 the undo stack, slot 4 the redo stack.
    HRESULT get_UndoUnits(IObjectList** out);
    HRESULT get_RedoUnits(IObjectList** out);

private:
    // newest first
    CUndoStack undo_;
    // the unit undone last first
    CUndoStack redo_;
    // above 0 while an undo or redo runs
    LONG busy_;
    com::ComPtr<IFamilyTree> tree_;
    // the subscriptions on the tree
    com::ComPtr<IAdviseList> sinks_;
    CUndoListenerFace<IPersonEvents> personSink_;
    CUndoListenerFace<IFamilyEvents> familySink_;
    CUndoListenerFace<IPersonListEvents> listSink_;
    CUndoListenerFace<IImageEvents> imageSink_;
    CUndoListenerFace<IStructureEvents> structureSink_;
    // an empty connection-point container; ids the manager does not answer go there
    com::ComPtr<IUnknown> container_;
};
