// The event sheet of a person or family: one tab per event, each tab a page that holds the event pane (kind
// 6). The tab manager is the sheet and its list of tabs, a tab item owns one page and labels its tab after
// the event's type.
#pragma once

#include <memory>
#include <vector>

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/edit/DialogRelays.h"
#include "TavDlgX/host/CStyledPage.h"
#include "TavDlgX/lists/CTavImageList.h"
#include "model/IApply.h"
#include "model/IBusyEvents.h"
#include "model/IChangeEvents.h"
#include "model/IChildState.h"
#include "model/IDialogId.h"
#include "model/IEditDialog.h"
#include "model/IEventList.h"
#include "model/IEventView.h"
#include "model/ISelection.h"
#include "model/ITabItem.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/dialogs/ChildSheet.h"

struct IEvent;
struct IEventType;

inline constexpr UINT kEventPageTemplate = 8810;

// The page of one tab: a styled dialog with one host control in which the event pane lives.
class CEventPage : public CStyledPageOf<CEditDlg> {
public:
    static constexpr int kTop = 8402;
    static constexpr int kPane = 8369;
    // The page's context menu and its commands.
    static constexpr UINT kMenu = 9036;
    static constexpr UINT kReset = 16672, kValidate = 16790, kAttachments = 16684;
    static constexpr UINT kValidText = 4595;

    explicit CEventPage(IUnknown* context);
    ~CEventPage() override;

    using CEditDlg::apply_All;
    using CEditDlg::Validate;

    // IEditDialog: kept until the pane exists, then handed to it.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // Applies the pane first; a failing apply gives E_FAIL.
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT is_Modified() override;
    // Answers whether the event holds no information (the pane's is_Unknown).
    HRESULT is_Unknown();
    HRESULT reset() override;
    // IApply: the pane's values, both runs alike.
    HRESULT apply_All(IUnknown* report) override;
    HRESULT apply_for_Validation(IUnknown* report) override { return apply_All(report); }
    HRESULT Validate(IUnknown* report, LONG* flags) override;
    // The help hook: the page's help topic.
    void do_Help() override { show_Help(); }

    // The interface of the pane in the host control; E_FAIL without window or pane.
    HRESULT query_Pane(REFIID iid, void** out);
    template <class Face>
    HRESULT query_Pane(ComPtr<Face>& out) {
        out = nullptr;
        return query_Pane(com::iid_of<Face>, reinterpret_cast<void**>(out.GetAddressOf()));
    }
    IEvent* get_ShownEvent() const { return event_.Get(); }
    IUnknown* get_OtherObject() const { return other_.Get(); }

    // The page became the shown one: its busy listeners learn which event it shows.
    void on_Activated();
    // Validates the pane; a clean result shows the text, problems show the result and keep the focus here.
    HRESULT OnValidate(UINT textId);

protected:
    const char16_t* get_ClassKeyText() const override { return u"TavDlgX/eventpage/EventPage.h"; }
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    void add_Commands();

    bool initialised_ = false;
    ComPtr<IUnknown> keptObject_;
    ComPtr<IUnknown> keptOther_;
    ComPtr<IUnknown> other_;
    ComPtr<IEvent> event_;
    // The shown object's busy events to the page.
    ComPtr<common::IAdviseList> objectBusy_;
};

// One tab: owns its page and labels the tab after the event's type. The page's busy events and states go on
// to the tab item's listeners; a change of its event type relabels the tab.
class CTabItem final
    : public com::ComObject<ITabItem, IEditDialog, IApply, IChangeEvents, IBusyEvents, IChildState> {
public:
    CTabItem(int index, CTavImageList* images, IUnknown* context, ui::ChildSheet* sheet);
    ~CTabItem() override;

    // False when the page could not be added to the sheet.
    bool is_Added() const { return added_; }
    CEventPage& page() { return *page_; }
    IEventType* get_EventType() const { return type_.Get(); }
    // The tab's text and image after the event's type and icon.
    void label(IEvent* event);

    // ITabItem
    HRESULT get_Event(IEvent** out) override;
    HRESULT put_Event(IUnknown* event, IUnknown* other, BOOL activate) override;
    // Drops the connections of the change source and of the page.
    HRESULT Unadvise() override;
    // With a known change source: its changes and the page's busy events and states come to the tab item.
    HRESULT Advise() override;
    HRESULT get_EventPane(IEvent** out) override;

    // IEditDialog
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** out) override { return page_->get_Object(iid, out); }
    HRESULT is_Modified() override { return S_OK; }
    // The pane's is_Unknown: S_OK when the event holds nothing.
    HRESULT validate() override { return page_->is_Unknown(); }
    HRESULT apply() override { return S_OK; }
    HRESULT reset() override { return E_FAIL; }

    // IApply
    HRESULT apply_All(IUnknown* report) override { return page_->apply_All(report); }
    HRESULT apply_for_Validation(IUnknown* report) override { return page_->apply_for_Validation(report); }

    // IChangeEvents: a change of the tab's event type relabels the tab; the others are ignored.
    HRESULT OnItemChanged(IUnknown* item, LONG_PTR value) override;
    HRESULT OnItemAdded(IUnknown*) override { return S_OK; }
    HRESULT OnItemRenamed(IUnknown*, LONG_PTR) override { return S_OK; }
    HRESULT OnItemRemoved(IUnknown*) override { return S_OK; }

    // IBusyEvents, IChildState: to the tab item's own listeners.
    HRESULT begin_Busy(const char16_t* text) override { return busy_.begin_Busy(text); }
    HRESULT end_Busy() override { return busy_.end_Busy(); }
    HRESULT set_Progress(IUnknown* object, LONG_PTR context) override {
        return busy_.set_Progress(object, context);
    }
    HRESULT set_Modified(BOOL flag, IUnknown* reporter, LONG_PTR arg) override {
        return state_.set_Modified(flag, reporter, arg);
    }
    HRESULT set_Valid(BOOL flag, IUnknown* reporter, LONG_PTR arg) override {
        return state_.set_Valid(flag, reporter, arg);
    }

protected:
    void* query_Face(REFIID iid) override;
    HRESULT query_TearOff(REFIID iid, void** out) override;

private:
    // The listener lists: a connection container aggregated into the tab item.
    ComPtr<IUnknown> container_;
    com::CAggregatedRelayHost host_;
    CBusyRelayFace<IBusyEvents> busy_{&host_};
    CStateRelayFace state_{&host_};
    ComPtr<common::IAdviseList> connector_;
    int index_;
    ui::ChildSheet* sheet_;
    CTavImageList* images_;
    std::unique_ptr<CEventPage> page_;
    bool added_ = false;
    ComPtr<IEventType> type_;
    ComPtr<IEvent> event_;
    ComPtr<IUnknown> changeSource_;
};

// The sheet with its tabs. The tabs' busy events and states go on to the manager's listeners.
class CTabManager final : public com::ComObject<IEventView, IEventList, IApply, ISelection, IDialogId,
                                                IChangeEvents, IBusyEvents, IChildState> {
public:
    static constexpr int kSheetId = 0x7473;

    CTabManager(IUnknown* context, HWND parent);
    ~CTabManager() override;

    ui::ChildSheet& sheet() { return sheet_; }
    int get_TabCount() const { return static_cast<int>(tabs_.size()); }
    CTabItem* get_Tab(int index) const;

    // IEventView
    HRESULT select_Tab(const char16_t* tag) override;
    HRESULT set_Count(int count) override;
    HRESULT get_Sheet(void** out) override;
    HRESULT set_Event(int index, IUnknown* event, IUnknown* other) override;
    HRESULT show_Event(IUnknown* event, IUnknown* other, BOOL activate) override;
    HRESULT assign_Event(int index, IUnknown* event, IUnknown* other, BOOL activate) override;
    HRESULT remove_All() override { return set_Count(0); }
    HRESULT find_Event(IEventType* type, IEvent** out) override;
    HRESULT get_Tree(IUnknown**) override { return E_NOTIMPL; }
    HRESULT create_Object(REFIID, IUnknown** out) override;

    // IEventList
    // The tabs' events in tab order, up to the first tab without one.
    HRESULT enum_Events(IEnumEvents** out) override;
    HRESULT get_TypeMap(IEventTypeMap**) override { return E_NOTIMPL; }
    HRESULT get_Event(IEventType*, IEvent**) override { return E_NOTIMPL; }
    HRESULT remove_Event(IEventType*) override { return E_NOTIMPL; }
    HRESULT get_EventByTag(const char16_t* tag, IEvent** out) override;

    // IApply: every tab in order; the first failure stops.
    HRESULT apply_All(IUnknown* report) override;
    HRESULT apply_for_Validation(IUnknown* report) override;

    // ISelection: the pane of the shown tab.
    HRESULT get_Selected(REFIID iid, void** out) override;

    // IDialogId
    HRESULT get_ID(int* out) override;
    HRESULT set_Focus(HWND* out) override;
    HRESULT get_Focus(HWND* out) override;

    // IChangeEvents: ignored.
    HRESULT OnItemChanged(IUnknown*, LONG_PTR) override { return S_OK; }
    HRESULT OnItemAdded(IUnknown*) override { return S_OK; }
    HRESULT OnItemRenamed(IUnknown*, LONG_PTR) override { return S_OK; }
    HRESULT OnItemRemoved(IUnknown*) override { return S_OK; }

    // IBusyEvents, IChildState: to the manager's own listeners.
    HRESULT begin_Busy(const char16_t* text) override { return busy_.begin_Busy(text); }
    HRESULT end_Busy() override { return busy_.end_Busy(); }
    HRESULT set_Progress(IUnknown* object, LONG_PTR context) override {
        return busy_.set_Progress(object, context);
    }
    HRESULT set_Modified(BOOL flag, IUnknown* reporter, LONG_PTR arg) override {
        return state_.set_Modified(flag, reporter, arg);
    }
    HRESULT set_Valid(BOOL flag, IUnknown* reporter, LONG_PTR arg) override {
        return state_.set_Valid(flag, reporter, arg);
    }

protected:
    void* query_Face(REFIID iid) override;
    HRESULT query_TearOff(REFIID iid, void** out) override;

private:
    // What the tabs' connections hold instead of the manager, so that they keep no cycle alive: it passes
    // each notification on while the manager lives.
    class CTabSink;
    struct TabEntry {
        ComPtr<CTabItem> item;
        ComPtr<common::IAdviseList> connector;  // the tab item's busy and state connections to the manager
    };

    // The first tab whose event type has the tag (any case); -1 when none.
    int find_Tag(const char16_t* tag) const;
    HRESULT apply_Tabs(bool validation, IUnknown* report, const char* method);

    ComPtr<IUnknown> container_;
    com::CAggregatedRelayHost host_;
    CBusyRelayFace<IBusyEvents> busy_{&host_};
    CBusyRelayFace<IBusyNotify> busyNotify_{&host_};
    CStateRelayFace state_{&host_};
    ComPtr<CTabSink> sink_;
    ComPtr<IUnknown> context_;
    ui::ChildSheet sheet_;
    CTavImageList images_;
    std::vector<TabEntry> tabs_;
};

// The manager with one tab, as a child of the parent; returned with one reference.
HRESULT create_TabManager(IUnknown* context, HWND parent, CTabManager** out);
