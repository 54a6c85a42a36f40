// The configuration window (template 8930): the tree of a box design's objects (containers, objects,
// backgrounds) with the embedded editor page of the selected object, a status line, a menu bar and a
// toolbar. Every command changes the live design at once; Cancel undoes nothing, the result only tells
// whether the user left with OK. The file commands go to the chart that holds the design.
#pragma once

#include <wx/treebase.h>

#include "TavNode/dialogs/CDlgBase.h"
#include "model/IBoxDesign.h"
#include "model/IDocumentFile.h"
#include "model/IEditDialog.h"
#include "model/IFamilyTree.h"
#include "model/IHelpTarget.h"
#include "model/IMessageNotify.h"
#include "platform/com/LeanObject.h"
#include "platform/ui/StandardCommands.h"

class wxTreeCtrl;
class wxTreeEvent;

namespace node {

class CConfigDlg : public CDlgBase {
public:
    static constexpr UINT kTemplate = 8930, kIcon = 8954, kTreeMenu = 9023, kMenuBar = 9025, kToolbar = 9024;
    static constexpr int kCaption = 8713, kTree = 8715, kStatus = 8471, kOptions = 8657, kToolbarPlace = 8710;
    static constexpr int kEditor = 8473, kMenuButton = 8355, kText = 8309, kHelp = 9, kToolbarId = 9071;
    static constexpr int kEditorKind = 58;
    static constexpr UINT kOpen = ui::commands::kFileOpen, kSave = ui::commands::kFileSave,
                          kSaveAs = ui::commands::kFileSaveAs, kChooseLayout = 16806;
    static constexpr UINT kTreeOptions = 8658, kInsertObject = 16441, kInsertContainer = 16725;
    static constexpr UINT kDelete = 16440, kUp = 16695, kDown = 16696, kDemote = 16698, kPromote = 16697;
    static constexpr UINT kValidate = 16790, kInformation = 16759, kHelpCommand = 57670;
    // The images of the tree.
    static constexpr int kContainerImage = 0, kObjectImage = 1, kBackgroundImage = 2;

    // The root and the tree are held; the tree may be null.
    CConfigDlg(IDrawable* root, IUnknown* familyTree, IUnknown* context, HWND parent);
    ~CConfigDlg() override;

    bool OnInitDialog() override;

    // The window's file commands, forwarded to the design holder's.
    IDocumentFile* document_File() { return &file_; }

    // The window's operations on the design.
    HRESULT validate_Design();
    HRESULT edit_Settings(IUnknown* object);
    HRESULT get_Design(IDrawable** out);
    HRESULT new_Report(IUnknown** out);
    HRESULT lookup_Tree(IUnknown* object, IFamilyTree** out);
    HRESULT get_FamilyTree(IFamilyTree** out);
    HRESULT move_ToPane(IUnknown* object, IPane* from, IPane* to);
    HRESULT move_InPane(IUnknown* object, IPane* pane, int direction);
    HRESULT move_First(IUnknown* object, IPane* pane) { return move_InPane(object, pane, 0); }
    HRESULT move_Last(IUnknown* object, IPane* pane) { return move_InPane(object, pane, 1); }
    HRESULT move_Up(IUnknown* object, IPane* pane) { return move_InPane(object, pane, 2); }
    HRESULT move_Down(IUnknown* object, IPane* pane) { return move_InPane(object, pane, 3); }
    HRESULT promote_Object(IUnknown* object, IPane* parent, IPane* grandparent);
    HRESULT demote_Object(IUnknown* object, IPane* sibling, IPane* parent);
    HRESULT new_Container(IPane** out, IPane* pane);
    HRESULT drop_Object(IUnknown* target, IPane* targetPane, IUnknown* source, IPane* sourcePane);
    HRESULT query_ParentAs(IUnknown* object, REFIID iid, void** out);
    HRESULT show_SelectionText();
    HRESULT set_SelectionText(const char16_t* text);
    HRESULT get_HelpTarget(IHelpTarget** out);

    // The commands.
    void OnConfigure();
    void OnInsertObject();
    void OnInsertContainer();
    void OnDelete();
    void OnMove(UINT command);
    void OnChooseLayout();
    void OnHelp() override;
    void show_TreeMenu(POINT at);

    // The tree and its items' objects.
    wxTreeCtrl* tree() const;
    IDrawable* item_Object(const wxTreeItemId& item) const;
    IDrawable* selected_Object() const;
    // The objects' container of the selected item's parent item, or null.
    ComPtr<IPane> parent_Pane() const;
    // Selects the first item (depth first, children after their parent) that shows the object.
    void reselect(IUnknown* object);
    // Fills the tree anew from the root.
    void refill();

protected:
    LRESULT OnKickIdle(WPARAM w, LPARAM l) override;
    void OnDestroy() override;

private:
    // The document-file part: counted, but never frees the window.
    struct DocumentFile final : com::LeanObject<IDocumentFile> {
        CConfigDlg* window = nullptr;
        HRESULT FileOpen(const char16_t* path, HWND owner) override;
        HRESULT FileSave(HWND owner) override { return FileSaveAs(nullptr, owner); }
        HRESULT FileSaveAs(const char16_t* path, HWND owner) override;

    private:
        void final_Release() override {}
    };

    void fill(IUnknown* object, const wxTreeItemId& parent);
    void on_Selection(IDrawable* object);
    // Applies the designer through the design holder and rebuilds the tree from its new root.
    void apply_Designer(IDesigner* designer);
    // The design holder: the root itself, else what the root's pane finds.
    ComPtr<IUnknown> design_Holder() const;
    // The container of a tree item's object, or null.
    ComPtr<IPane> pane_Of(const wxTreeItemId& item) const;
    ComPtr<IPane> sibling_Pane(const wxTreeItemId& item) const;
    void file_Failed(const char* scope, HRESULT hr, const char16_t* path);
    void on_BeginDrag(wxTreeEvent& event);
    void on_EndDrag(wxTreeEvent& event);

    ComPtr<IDrawable> root_;
    ComPtr<IFamilyTree> tree_;
    ComPtr<IMessageNotify> notifier_;
    ComPtr<IEditDialog> editor_;
    DocumentFile file_;
    HMENU menuBar_ = nullptr;
    IDrawable* dragged_ = nullptr;
    wxTreeItemId draggedItem_;
    int idle_ = 0;
};

}  // namespace node
