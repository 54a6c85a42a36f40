// The person finder (kind 20, template 8820): searches a set of persons for a mask in one category through
// the tree's search object and lists the hits in an embedded persons page. Every search is a level: level 0
// searches the finder's source, level n the hits of level n - 1. Hosts give it a person set, a search object
// or a tree with set_Objects; IFindResults hands out the levels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/font.h>

#include "TavDlgX/controls/CHintEdit.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "model/IFamilyTree.h"
#include "model/IFindResults.h"
#include "model/IPersonManager.h"
#include "model/ISearch.h"
#include "platform/ui/StandardCommands.h"

inline constexpr UINT kFindPersonTemplate = 8820;

class CFindPersonDlg : public CEditDlg {
public:
    static constexpr int kMaskLabel = 8513, kMask = 8358, kCategoryLabel = 8259, kCategory = 8468,
                         kMenuButton = 8355, kSearch = ui::commands::kEditFind, kRefine = 16677,
                         kLevelSpin = 8685, kResultLabel = 8622, kLevelText = 8693, kPage = 8619,
                         kMatchCase = 8266, kSpare = 8402;
    static constexpr UINT kMenu = 9040;
    static constexpr UINT kFiner = 16678, kCoarser = 16679, kSourceSet = 16680, kResultSet = 16681,
                          kInformation = 16682;
    // The categories the combo offers, and the one that means none.
    static constexpr LONG kCategories = 22, kNoCategory = 23, kDefaultCategory = 21;

    explicit CFindPersonDlg(IUnknown* context);
    ~CFindPersonDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"FindPersonDlg"; }
    HRESULT get_MenuId(int* out) override;
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // The finder edits nothing: no object, never modified.
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT is_Modified() override { return S_OK; }
    bool Configure(HWND, IUnknown*, LONG_PTR) override { return true; }
    HRESULT get_Tree(IUnknown** out) override;
    HRESULT get_DropFormats(const CLIPFORMAT** out) override;
    HRESULT get_DropRegistrar(IDropRegistrar** out) override;

    // The finder's own operations.
    HRESULT connect_Events();
    HRESULT enable_Controls();
    void enable_Search(bool enable);
    HRESULT search(IFindResult** out);
    HRESULT get_SearchSource(IPersonManager** out);
    HRESULT show_Persons(IPersonManager* persons);
    HRESULT show_Result(IFindResult* result);
    HRESULT set_Level(size_t level);
    void update_Level();
    HRESULT get_LevelSource(IPersonManager** out);
    HRESULT get_LevelResult(IPersonManager** out);
    HRESULT display_Persons(IPersonManager* persons);
    void focus_Mask();
    void focus_List();
    void select_Category(LONG previous, ISearch* search);
    HRESULT set_MaskText(IUnknown* text);
    HRESULT drop_Object(IUnknown* source);
    void ShowRefineHint();
    void ShowLevelHint();
    // The commands "&Suchen" and "&Verfeinern".
    void on_Search();
    void on_Refine();
    // The edit gained the focus.
    void on_MaskFocus();
    HRESULT release_Objects();
    void clear_Content();

    size_t level() const { return level_; }
    size_t level_Count() const { return levels_.size(); }
    IFindResult* last_Result() const { return lastResult_.Get(); }
    // The category chosen in the combo; kNoCategory without a selection.
    LONG current_Category() const;

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;
    bool WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) override;
    bool PreTranslateMessage(ui::KeyMsg& key) override;

private:
    class CFaces;

    void add_Commands();
    // The tree of the objects, else the one the search object searches; null without one.
    ComPtr<IFamilyTree> tree_Of(IUnknown* object, IUnknown* other, ISearch* search);
    // Whether the objects are only a person of the tree the finder searches.
    bool shows_PersonOfTree(IUnknown* object, IUnknown* other);
    void load_FinderSettings();
    void save_FinderSettings();
    void select_CategoryItem(LONG category);
    void fill_Categories();
    template <class Face>
    ComPtr<Face> page_Face() const;
    IUnknown* context_Object();

    std::unique_ptr<CFaces> faces_;
    ComPtr<IPersonManager> source_;
    ComPtr<IFindResult> lastResult_;
    ComPtr<IUnknown> other_;
    ComPtr<IUnknown> page_;
    ComPtr<IPerson> selected_;
    ComPtr<ISearch> search_;
    ComPtr<IFamilyTree> tree_;
    std::vector<ComPtr<IFindResult>> levels_;
    size_t level_ = 0;
    wxFont bold_;
    std::u16string maskText_;
    bool searchEnabled_ = true;
    ComPtr<common::IAdviseList> connections_;
    CHintEdit maskPrompt_;
    ComPtr<IUnknown> context_;
};
