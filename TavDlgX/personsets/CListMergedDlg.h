// The person selection dialog (template 8891): a merged person list edited in place. The positive side
// lists the person sets whose persons are selected, the negative side those whose persons are not; each
// entry can be switched off by its check box, and an entry that is itself a merged list shows its entries of
// the same side below it. Selections are stored in and read from INI files.
#pragma once

#include <string>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IFamilyTree.h"
#include "model/IMergedList.h"
#include "model/IPersonManager.h"
#include "platform/ui/StandardCommands.h"

class CCheckTree;
class wxTreeItemId;
struct IPersonManagerList;

inline constexpr UINT kListMergedTemplate = 8891;

class CListMergedDlg : public CEditDlg {
public:
    static constexpr int kShowSelection = 8667, kPositiveHeading = 8467, kPositiveTree = 8464,
                         kPositiveMenuButton = 8357, kPositiveLabel = 8311, kPositiveNew = 8466,
                         kPositiveDelete = 8465, kPositiveRelatives = 8463, kNegativeHeading = 8377,
                         kNegativeTree = 8374, kNegativeMenuButton = 8356, kNegativeLabel = 8310,
                         kNegativeNew = 8376, kNegativeDelete = 8375, kNegativeRelatives = 8373;
    static constexpr UINT kMenuBar = 9057, kPositiveMenu = 9056, kNegativeMenu = 9055;
    static constexpr UINT kFileNew = ui::commands::kFileNew, kFileOpen = ui::commands::kFileOpen,
                          kFileClose = ui::commands::kFileClose, kFileSave = ui::commands::kFileSave,
                          kFileSaveAs = ui::commands::kFileSaveAs;
    static constexpr UINT kNewPositive = 16762, kDeletePositive = 16713, kImportPositive = 16757,
                          kExportPositive = 16737, kInfoPositive = 16758, kNewNegative = 16761,
                          kDeleteNegative = 16712, kImportNegative = 16756, kExportNegative = 16736,
                          kInfoNegative = 16734, kShowEntry = 16759, kInformation = 16682;
    static constexpr LONG kPositive = 0, kNegative = 1;
    // The tree's new empty merged list.
    static constexpr LONG kMergedListType = 5;

    CListMergedDlg(IMergedList* list, IFamilyTree* tree, IUnknown* context, HWND parent);
    ~CListMergedDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"ListMergedDlg"; }

    // ConfigureObjectW's entry for a merged list: the list of the object, else of the other object
    // (E_INVALIDARG without one), and the tree of either (may be missing). S_OK after OK, else E_FAIL.
    static HRESULT Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

    // The dialog's own file commands over its merged list: open (a file dialog without a path), save to
    // the current file, save as (a file dialog without a path).
    HRESULT FileOpen(const char16_t* path, HWND parent);
    HRESULT FileSave(HWND parent);
    HRESULT FileSaveAs(const char16_t* path, HWND parent);

    // Reads the object's settings from the INI file (the user picks one when the path names none) and
    // shows the list again; E_FAIL when the object has no settings or no file was read.
    virtual HRESULT load_File(const std::u16string& path, IUnknown* object, HWND parent);
    // Writes the object's settings into the INI file (the user picks one for an empty path); S_OK when the
    // object wrote them.
    virtual HRESULT save_File(const std::u16string& path, IUnknown* object, HWND parent);
    // A new person list from the person set selection dialog; E_FAIL (and null) unless it ended with OK.
    virtual HRESULT select_Entry(IPersonManager** out, LONG side);
    // A new entry for the side: into the selected nested list, else into the dialog's list.
    virtual HRESULT new_Entry(LONG side, CCheckTree* tree);
    // Removes the selected entry from the list that holds it; E_INVALIDARG without a selection.
    virtual HRESULT delete_Entry(LONG side, CCheckTree* tree);
    // Both trees and both check boxes from the merged list; E_INVALIDARG without one.
    virtual HRESULT refresh();
    virtual HRESULT fill_Items(const wxTreeItemId& parent, CCheckTree* tree, IMergedList* list,
                               IPersonManagerList* entries);
    virtual HRESULT fill_Tree(CCheckTree* tree, IMergedList* list, IPersonManagerList* entries);
    // Writes the check states of the tree's items back into the lists that hold their entries.
    virtual HRESULT apply_Items(const wxTreeItemId& parent, CCheckTree* tree);
    virtual HRESULT apply_Tree(CCheckTree* tree);
    virtual HRESULT apply_Sides();
    // The persons of the set in the person list dialog: S_OK after OK, else E_FAIL; E_INVALIDARG for none.
    virtual HRESULT show_Persons(IPersonManager* set);
    // Merges both sides of a merged list read from a file the user picks into the target.
    virtual HRESULT import_Into(IMergedList* target);
    // Stores a merged list whose positive side is the entry alone in a file the user picks.
    virtual HRESULT export_Entry(IPersonManager* entry);
    // Adds the source's entries of the side to the target with their check states.
    virtual HRESULT merge_Side(IMergedList* target, IMergedList* source, LONG side);
    // The selected entry when it is a merged list, else the dialog's list.
    virtual HRESULT get_TargetList(CCheckTree* tree, IMergedList** out);
    // The entry of the selected item, with a reference.
    virtual HRESULT get_SelectedEntry(CCheckTree* tree, IPersonManager** out);

    CCheckTree* side_Tree(LONG side) const;
    const std::u16string& file_Path() const { return path_; }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool PreTranslateMessage(ui::KeyMsg& key) override;

private:
    void add_Commands();
    void add_SideCommands(LONG side);
    // The entry an item carries; null for none.
    IPersonManager* entry_Of(CCheckTree* tree, const wxTreeItemId& item) const;
    bool is_Own(IUnknown* object) const;
    std::u16string choose_File(bool open, HWND parent);

    std::u16string path_;
    ComPtr<IMergedList> list_;
    ComPtr<IFamilyTree> tree_;
};
