// "Definierte Ereignisse" (template 8796): the tree of defined event types (kind 9) in a modal frame. OK
// keeps the type selected in the tree, which callers read through ISelection after the run.
#pragma once

#include "TavDlgX/events/CPaneFrameDlg.h"
#include "model/IEventType.h"
#include "model/IEventTypeMap.h"
#include "model/ISelection.h"

inline constexpr UINT kEditEventTypeListTemplate = 8796;

class CEditEventTypeListDlg : public CPaneFrameDlg {
public:
    static constexpr int kTree = 8370;

    CEditEventTypeListDlg(IEventTypeMap* map, IUnknown* other, IUnknown* context, HWND parent);
    ~CEditEventTypeListDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"EditEventTypeListDlg"; }

    // The type chosen with OK, or null.
    IEventType* chosen() const { return chosen_.Get(); }

    // The configure entry for IEventTypeMap: the map of the object, else of the other object
    // (E_INVALIDARG without one). S_OK when the dialog closed with OK, else E_FAIL.
    static HRESULT Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

protected:
    void OnOK() override;

private:
    // While the window exists the tree's selection, afterwards the type chosen.
    class CSelectionFace final : public com::MemberFace<ISelection> {
    public:
        explicit CSelectionFace(CEditEventTypeListDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Selected(REFIID iid, void** out) override;

    private:
        CEditEventTypeListDlg* owner_;
    };

    CSelectionFace selection_{this};
    ComPtr<IEventTypeMap> map_;
    ComPtr<IEventType> chosen_;
};

// The type chosen in a modal type list over the map, with the other object for its tree: S_OK and the type,
// or E_FAIL with null when the user cancelled or chose none.
HRESULT choose_EventType(IEventTypeMap* map, IUnknown* other, IUnknown* context, HWND parent,
                         IEventType** out);
