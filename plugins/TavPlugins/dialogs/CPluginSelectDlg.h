// The selection dialog of the plug-in manager (template 8877, "Genealogische Plug-Ins"): every filter of
// every plug-in file of a folder in a tree by its path, the picture, description and class id of the
// selected one, its settings and its information, and the filter chosen with OK. The dialog loads the folder
// into a list of its own, which unloads with it; all filters keep their settings in the section "PluginDlg".
#pragma once

#include <memory>
#include <string>

#include "model/IPluginManager.h"
#include "platform/ui/MessageBox.h"
#include "plugins/TavPlugins/PluginList.h"
#include "plugins/TavPlugins/dialogs/CTemplateDialog.h"

class wxImageList;
class wxTreeCtrl;

namespace plugins {

class CFilterImageList;
class CPictureStatic;

class CPluginSelectDlg : public CTemplateDialog {
public:
    static constexpr UINT kTemplate = 8877, kMenu = 1002, kStateImages = 1013, kIcon = 1006;
    static constexpr int kTreeLabel = 8585, kTree = 1227, kSettings = 8658, kClassId = 8470, kPicture = 1009,
                         kDescription = 1010;
    static constexpr UINT kInformation = 8474, kApply = 12321;

    CPluginSelectDlg(IUnknown* context, HWND parent);
    ~CPluginSelectDlg() override;

    // The folder the dialog loads ("." until set).
    void set_Folder(std::u16string folder) { folder_ = std::move(folder); }
    const std::u16string& folder() const { return folder_; }
    // The plug-in's own filter chosen with OK; null before.
    IUnknown* chosen_Filter() const { return chosen_.Get(); }

    // The selected item's filter (the plug-in's own object, with a reference); E_FAIL without one.
    HRESULT get_SelectedFilter(IUnknown** out);
    // Saves the settings of the loaded filters, loads the folder anew and fills the tree.
    void load_PluginTree();

    wxTreeCtrl* tree() const;
    CPictureStatic* picture() const;

    bool OnInitDialog() override;

protected:
    void prepare(ui::DialogBuilder& builder) override;
    void OnDestroy() override;

private:
    void fill_FilterTree();
    // All filters of all files, in one store standing in "PluginDlg".
    void store_FilterSettings(bool save);
    void save_FilterSettings();
    void load_FilterSettings();
    void on_Selected();
    // The entry of the caret item, or null.
    IPluginFilter* selected_Entry() const;
    void configure_Selected();
    void show_Information();
    void apply_Selected();
    void show_Menu(const wxPoint& screen);
    void add_Commands();

    std::unique_ptr<CPluginList> list_;
    std::unique_ptr<CFilterImageList> images_;
    std::unique_ptr<wxImageList> states_;
    std::u16string folder_ = u".";
    ComPtr<IUnknown> chosen_;
};

}  // namespace plugins
