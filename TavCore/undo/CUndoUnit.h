// One recorded structural change: the objects it concerns and the two actions that take the tree back before
// the change and forward again. Forward units undo by the reverse action, reverse units by the forward one.
#pragma once

#include "TavCore/model/ICommandItem.h"
#include "TavCore/model/IIconSource.h"
#include "TavCore/model/IObjectInfo.h"
#include "TavCore/model/IOleUndoUnit.h"
#include "TavCore/model/IUndoAction.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

class CUndoManager;
struct IFamilyTree;

class CUndoUnit
    : public com::ComObject<IStringable, IOleUndoUnit, ICommandItem, IObjectInfo, IIconSource, IUndoAction> {
public:
    CUndoUnit(IUnknown* object, IUnknown* other, BYTE reverse, CUndoManager* manager);
    ~CUndoUnit() override;
    // Removes what the change made.
    virtual HRESULT reverse_Action() = 0;
    // Makes it again.
    virtual HRESULT forward_Action() = 0;
    // The tree an object belongs to.
    virtual HRESULT get_Tree(IUnknown* object, IFamilyTree** out);

    // IStringable
    HRESULT get_String(const char16_t** text) override;

    // IOleUndoUnit
    HRESULT Do(IOleUndoManager* manager) override;
    HRESULT GetDescription(BSTR* description) override;
    HRESULT GetUnitType(CLSID* clsid, LONG* id) override;
    HRESULT OnNextAdd() override;

    // ICommandItem
    HRESULT get_Text(const char16_t** text) override;
    HRESULT execute() override;
    HRESULT get_State(LONG* state) override;
    HRESULT get_SubItems(ICommandItemList** out) override;

    // IUndoAction
    HRESULT undo() override;
    HRESULT redo() override;

protected:
    // 0 forward: the change made something; 1 reverse: it removed something
    BYTE reverse_;
    // no reference: the manager outlives the units on its stacks
    CUndoManager* manager_;
    com::ComPtr<IUnknown> object_;
    // the second object of two-object kinds
    com::ComPtr<IUnknown> other_;
};
