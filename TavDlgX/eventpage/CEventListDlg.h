// The event list panel (kind 7): a combo box of the events of one event list, and below it the event sheet
// with one tab per event of a built-in type and one tab for the events of user-defined types. Choosing an
// event in the box turns the sheet to its tab.
#pragma once

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/eventpage/EventPage.h"
#include "TavDlgX/events/EventSelection.h"
#include "TavDlgX/lists/CTavImageList.h"
#include "model/IChangeEvents.h"
#include "model/IEventList.h"
#include "model/IEventTypeMap.h"
#include "model/IEventView.h"
#include "platform/ui/StandardCommands.h"

class wxBitmapComboBox;

inline constexpr UINT kEventListTemplate = 8809;

class CEventListDlg : public CEditDlg {
public:
    static constexpr int kTop = 8402, kEventsLabel = 8500, kEvents = 8726, kMenuButton = 8355;
    static constexpr UINT kMenu = 9037;
    static constexpr UINT kNew = 16725, kEdit = 16715, kDelete = ui::commands::kEditClear, kApply = 12321,
                          kValidate = 16790, kAttachments = 16684, kPaste = ui::commands::kEditPaste;

    explicit CEventListDlg(IUnknown* context);
    ~CEventListDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"EventListDlg"; }

    // IEditDialog
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID, void** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    // The panel never counts as modified: its pages report their own state.
    HRESULT is_Modified() override { return S_FALSE; }
    // IApply: the sheet's tabs.
    HRESULT apply_All(IUnknown* report) override;
    HRESULT apply_for_Validation(IUnknown* report) override;
    using CEditDlg::apply_All;
    // IValidate: the tree's checker over the panel's event list.
    HRESULT Validate(IUnknown* report, LONG* flags) override;
    using CEditDlg::Validate;
    bool Configure(HWND owner, IUnknown* other, LONG_PTR context) override;

    // The event of the type, made when the list has none, then shown; the first failing step's code.
    HRESULT add_EventOfType(IEventType* type);
    // Selects the event's entry and turns the sheet to its tab.
    HRESULT show_Event(IEvent* event);
    // Recounts the tabs and hands each event of a built-in type to its tab.
    HRESULT fill_Pages();
    void fill_Events();
    IEvent* selected_Event();
    wxBitmapComboBox* events_Box();
    CTabManager* tabs() const { return tabs_.Get(); }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    class CEventListFace final : public com::MemberFace<IEventList> {
    public:
        explicit CEventListFace(CEventListDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT enum_Events(IEnumEvents** out) override;
        HRESULT get_TypeMap(IEventTypeMap** map) override;
        HRESULT get_Event(IEventType* type, IEvent** out) override;
        HRESULT remove_Event(IEventType* type) override;
        HRESULT get_EventByTag(const char16_t* tag, IEvent** out) override;

    private:
        CEventListDlg* owner_;
    };
    // The panel's face under the event view's id: it turns the sheet to a tag.
    class CPanelFace final : public com::MemberFace<IEventView> {
    public:
        explicit CPanelFace(CEventListDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT select_Tab(const char16_t* tag) override;
        HRESULT set_Count(int) override { return E_NOTIMPL; }
        HRESULT get_Sheet(void**) override { return E_NOTIMPL; }
        HRESULT set_Event(int, IUnknown*, IUnknown*) override { return E_NOTIMPL; }
        HRESULT show_Event(IUnknown* event, IUnknown* other, BOOL activate) override;
        HRESULT assign_Event(int index, IUnknown* event, IUnknown* other, BOOL activate) override;
        HRESULT remove_All() override { return E_NOTIMPL; }
        HRESULT find_Event(IEventType*, IEvent**) override { return E_NOTIMPL; }
        HRESULT get_Tree(IUnknown**) override { return E_NOTIMPL; }
        HRESULT create_Object(REFIID, IUnknown**) override { return E_NOTIMPL; }

    private:
        CEventListDlg* owner_;
    };
    class CChangeFace final : public com::MemberFace<IChangeEvents> {
    public:
        explicit CChangeFace(CEventListDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT OnItemChanged(IUnknown*, LONG_PTR) override;
        HRESULT OnItemAdded(IUnknown*) override { return S_OK; }
        HRESULT OnItemRenamed(IUnknown* item, LONG_PTR) override;
        HRESULT OnItemRemoved(IUnknown*) override;

    private:
        CEventListDlg* owner_;
    };

    void clear();
    void enable_Controls();
    void connect();
    void add_Commands();
    void on_Selection();

    CEventListFace listFace_{this};
    CPanelFace panel_{this};
    CChangeFace changes_{this};
    ComPtr<IEventList> list_;
    ComPtr<IEventTypeMap> types_;
    ComPtr<IUnknown> other_;
    ComPtr<CTabManager> tabs_;
    EventArray shown_;
    std::unique_ptr<CTavImageList> images_;
    int showing_ = 0;
    int applying_ = 0;
    int shownIndex_ = -1;
    ComPtr<common::IAdviseList> connector_;
};
