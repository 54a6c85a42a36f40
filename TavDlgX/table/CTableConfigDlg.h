// The table configuration dialog (kind 49, template 8904): every field the family file knows as a tree with
// check boxes, the fields of the configuration being edited checked. It hands out the checked fields in tree
// order as a field set, or only those every person of a given person set has.
#pragma once

#include <set>
#include <vector>

#include <wx/treectrl.h>

#include "TavDlgX/controls/TreeItemHelpers.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "model/ICollectionSource.h"
#include "model/IFieldInfo.h"
#include "model/IObjectSnapshot.h"
#include "model/IPersonManager.h"
#include "model/IPluginManager.h"
#include "model/ITableConfig.h"
#include "model/ITableManager.h"
#include "platform/com/MemberFace.h"
#include "platform/ui/StandardCommands.h"

struct IFieldInfoList;

inline constexpr UINT kTableConfigTemplate = 8904;

class CTableConfigDlg : public CEditDlg {
public:
    static constexpr int kTreeLabel = 8297, kTree = 8296, kCount = 8309, kTreeNote = 8470, kOnlyCommon = 8271,
                         kMenuButton = 8355;
    static constexpr UINT kMenu = 9104;
    static constexpr UINT kRefresh = 16683, kExpand = 16735, kSelect = ui::commands::kEditSelectAll,
                          kClear = ui::commands::kEditClearAll;

    explicit CTableConfigDlg(IUnknown* context);
    ~CTableConfigDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"TableConfigDlg"; }
    HRESULT get_MenuId(int* out) override;

    // The field set and the table manager of the object, else of the other object. E_FAIL without a
    // manager; the result of show_Selection otherwise.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // Empties the tree and the selection.
    HRESULT clear();

    // What the dialog hands out: the common fields when the switch is set and persons are held, else the
    // checked ones.
    HRESULT get_Fields(IFieldInfoList** out);

    // The own steps.
    virtual HRESULT get_CheckedFields(IFieldInfoList** out);
    virtual HRESULT get_CommonFields(IFieldInfoList** out, IPersonManager* persons);
    virtual HRESULT restrict_Fields(IFieldSet** out, IPersonManager* persons);
    virtual HRESULT show_Selection(IFieldSet* selection);
    virtual HRESULT enable_Controls(bool enable);
    virtual HRESULT update_Enabling();
    virtual HRESULT mark_Selection(IFieldSet* selection);
    virtual HRESULT make_Configuration();
    virtual HRESULT create_Configuration(IFieldSet** out);
    virtual HRESULT new_Configuration(IFieldSet** out, IFieldSet* fields);
    virtual HRESULT update_Count();
    virtual HRESULT set_CountText(const wxString& text);
    virtual HRESULT count_Checked();

    HRESULT fill_Tree(ITableManager* manager);
    int checked_Count() const { return checkedCount_; }
    wxTreeCtrl* tree() const;
    bool is_Checked(const wxTreeItemId& item) const;
    void set_Checked(const wxTreeItemId& item, bool checked);
    // The field of a tree item (not counted).
    IFieldInfo* field_Of(const wxTreeItemId& item) const;
    IPersonManager* persons() const { return persons_.Get(); }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnOK() override { forward_Enter(); }
    void OnCancel() override {}

private:
    class CFieldSetFace final : public com::MemberFace<IFieldSet> {
    public:
        explicit CFieldSetFace(CTableConfigDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Fields(IFieldInfoList** out) override { return owner_->get_Fields(out); }

    private:
        CTableConfigDlg* owner_;
    };
    // The list source: the same list, the checked count, and no items by index.
    class CListSourceFace final : public com::MemberFace<IObjectSnapshot> {
    public:
        explicit CListSourceFace(CTableConfigDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Collection(IObjectList** out) override;
        HRESULT get_Count(LONG* count) override;
        HRESULT get_Item(IUnknown**, LONG) override { return E_NOTIMPL; }

    private:
        CTableConfigDlg* owner_;
    };
    class CListProviderFace final : public com::MemberFace<ICollectionSource> {
    public:
        explicit CListProviderFace(CTableConfigDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Collection(IUnknown** out) override;

    private:
        CTableConfigDlg* owner_;
    };
    // Takes the person set of the switch.
    class CObjectSourceFace final : public com::MemberFace<IObjectSource> {
    public:
        explicit CObjectSourceFace(CTableConfigDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT put(REFIID iid, IUnknown* object) override;
        HRESULT clear() override;

    private:
        CTableConfigDlg* owner_;
    };

    void insert_Subtree(CTreeItemInserter& inserter, IFieldInfo* field);
    HRESULT apply_Checks();
    void check_Below(bool checked);
    void add_Commands();
    bool common_Wanted() const;

    ComPtr<IFieldSet> selection_;
    ComPtr<ITableManager> tableManager_;
    ComPtr<IPersonManager> persons_;
    std::set<IFieldInfo*> selectedFields_;
    std::vector<ComPtr<IFieldInfo>> selectedRefs_;
    std::vector<wxTreeItemId> treeItems_;
    int checkedCount_ = 0;
    CFieldSetFace fieldSet_{this};
    CListSourceFace listSource_{this};
    CListProviderFace listProvider_{this};
    CObjectSourceFace objectSource_{this};
};
