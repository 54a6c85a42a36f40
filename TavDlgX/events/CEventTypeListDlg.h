// The event type list (kind 9, template 8811): the types of an event type map as a sorted tree. New types
// come from the new-event-type procedure, a type that is not built in is edited in its own dialog, and a type
// travels to other panes by drag and drop or the clipboard as its tag ("CEventTypeListDlg").
#pragma once

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/events/NewEventType.h"
#include "model/IChangeEvents.h"
#include "model/IEventType.h"
#include "model/IEventTypeMap.h"
#include "model/ISelection.h"
#include "platform/ui/StandardCommands.h"

#include <memory>
#include <string>

class CTavImageList;
class wxTreeCtrl;
class wxTreeEvent;

inline constexpr UINT kEventTypeListTemplate = 8811;

class CEventTypeListDlg : public CEditDlg, public IEventTypeHost {
public:
    static constexpr int kMenuButton = 8355, kTree = 8352, kTitle = 8361, kTitleImage = 8309, kStatus = 8692;
    static constexpr UINT kMenu = 9038;
    static constexpr UINT kNew = 16725, kEdit = 16715, kDelete = ui::commands::kEditClear,
                          kImport = ui::commands::kFileOpen, kExport = ui::commands::kFileSave,
                          kCopy = ui::commands::kEditCopy, kPaste = ui::commands::kEditPaste;

    explicit CEventTypeListDlg(IUnknown* context);
    ~CEventTypeListDlg() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"EventTypeListDlg"; }

    // The type map of the object fills the tree; E_FAIL without one.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // No object: the pane changes nothing that needs applying.
    HRESULT get_Object(REFIID, void** out) override;
    using CEditDlg::get_Object;
    HRESULT is_Modified() override { return S_FALSE; }
    HRESULT Validate(IUnknown*, LONG*) override { return S_OK; }
    using CEditDlg::Validate;
    // Event type data: linked on enter, added to the map on drop.
    HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT DragOver(DWORD, POINTL, DWORD*) override { return S_OK; }
    HRESULT DragLeave() override { return S_OK; }
    HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

    // IEventTypeHost: the new-event-type procedure over this pane.
    HRESULT define_EventType(IEventTypeMap* map, IEventType** out) override;
    HRESULT get_ParentWindow(HWND* out) override { return get_ParentWnd(out); }
    HRESULT get_ContextObject(IUnknown** out) override { return get_Context(out); }
    HRESULT get_OtherObject(IUnknown** out) override;

    // The tree filled again from the map; the same type stays selected when it is still there.
    void fill_Tree();
    // The tag of the data (null: the clipboard) handed to the map's find.
    HRESULT paste_Type(IDataObject* data);
    // The map's types read from or written to a settings file; without a path the user picks one (S_FALSE
    // when none is picked).
    HRESULT transfer_Types(bool import, const std::u16string& path = {});
    // The selected type on the clipboard.
    HRESULT copy_Type();
    IEventType* selected() const { return selected_.Get(); }
    // Selects the item of the type; false when the tree has none.
    bool select_Type(IEventType* type);
    wxTreeCtrl* tree();

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    class CSelectionFace final : public com::MemberFace<ISelection> {
    public:
        explicit CSelectionFace(CEventTypeListDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Selected(REFIID iid, void** out) override;

    private:
        CEventTypeListDlg* owner_;
    };
    class CChangeFace final : public com::MemberFace<IChangeEvents> {
    public:
        explicit CChangeFace(CEventTypeListDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT OnItemChanged(IUnknown*, LONG_PTR) override;
        HRESULT OnItemAdded(IUnknown*) override;
        HRESULT OnItemRenamed(IUnknown*, LONG_PTR) override { return S_OK; }
        HRESULT OnItemRemoved(IUnknown*) override { return S_OK; }

    private:
        CEventTypeListDlg* owner_;
    };

    void on_Selected(wxTreeEvent& event);
    void on_BeginDrag(wxTreeEvent& event);
    HRESULT edit_Selected();
    bool can_Edit() const;
    void add_Commands();

    CSelectionFace selection_{this};
    CChangeFace changes_{this};
    ComPtr<IEventTypeMap> map_;
    ComPtr<IEventType> selected_;
    std::unique_ptr<CTavImageList> images_;
    ComPtr<common::IAdviseList> connector_;
    bool filling_ = false;
};
