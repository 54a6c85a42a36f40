// Undo and redo of a family tree's structural edits. It listens to the tree's change notifications, records
// each change as an undo unit and keeps the units on two stacks; changes made while an undo or redo runs are
// not recorded.
#pragma once

#include <memory>
#include <vector>

#include "TavCore/editing/undo/CUndoStack.h"
#include "TavCore/foundation/notify/RelayFaces.h"
#include "model/ICollectionSource.h"
#include "model/ICommandItems.h"
#include "model/IFamilyEvents.h"
#include "model/IImageEvents.h"
#include "model/IObjectSnapshot.h"
#include "model/IOleUndoManager.h"
#include "model/IPersonEvents.h"
#include "model/IPersonListEvents.h"
#include "model/IStructureEvents.h"
#include "model/IUndoManager.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

class COutConnections;
struct IFamilyTree;
struct IObjectList;

class CUndoManager : public com::ComObject<IUndoManager, IStructureEvents, IPersonEvents, IFamilyEvents,
                                           IPersonListEvents, IImageEvents, IOleUndoManager, IObjectSnapshot,
                                           ICollectionSource, ICommandItems> {
public:
    // Connects to the tree at once.
    explicit CUndoManager(IFamilyTree* tree);
    ~CUndoManager() override;

    // IUndoManager
    HRESULT get_UndoCount(LONG* count) override;
    HRESULT get_RedoCount(LONG* count) override;
    HRESULT get_UndoList(IObjectSnapshot** out) override;
    HRESULT get_RedoList(IObjectSnapshot** out) override;
    HRESULT undo_To(IUnknown* unit) override;
    // A unit's own command: undoes back to it while it is on the undo stack, redoes up to it while it is on
    // the redo stack; E_INVALIDARG on neither.
    HRESULT run_To(IUnknown* unit);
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
    HRESULT OnCreatePerson(IUnknown* person) override;
    HRESULT OnDeletePerson(IUnknown* person) override;
    HRESULT OnCreateChild(IUnknown* child, IUnknown* family) override;
    HRESULT OnDeleteChild(IUnknown* child, IUnknown* family) override;
    HRESULT OnCreatePartner(IUnknown* partner, IUnknown* person) override;
    HRESULT OnDeletePartner(IUnknown* partner, IUnknown* person) override;
    HRESULT OnNewImage(IUnknown* image, IUnknown* list) override;
    HRESULT OnDeleteImage(IUnknown* image, IUnknown* list) override;

    // IPersonEvents
    HRESULT OnNewPerson(IUnknown* person) override;
    HRESULT OnPersonChanged(LONG_PTR value) override;
    HRESULT OnPersonsChanged(IUnknown* list) override;
    HRESULT OnPartnerReplaced(LONG_PTR remaining, LONG_PTR partner) override;

    // IFamilyEvents
    HRESULT OnFamilyChanged(IUnknown* family) override;
    HRESULT OnChildrenChanged(IUnknown* child, IUnknown* family) override;

    // IPersonListEvents, IImageEvents: heard, not recorded
    HRESULT OnPersonListChanged(IUnknown* list) override;
    HRESULT OnObjectChanged(IUnknown* object, LONG_PTR value) override;
    HRESULT OnObjectReleased(IUnknown* object) override;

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

    // A dialog's changes: those recorded after the first `kept` units of the undo stack.
    size_t undo_Size() const { return undo_.size(); }
    // Takes them off the undo stack without running them, oldest first, for one unit that holds them all.
    std::vector<com::ComPtr<IUndoAction>> take_Newer(size_t kept);
    // Undoes them and drops them, so that no redo brings back what a cancelled dialog changed.
    HRESULT drop_Newer(size_t kept);
    // The unit a redo would redo first; null for none.
    IUndoAction* redo_Front() const { return redo_.front(); }
    // Drops the redo units above `front` (all of them when `front` is no longer there): what a dialog undid
    // itself, such as a new person it did not keep.
    void drop_RedoAbove(IUndoAction* front);

protected:
    IUnknown* get_Inner() const override { return container_.Get(); }

private:
    // Records a unit of the kind over the event's objects.
    template <class Unit>
    HRESULT record(IUnknown* object, IUnknown* other, BYTE reverse);
    // A person made: one unit, though the tree reports the person twice (OnNewPerson and OnCreatePerson).
    HRESULT record_NewPerson(IUnknown* person);
    // Whether the unit is on the stack (compared as objects).
    static bool holds(const CUndoStack& stack, IUnknown* unit);

    // newest first
    CUndoStack undo_;
    // the unit undone last first
    CUndoStack redo_;
    // above 0 while an undo or redo runs
    LONG busy_ = 0;
    com::ComPtr<IFamilyTree> tree_;
    // the subscriptions on the tree
    std::unique_ptr<COutConnections> sinks_;
    // Listener faces for the tree: not counted, each passes its events to the manager's own face.
    core::CPersonRelay<IPersonEvents, core::CEventForwarder> personSink_;
    core::CFamilyRelay<IFamilyEvents, core::CEventForwarder> familySink_;
    core::CPersonListRelay<IPersonListEvents, core::CEventForwarder> listSink_;
    core::CImageRelay<IImageEvents, core::CEventForwarder> imageSink_;
    core::CStructureRelay<IStructureEvents, core::CEventForwarder> structureSink_;
    // an empty connection-point container; ids the manager does not answer go there
    com::ComPtr<IUnknown> container_;
};

// A new manager connected to the tree (which may be null), with one reference; E_INVALIDARG and a null out
// when it cannot be made.
HRESULT create_UndoManager(IFamilyTree* tree, IUndoManager** out);
// The tree's one shared manager, with a reference: the one that lives, else a new one. Every holder sees the
// same undo and redo steps. E_INVALIDARG for a null tree or out.
HRESULT share_UndoManager(IFamilyTree* tree, IUndoManager** out);
