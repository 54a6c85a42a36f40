// The sources an object cites, as a flat list in ascending source number with their count: new and
// existing sources are cited, citations edited, removed one by one or all at once. Changes go to the
// object's citations at once and are announced through the family tree, so every list stays in step. The
// selected source is reported to the pane's busy listeners (the citations pane shows it in its editor).
#pragma once

#include <vector>

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/sources/CDialogSourceHandler.h"
#include "TavDlgX/sources/SourceNotify.h"
#include "model/IClassInfo.h"
#include "model/ISelection.h"
#include "model/ISource.h"
#include "model/ISourceable.h"
#include "platform/ui/StandardCommands.h"

class wxTreeCtrl;

inline constexpr UINT kSourceListTemplate = 8899;

class CSourceListDlg : public CEditDlg {
public:
    static constexpr int kTree = 8352, kCount = 8309, kMenuButton = 8355;
    static constexpr UINT kMenu = 9088;
    static constexpr UINT kCopy = ui::commands::kEditCopy, kCut = ui::commands::kEditCut,
                          kPaste = ui::commands::kEditPaste, kNew = 16725, kFind = ui::commands::kEditFind,
                          kEdit = 16715, kDelete = ui::commands::kEditClear, kReset = 16672,
                          kInformation = 16682;
    // The counter's word for one source and for any other number.
    static constexpr UINT kOneSource = 4542, kSources = 4541;
    static constexpr GUID kClassId = com::make_guid("1DAF8C29-552E-42DC-9C7D-AA158DB37F58");

    explicit CSourceListDlg(IUnknown* context);
    ~CSourceListDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"SourceListDlg"; }

    // A source only moves the selection; any other object gives the citations shown.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // ISourceable: the citations; ISource: the selected source.
    HRESULT get_Object(REFIID iid, void** out) override;

    HRESULT fill_List(ISourceable* container);
    HRESULT refresh_List(ISourceable* container) { return fill_List(container); }
    HRESULT insert_Item(ISource* source);
    HRESULT get_Selected(ISource** out);
    // Selects the source of the same number (none: no selection) and reports the selection.
    HRESULT select_Source(ISource* source);
    // New: a new source of the family file, cited and selected.
    HRESULT add_Citation(ISource** out);
    // Find: an existing source the user chooses, cited and selected.
    HRESULT find_Citation(ISource** out);
    HRESULT remove_Citation(ISource* source);
    HRESULT copy_Selected();
    HRESULT cut_Selected();
    HRESULT paste_Citation() { return handler_.reserved_Second(nullptr, nullptr); }
    HRESULT edit_Selected();
    HRESULT reset_Citations();
    HRESULT enable_Pane(bool enable);
    HRESULT update_Enable();
    HRESULT set_CountText(const std::u16string& text);
    HRESULT get_TreeSources(ISourceable** out);
    HRESULT connect_Tree();

    ISourceable* container() const { return container_.Get(); }
    std::size_t item_Count() const { return listed_.size(); }
    CSourceHandler& source_Handler() { return handler_; }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    class CClassInfoFace final : public com::MemberFace<IClassInfo> {
    public:
        explicit CClassInfoFace(CSourceListDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)) {}
        const char16_t* get_ClassName() override { return u"CSourceListDlg"; }
        const GUID* get_ClassId() override { return &kClassId; }
    };
    class CSelectionFace final : public com::MemberFace<ISelection> {
    public:
        explicit CSelectionFace(CSourceListDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Selected(REFIID iid, void** out) override;

    private:
        CSourceListDlg* owner_;
    };
    // Changes of the family file's sources: a changed source is drawn again, changed citations rebuild.
    class CEventsFace final : public com::MemberFace<ISourceEvents> {
    public:
        explicit CEventsFace(CSourceListDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT OnSourceChanged(IUnknown*) override;
        HRESULT OnSourcesReset(IUnknown*) override { return owner_->fill_List(owner_->container_.Get()); }

    private:
        CSourceListDlg* owner_;
    };

    wxTreeCtrl* tree() const;
    // Not read-only (mode bit 0x100); a pane whose mode was never set is writable.
    bool is_Writable();
    void add_Commands();
    void report_Selection(ISource* source);

    CClassInfoFace classInfo_{this};
    CSelectionFace selection_{this};
    CEventsFace events_{this};
    CSourceNotifyFace notify_{*this};
    CDialogSourceHandler handler_{*this};
    std::vector<ComPtr<ISource>> listed_;
    ComPtr<ISourceable> container_;
    ComPtr<common::IAdviseList> treeLink_;
    bool selecting_ = false;
};
