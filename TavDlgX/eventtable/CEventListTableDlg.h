// The event list table (kind 8, template 8814): the events of one person or family as the rows of the event
// grid, an event chooser above it and the pane's menu. Every edit goes to a working copy of the event list
// (a clone); applying copies it back into the given list. The pane is modified while the two differ.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/eventtable/CEditEventListTable.h"
#include "TavDlgX/lists/CTavImageList.h"
#include "model/IChangeEvents.h"
#include "model/IEventList.h"
#include "model/IEventTypeList.h"
#include "model/IEventTypeMap.h"
#include "model/IEventView.h"
#include "platform/com/MemberFace.h"
#include "platform/ui/StandardCommands.h"

inline constexpr UINT kEventListTableTemplate = 8814;

class CEventListTableDlg : public CEditDlg {
public:
    static constexpr int kTopStatic = 8402, kLabel = 8500, kChooser = 8726, kMenuButton = 8355, kGrid = 8700;
    static constexpr UINT kMenu = 9037;
    static constexpr UINT kNew = 16725, kEdit = 16715, kSelectAll = ui::commands::kEditSelectAll,
                          kClearAll = ui::commands::kEditClearAll, kDelete = ui::commands::kEditClear,
                          kApply = 12321, kValidate = 16790, kAttachments = 16684, kRedraw = 16683,
                          kPaste = ui::commands::kEditPaste;

    explicit CEventListTableDlg(IUnknown* context);
    ~CEventListTableDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"EventListTableDlg"; }
    HRESULT get_MenuId(int* out) override;

    // IEditDialog
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** out) override;
    // The modified state travels through the state broadcaster.
    HRESULT is_Modified() override { return S_FALSE; }
    // IApply: the working copy into the given list, then the sub-dialogs.
    HRESULT apply_All(IUnknown* report) override;
    // IValidate: the tree's data checker over the working copy.
    HRESULT Validate(IUnknown* report, LONG* flags) override;
    // IDropTarget: event types dragged from the event type list (the base accepts the drop formats).
    HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

    // Adds an event of the type to the working copy and shows it.
    HRESULT add_Event(IEventType* type, IEvent** out);
    // The same for a type named by its tag in the event-type map; its failure when the map has none.
    HRESULT add_EventByTag(const char16_t* tag);
    // Whether the type is a built-in one (its events cannot be removed).
    bool is_BuiltIn(IEventType* type);
    // Removes the events of a type that is not built in.
    HRESULT remove_Events(IEventType* type);
    // The chooser item of the first event whose type has the tag (any case), then the grid moves there;
    // E_FAIL when no event has the tag.
    HRESULT select_Tag(const char16_t* tag);
    // Whether the working copy differs from the given list; reported to the listeners.
    HRESULT update_Modified();
    bool is_Changed();
    // The tag held by data of the "CEventTypeListDlg" format; empty when there is none.
    static std::u16string dropped_Tag(IDataObject* data);

    HRESULT fill_Chooser();
    HRESULT select_ChooserEvent(IEvent* event);
    // The event of the chosen item; null without one.
    IEvent* chosen_Event();
    int chooser_Count() const { return static_cast<int>(chooserEvents_.size()); }
    std::u16string chooser_Text(int index);
    HRESULT reload_Table();

    CEditEventListTable* grid() const { return grid_; }
    IEventList* given_List() const { return given_.Get(); }
    IEventList* working_Copy() const { return working_.Get(); }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;
    const CLIPFORMAT* drop_Formats();
    HRESULT get_DropFormats(const CLIPFORMAT** out) override;

private:
    class CEventListFace final : public com::MemberFace<IEventList> {
    public:
        explicit CEventListFace(CEventListTableDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT enum_Events(IEnumEvents** events) override;
        HRESULT get_TypeMap(IEventTypeMap** map) override;
        HRESULT get_Event(IEventType* type, IEvent** event) override {
            return owner_->add_Event(type, event);
        }
        HRESULT remove_Event(IEventType* type) override { return owner_->remove_Events(type); }
        HRESULT get_EventByTag(const char16_t* tag, IEvent** event) override;

    private:
        CEventListTableDlg* owner_;
    };
    class CEventViewFace final : public com::MemberFace<IEventView> {
    public:
        explicit CEventViewFace(CEventListTableDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT select_Tab(const char16_t* tag) override { return owner_->select_Tag(tag); }
        // The table turns to a type only; the operations of a tab sheet are not its own.
        HRESULT set_Count(int) override { return E_NOTIMPL; }
        HRESULT get_Sheet(void**) override { return E_NOTIMPL; }
        HRESULT set_Event(int, IUnknown*, IUnknown*) override { return E_NOTIMPL; }
        HRESULT show_Event(IUnknown*, IUnknown*, BOOL) override { return E_NOTIMPL; }
        HRESULT assign_Event(int, IUnknown*, IUnknown*, BOOL) override { return E_NOTIMPL; }
        HRESULT remove_All() override { return E_NOTIMPL; }
        HRESULT find_Event(IEventType*, IEvent**) override { return E_NOTIMPL; }
        HRESULT get_Tree(IUnknown**) override { return E_NOTIMPL; }
        HRESULT create_Object(REFIID, IUnknown**) override { return E_NOTIMPL; }

    private:
        CEventListTableDlg* owner_;
    };
    class CChangeFace final : public com::MemberFace<IChangeEvents> {
    public:
        explicit CChangeFace(CEventListTableDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT OnItemChanged(IUnknown*, LONG_PTR) override { return owner_->fill_Chooser(); }
        HRESULT OnItemAdded(IUnknown*) override { return S_OK; }
        HRESULT OnItemRenamed(IUnknown*, LONG_PTR) override { return E_NOTIMPL; }
        HRESULT OnItemRemoved(IUnknown*) override;

    private:
        CEventListTableDlg* owner_;
    };
    // Tells the pane's change listeners that the working copy changed.
    class CTypeListRelay final : public com::MemberFace<IEventTypeList> {
    public:
        explicit CTypeListRelay(CEventListTableDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT OnItemChanged(IUnknown* item, LONG_PTR value) override;
        HRESULT OnItemAdded(IUnknown* item) override;
        HRESULT OnItemRenamed(IUnknown* item, LONG_PTR value) override;
        HRESULT OnItemRemoved(IUnknown* item) override;
        IConnectionPointContainer* get_Connections() override { return owner_->get_Container(); }

    private:
        CEventListTableDlg* owner_;
    };

    void add_Commands();
    HRESULT clear_Pane();
    HRESULT enable_Pane();
    HRESULT show_ChosenEvent();
    HRESULT new_Event();
    HRESULT edit_List();
    HRESULT paste_Type();

    CEventListFace eventList_{this};
    CEventViewFace eventView_{this};
    CChangeFace changes_{this};
    CTypeListRelay typeRelay_{this};
    CEditEventListTable* grid_ = nullptr;
    ComPtr<IFieldSet> fields_;
    ComPtr<IEventList> given_, working_;
    ComPtr<IEventTypeMap> typeMap_;
    std::vector<ComPtr<IEvent>> chooserEvents_;
    std::unique_ptr<CTavImageList> chooserImages_, gridImages_;
    ComPtr<common::IAdviseList> changeConnections_;
    CLIPFORMAT formats_[2] = {0, 0};
};
