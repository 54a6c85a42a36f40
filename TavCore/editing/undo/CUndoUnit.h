// One recorded structural change: the objects it concerns and the two actions that take the tree back before
// the change and forward again. Forward units undo by the reverse action, reverse units by the forward one.
#pragma once

#include <string>

#include "model/ICommandItem.h"
#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "model/IOleUndoUnit.h"
#include "model/IUndoAction.h"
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
    // True when the unit records the change of this direction (0 forward, 1 reverse) on the object.
    bool records(IUnknown* object, BYTE reverse) const;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

    // IOleUndoUnit
    HRESULT Do(IOleUndoManager* manager) override;
    HRESULT GetDescription(BSTR* description) override;
    HRESULT GetUnitType(CLSID* clsid, LONG* id) override;
    HRESULT OnNextAdd() override;

    // IObjectInfo and IIconSource: nothing to show
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    // ICommandItem
    HRESULT get_Text(const char16_t** text) override;
    HRESULT execute() override;
    HRESULT get_State(LONG* state) override;
    HRESULT get_SubItems(ICommandItemList** out) override;

    // IUndoAction
    HRESULT undo() override;
    HRESULT redo() override;

protected:
    // The description: the text of the forward or the reverse id formatted with the texts of the objects.
    HRESULT describe(const char16_t** text, UINT forwardId, UINT reverseId, const char16_t* first,
                     const char16_t* second = nullptr);
    // The object's IStringable text, else the text of the default id.
    static const char16_t* text_Of(IUnknown* object, UINT defaultId);
    // The object asked for an interface; null when it has none.
    template <class I>
    static com::ComPtr<I> ask(IUnknown* object) {
        com::ComPtr<I> face;
        if (object) object->QueryInterface(com::iid_of<I>, com::void_pp(&face));
        return face;
    }

    // 0 forward: the change made something; 1 reverse: it removed something
    BYTE reverse_;
    // no reference: the manager outlives the units on its stacks
    CUndoManager* manager_;
    com::ComPtr<IUnknown> object_;
    // the second object of two-object kinds
    com::ComPtr<IUnknown> other_;
    // the description: the unit's own text of the last get_String
    std::u16string text_;
};
