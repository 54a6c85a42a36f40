// "Benutzerdefinierte Ereignisse" (template 8795): all events of one event list in one modal dialog. A list
// names the events by their types; the chosen one is edited in the event pane (kind 6) below; beside the
// list stands the tree of defined event types (kind 9), from which a type is pasted or dropped to add an
// event. New events come from the type choice; events of user-defined types can be deleted.
#pragma once

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/events/EventSelection.h"
#include "model/IChangeEvents.h"
#include "model/IEventList.h"
#include "model/IEventType.h"
#include "model/IFeatureCatalog.h"
#include "model/ISelection.h"
#include "platform/ui/StandardCommands.h"

class wxChoice;

inline constexpr UINT kEditEventListTemplate = 8795;

class CEditEventListDlg : public CEditDlg {
public:
    static constexpr int kEventsLabel = 8500, kEvents = 8497, kTypeTree = 8726, kEventPane = 8369,
                         kMenuButton = 8355, kApply = 12321;
    static constexpr UINT kMenu = 9031;
    static constexpr UINT kNew = 16725, kEdit = 16722, kDelete = ui::commands::kEditClear, kValidate = 16790,
                          kPaste = ui::commands::kEditPaste;

    CEditEventListDlg(IEventList* list, IFeatureHolder* owner, IUnknown* context, HWND parent);
    ~CEditEventListDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"EditEventListDlg"; }

    // IConfigurable: the editor again over this dialog's own event list, so that it sees the state here.
    bool Configure(HWND owner, IUnknown* other, LONG_PTR context) override;
    // IValidate: the tree's checker over the dialog's event list.
    HRESULT Validate(IUnknown* report, LONG* flags) override;
    using CEditDlg::Validate;
    // The apply button, when the template has one, follows the modified state.
    HRESULT set_Modified(BOOL flag, IUnknown* reporter, LONG_PTR arg) override;
    // A dropped event type adds an event of it.
    HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT DragLeave() override { return S_OK; }
    HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

    // The event of the type, made when the list has none, shown in the pane; the first failing step's code.
    HRESULT add_EventOfType(IEventType* type);
    // The event of the tag the data carries (null: the clipboard).
    HRESULT paste_Type(IDataObject* data);
    // The event selected in the list, or null.
    IEvent* selected_Event();
    // Shows the event: selects its entry and hands it to the pane; E_INVALIDARG for null.
    HRESULT show_Event(IEvent* event);
    // The list refilled from the event list; the entry of the same type stays selected, else the entry at
    // the same place (or at `place` when the list was emptied before).
    void fill_Events(int place = -1);
    wxChoice* events_Box();

    // The configure entry for IEventList: the list and the owner of its feature lists from the object or the
    // other object; E_INVALIDARG without both. S_OK when the dialog closed with OK, else E_FAIL.
    static HRESULT Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;
    bool PreTranslateMessage(ui::KeyMsg& key) override;

private:
    // The dialog's own event list: the list's events with the one shown in the pane as the pane sees it.
    class CEventListFace final : public com::MemberFace<IEventList> {
    public:
        explicit CEventListFace(CEditEventListDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT enum_Events(IEnumEvents** out) override;
        HRESULT get_TypeMap(IEventTypeMap** map) override;
        HRESULT get_Event(IEventType*, IEvent**) override { return E_NOTIMPL; }
        HRESULT remove_Event(IEventType* type) override;
        HRESULT get_EventByTag(const char16_t* tag, IEvent** out) override;

    private:
        CEditEventListDlg* owner_;
    };
    class CSelectionFace final : public com::MemberFace<ISelection> {
    public:
        explicit CSelectionFace(CEditEventListDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Selected(REFIID iid, void** out) override;

    private:
        CEditEventListDlg* owner_;
    };
    class CChangeFace final : public com::MemberFace<IChangeEvents> {
    public:
        explicit CChangeFace(CEditEventListDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT OnItemChanged(IUnknown*, LONG_PTR) override;
        HRESULT OnItemAdded(IUnknown*) override { return S_OK; }
        HRESULT OnItemRenamed(IUnknown*, LONG_PTR) override { return S_OK; }
        HRESULT OnItemRemoved(IUnknown*) override;

    private:
        CEditEventListDlg* owner_;
    };

    // The event the pane shows (its held event), or null.
    ComPtr<IEvent> pane_Event();
    ComPtr<IEvent> pane_Face();
    void on_Selection();
    void add_Commands();

    CEventListFace listFace_{this};
    CSelectionFace selection_{this};
    CChangeFace changes_{this};
    ComPtr<IEventList> list_;
    ComPtr<IFeatureHolder> owner_;
    EventArray events_;
    ComPtr<common::IAdviseList> connector_;
    int shownIndex_ = -1;
};
