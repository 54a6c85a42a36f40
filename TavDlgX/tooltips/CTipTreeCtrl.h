// A tree whose items carry objects and show an object tip for the item under the mouse. The tip asks the
// tree for the hot item's information; moving onto another item hides the tip, so it asks again.
#pragma once

#include <wx/treectrl.h>

#include "TavDlgX/tooltips/CTavToolTipCtrl.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/Window.h"

class CTipTreeCtrl : public ui::Window {
public:
    // An item's object (held with a reference).
    class ObjectData : public wxTreeItemData {
    public:
        explicit ObjectData(IUnknown* object) : object(object) {}
        ComPtr<IUnknown> object;
    };

    CTipTreeCtrl();
    ~CTipTreeCtrl() override;

    // Takes over the tree control (a subclassed template control).
    void attach_Tree(wxTreeCtrl* tree);
    wxTreeCtrl* tree() const;
    wxTreeItemId hot_Item() const { return hot_; }
    CTavToolTipCtrl& tip() { return tip_; }

    // Hides the tip; 0.
    virtual int hide_Tip();
    // What the tip asks for: E_FAIL without a hot item; IObjectInfo: the item's tip item; else the item's
    // object's QueryInterface.
    HRESULT need_Item(REFIID iid, void** out);
    // A mouse message of the tree at a point of its client area.
    void on_Mouse(wxEventType type, wxPoint client);

protected:
    bool WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) override;

private:
    void set_Up();

    CTavToolTipCtrl tip_;
    wxTreeItemId hot_;
    bool setUp_ = false;
};
