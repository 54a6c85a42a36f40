// The filter viewer's main dialog (template 102, "Sievlook"): the path of one plug-in file and its filters
// in a tree by their paths. "&Durchsuchen" loads another file, a double-click on a filter opens its
// information dialog, and the about dialog is reached through the window's menu (its context menu here).
#pragma once

#include <wx/treebase.h>

#include <memory>
#include <string>

#include "platform/ui/dialogs/Dialog.h"
#include "plugins/TavPlugins/PluginList.h"

class wxTreeCtrl;

namespace sievlook {

class CSievlookDlg : public ui::Dialog {
public:
    static constexpr UINT kTemplate = 102, kIcon = 8942, kAboutText = 101;
    static constexpr int kPath = 1000, kBrowse = 8251, kTree = 8585;
    // The about item of the window's menu; the commands 16 to 31 all show the about dialog.
    static constexpr UINT kAboutCommand = 16, kLastAboutCommand = 31;

    // The plug-in file to show first (empty or null: none), and the parent window (null: none).
    CSievlookDlg(const char16_t* path, HWND parent);
    ~CSievlookDlg() override;

    // Runs the dialog over the parent given at construction.
    INT_PTR DoModal();

    // Shows the plug-in file: the path in the label, its filters in the tree (none when the file is no
    // "...U.gfl" plug-in or cannot be loaded). The file shown before is let go first. False for null.
    bool load_PluginFile(const char16_t* path);
    // A command of the window's menu: the about dialog for 16 to 31; false for others.
    bool on_SysCommand(UINT id);
    // Opens the information dialog of the filter the item carries; false for a group item.
    bool show_FilterInfo(const wxTreeItemId& item);

    const std::u16string& path() const { return path_; }
    const plugins::CPluginModule* plugin_File() const { return module_.get(); }
    wxTreeCtrl* tree() const;

    bool OnInitDialog() override;

protected:
    void prepare(ui::DialogBuilder& builder) override;
    void OnDestroy() override;

private:
    void browse();
    void show_Menu(const wxPoint& screen);

    std::u16string path_;
    HWND parent_;
    std::unique_ptr<plugins::CPluginModule> module_;
};

}  // namespace sievlook
