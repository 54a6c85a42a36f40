// The source editor pane: the number of a source, its base source and the list of its own (bold) and
// inherited fields, the content of the selected field, and the commands that add, edit, delete and reorder
// fields and set, create, find, edit and remove the base source. Every change goes to the source at once
// and is announced through the family tree, which reloads every pane that shows the source.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/lists/CTavImageList.h"
#include "TavDlgX/sources/CDialogSourceHandler.h"
#include "TavDlgX/sources/SourceNotify.h"
#include "model/ICitation.h"
#include "model/ISource.h"
#include "model/ISourceable.h"
#include "platform/com/MemberFace.h"
#include "platform/ui/StandardCommands.h"

class wxTreeCtrl;
class wxWindow;
class wxTreeItemId;

inline constexpr UINT kEditSourceTemplate = 8803;

class CEditSourceDlg : public CEditDlg {
public:
    static constexpr int kNumberLabel = 8457, kNumber = 8456, kBaseLabel = 8241, kBase = 8240,
                         kBaseButton = 8353, kFieldsLabel = 8395, kMenuButton = 8355, kTree = 8396,
                         kSideLabel = 8309, kContentLabel = 8302, kContent = 8301, kEditButton = 8354,
                         kOwnerLabel = 8470;
    static constexpr UINT kFieldMenu = 9031, kBaseMenu = 9087;
    // Field menu
    static constexpr UINT kNew = 16725, kEdit = 16722, kDelete = ui::commands::kEditClear, kValidate = 16790,
                          kToFront = 16563, kForward = 16564, kBack = 16565, kToEnd = 16566,
                          kNewOfKind = 16601;
    // Base-source menu and commands without an item
    static constexpr UINT kNewBase = 16729, kFindBase = 16724, kEditBase = 16733, kRemoveBase = 16718,
                          kCutBase = 16720, kCopyBase = 16719, kPasteBase = 16730, kNewBaseToo = 16726,
                          kBaseMenuCommand = 16716, kClearBase = 16717, kFind = ui::commands::kEditFind;
    static constexpr UINT kOwnText = 4647, kInheritedText = 4648;
    // The side label shows this many characters, then "...".
    static constexpr std::size_t kSideLength = 25;

    explicit CEditSourceDlg(IUnknown* context);
    ~CEditSourceDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"EditSourceDlg"; }

    // The source of the object (else the other object) and the container of the other object (else the
    // object); loads the source and selects its first field.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // Never modified: every change goes to the source at once.
    HRESULT is_Modified() override { return S_FALSE; }
    HRESULT clear_Controls();
    // S_OK when the container holds no source (or there is none).
    HRESULT is_Unknown();

    HRESULT enable_Pane(bool enable);
    HRESULT update_Enable();
    HRESULT update_Content();
    HRESULT enable_Content(bool enable);
    HRESULT get_Selected(ICitation** out);
    HRESULT select_Field(ICitation* field);
    HRESULT show_Base(ISource* source);
    HRESULT show_Field(ICitation* field);
    HRESULT load_Source(ISource* source);
    HRESULT edit_Selected();
    HRESULT edit_Field(ICitation* field);
    HRESULT new_FieldOfKind(LONG kind, ICitation** out);
    HRESULT new_Field(ICitation** out);
    HRESULT new_Base();
    HRESULT set_Base(ISource* base);
    HRESULT remove_Base() { return set_Base(nullptr); }
    HRESULT find_Base();
    HRESULT edit_Base();
    HRESULT insert_Field(ICitation* field);
    HRESULT set_OwnerLabel(const std::u16string& text);
    HRESULT connect_Tree();
    HRESULT get_Base(ISource** out);
    // Sources are not put on the clipboard: E_FAIL.
    HRESULT copy_Base(ISource*) { return E_FAIL; }
    HRESULT reload();
    HRESULT move_ToFront(ICitation* field);
    HRESULT move_Forward(ICitation* field);
    HRESULT move_Back(ICitation* field);
    HRESULT move_ToEnd(ICitation* field);
    // Removes the selected field when it is one of the source's own.
    HRESULT delete_Selected();
    // Opens the source chooser with a search object of the other object; the choice is not used.
    HRESULT run_Find();

    ISource* source() const { return source_.Get(); }
    ISourceable* container() const { return container_.Get(); }
    std::size_t field_Count() const { return listed_.size(); }
    wxTreeCtrl* tree() const;
    CSourceHandler& source_Handler() { return handler_; }
    // The menu at the screen point; the field menu with the four kind items appended.
    HRESULT show_Menu(UINT menuId, POINT at);
    // The context menu at the screen point: the base-source menu over the base source, else the field menu.
    HRESULT on_ContextMenu(POINT at);

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    class CSourceableFace final : public com::MemberFace<ISourceable> {
    public:
        explicit CSourceableFace(CEditSourceDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT add_Source(ISource*) override { return E_NOTIMPL; }
        HRESULT remove_Source(LONG) override { return E_NOTIMPL; }
        HRESULT get_Source(LONG number, ISource** out) override;
        HRESULT get_Sources(IUnknown** out) override;
        HRESULT is_Empty() override;

    private:
        CEditSourceDlg* owner_;
    };
    class CEventsFace final : public com::MemberFace<ISourceEvents> {
    public:
        explicit CEventsFace(CEditSourceDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT OnSourceChanged(IUnknown* source) override;
        HRESULT OnSourcesReset(IUnknown*) override { return S_OK; }

    private:
        CEditSourceDlg* owner_;
    };

    ICitation* field_Of(const wxTreeItemId& item) const;
    bool is_Own(ICitation* field) const;
    bool selected_IsOwn();
    bool has_Base();
    // The selected item has a sibling before (or after) it.
    bool has_Sibling(bool before);
    HRESULT announce(ICitation* field);
    HRESULT changed() { return notify_.OnSourceChanged(source_.Get()); }
    void add_Commands();
    void colour_Edits();
    void attach_Button(int id, int icon, int hotIcon, std::function<void(wxWindow*)> run);

    CSourceableFace sourceable_{this};
    CEventsFace events_{this};
    CSourceNotifyFace notify_{*this};
    CDialogSourceHandler handler_{*this};
    ComPtr<ISource> source_;
    ComPtr<ISourceable> container_;
    std::vector<ComPtr<ICitation>> listed_;
    std::unique_ptr<CTavImageList> icons_;
    ComPtr<common::IAdviseList> treeLink_;
    bool loading_ = false;
};
