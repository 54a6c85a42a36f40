// The event sheet of a person or family: one tab per event, each tab a page that holds the event pane (kind
// 6). The tab manager is the sheet and its list of tabs, a tab item owns one page and labels its tab after
// the event's type.
#pragma once

#include <memory>
#include <vector>

#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/lists/CTavImageList.h"
#include "model/IApply.h"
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

// The page of one tab: a dialog with one host control in which the event pane lives.
class CEventPage : public CEditDlg {
public:
    static constexpr int kTop = 8402;
    static constexpr int kPane = 8369;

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
    HRESULT get_DialogId(int* out) override;

    // The interface of the pane in the host control; E_FAIL without window or pane.
    HRESULT query_Pane(REFIID iid, void** out);
    template <class Face>
    HRESULT query_Pane(ComPtr<Face>& out) {
        out = nullptr;
        return query_Pane(com::iid_of<Face>, reinterpret_cast<void**>(out.GetAddressOf()));
    }
    IEvent* get_ShownEvent() const { return event_.Get(); }
    IUnknown* get_OtherObject() const { return other_.Get(); }

protected:
    const char16_t* get_ClassKeyText() const override { return u"TavDlgX/eventpage/EventPage.h"; }
    bool OnInitDialog() override;

private:
    bool initialised_ = false;
    ComPtr<IUnknown> keptObject_;
    ComPtr<IUnknown> keptOther_;
    ComPtr<IUnknown> other_;
    ComPtr<IEvent> event_;
};

// One tab: owns its page and labels the tab after the event's type.
class CTabItem final : public com::ComObject<ITabItem, IEditDialog, IApply> {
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
    HRESULT Unadvise() override { return S_OK; }
    HRESULT Advise() override { return S_OK; }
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

private:
    int index_;
    ui::ChildSheet* sheet_;
    CTavImageList* images_;
    std::unique_ptr<CEventPage> page_;
    bool added_ = false;
    ComPtr<IEventType> type_;
    ComPtr<IEvent> event_;
    ComPtr<IUnknown> changeSource_;
};

// The sheet with its tabs.
class CTabManager final : public com::ComObject<IEventView, IEventList, IApply, ISelection, IDialogId> {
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

private:
    // The first tab whose event type has the tag (any case); -1 when none.
    int find_Tag(const char16_t* tag) const;
    HRESULT apply_Tabs(bool validation, IUnknown* report, const char* method);

    ComPtr<IUnknown> context_;
    ui::ChildSheet sheet_;
    CTavImageList images_;
    std::vector<ComPtr<CTabItem>> tabs_;
};

// The manager with one tab, as a child of the parent; returned with one reference.
HRESULT create_TabManager(IUnknown* context, HWND parent, CTabManager** out);
