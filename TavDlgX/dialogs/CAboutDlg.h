// The program's information box (template 8777): product name and version, the library's build date, the
// links, and a tree of the modules the program loads ("Dependencies") beside the outside tools' versions
// ("Updates"). Shown modally for the about kind of ConfigureObjectW.
#pragma once

#include <list>
#include <string>
#include <vector>

#include <wx/font.h>
#include <wx/imaglist.h>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IHelpTarget.h"
#include "platform/ui/StandardCommands.h"

inline constexpr UINT kAboutTemplate = 8777;

struct IRemoteVersionList;
class wxTreeCtrl;
class wxTreeItemId;

class CAboutDlg : public CEditDlg {
public:
    static constexpr int kIcon = 8747, kTitle = 8732, kBuildDate = 8735, kNote = 8308, kLinksLabel = 8475,
                         kLinks = 8300, kVersionsLabel = 8734, kVersions = 8733,
                         kHelp = ui::commands::kHelpIndex, kSystemInfo = 16785, kLogFile = 16818;

    CAboutDlg(IHelpTarget* help, IUnknown* context, HWND parent);
    ~CAboutDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"TavDlgX/dialogs/CAboutDlg.h"; }

    // Empties the versions tree and fills both of its branches again.
    void fill_Versions();

protected:
    bool OnInitDialog() override;
    // The help button: the opener's help for the dialog's topic.
    void OnHelpIndex() override;
    void OnHelp() override { OnHelpIndex(); }

private:
    void fill_Links();
    // The installed tools' versions of the options library's version manager, each with its version line.
    void fill_Updates(wxTreeCtrl& tree, const wxTreeItemId& root);
    void fill_Dependencies(wxTreeCtrl& tree, const wxTreeItemId& root);
    // A double-clicked tool with settings: its settings dialog, then the tree anew.
    void configure_Version(const wxTreeItemId& item);
    void open_Link();

    ComPtr<IHelpTarget> help_;
    // Bitmap 8219: 0 mail link, 1 web link, 2 tree entry, 3 tree detail line; shared by both controls.
    wxImageList images_;
    wxFont boldFont_;
    std::list<std::u16string> linkTargets_;
    // The objects the versions tree's items point to.
    std::vector<ComPtr<IUnknown>> heldItems_;
};

// The installed tools' versions: the version manager of an options object made for the owner.
HRESULT local_Versions(IUnknown* owner, IRemoteVersionList** out);

// A tool's version line: "<label> major.minor", "(build)" when there is a build, " - BETA" for a beta.
std::u16string version_Line(const char16_t* label, int major, int minor, int build, bool beta);
// The program's log file below the user's application-data folder; empty when that folder is unknown.
std::u16string log_FilePath();
// The library's build date as the compiler writes it ("Apr  7 2009").
std::u16string library_BuildDate();

// Runs the dialog with the other object's help (when it has one); S_OK however it ends.
HRESULT show_AboutDialog(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);
