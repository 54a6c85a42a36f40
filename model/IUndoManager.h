// Undo and redo of the structural edits of a family tree: two stacks of recorded changes, newest first.
#pragma once

#include "model/UndoStep.h"
#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

class CUndoStack;
struct IEnumOleUndoUnits;
struct IFamilyTree;
struct IObjectList;
struct IObjectSnapshot;
struct IUndoAction;

struct IUndoManager : IUnknown {
    TAV_INTERFACE(IUndoManager, IUnknown, "91AE9416-F2BD-4CF5-8053-82A5319FAF75")
    virtual HRESULT get_UndoCount(LONG* count) = 0;
    virtual HRESULT get_RedoCount(LONG* count) = 0;
    virtual HRESULT get_UndoList(IObjectSnapshot** out) = 0;
    virtual HRESULT get_RedoList(IObjectSnapshot** out) = 0;
    // Undoes every unit from the newest back to the given one; null: the newest only.
    virtual HRESULT undo_To(IUnknown* unit) = 0;
    virtual HRESULT redo_To(IUnknown* unit) = 0;

protected:
    // Deleting destructor: the object frees itself on its last Release.
    virtual ~IUndoManager() = default;

public:
    // E_NOTIMPL.
    virtual HRESULT reserved(LONG_PTR first, LONG_PTR second, LONG_PTR third) = 0;
    // Moves units from source to target, applying the step to each, up to and including the unit.
    [[nodiscard]] virtual HRESULT move_Units(CUndoStack* target, CUndoStack* source, UndoStep step,
                                             IUndoAction* unit) = 0;
    // move_Units with the source's newest unit when none is given; guards against recording meanwhile.
    virtual HRESULT run_Move(CUndoStack* target, CUndoStack* source, UndoStep step, IUnknown* unit) = 0;
    // Records a new unit and empties the redo stack; ignored while a move runs.
    [[nodiscard]] virtual HRESULT add_Unit(IUndoAction* unit) = 0;
    // The stack as a list, newest first.
    virtual HRESULT get_UnitList(CUndoStack* stack, IObjectList** out) = 0;
    // Advises the manager's listener faces on the tree.
    virtual HRESULT connect_Tree(IFamilyTree* tree) = 0;
    virtual HRESULT enum_Units(CUndoStack* stack, IEnumOleUndoUnits** out) = 0;
    // The text of the stack's newest unit.
    virtual HRESULT get_Description(CUndoStack* stack, BSTR* out) = 0;
};

inline constexpr const IID& IID_IUndoManager = IUndoManager::tav_iid;
