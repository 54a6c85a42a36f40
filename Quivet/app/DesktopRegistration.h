// The program's place on the user's desktop: the menu entry, the file types of family files with their icons
// and the thumbnailer, copied at start-up from the program's desktop forms into the user's data folder
// (~/.local/share) when they are missing there or differ, with the commands pointing at this very program.
// Where the forms already lie in one of the desktop's system folders (an installed package ships them),
// nothing is written.
#pragma once

#include <string>
#include <vector>

namespace quivet {

struct DesktopPlaces {
    // The program's desktop forms: a folder laid out as share/ ("applications/ostrelle.desktop", ...).
    std::string forms;
    // The user's data folder that receives them ($XDG_DATA_HOME or ~/.local/share).
    std::string dataHome;
    // The desktop's system data folders ($XDG_DATA_DIRS or /usr/local/share:/usr/share).
    std::vector<std::string> systemFolders;
    // The programs the menu entries and the thumbnailer start.
    std::string program;
    std::string sippin;
    std::string sievlook;
    // Whether the user keeps the file manager's thumbnails of family files (the options wizard's
    // integration switch): without them the user's thumbnailer is removed instead of written.
    bool thumbnails = true;
};

// The forms, relative to the forms folder, that the user's data folder receives.
const std::vector<std::string>& desktop_Forms();

// The places of the running program: its forms beside it in a build folder, the share folder of an
// installed one.
DesktopPlaces running_Places();

// The number of files written (0: all were there and current, or the system holds the forms); -1 when the
// forms cannot be read or a file cannot be written.
int register_Desktop(const DesktopPlaces& places);

// Refreshes the user's MIME and desktop-entry caches with update-mime-database and update-desktop-database,
// where the programs are installed.
void update_DesktopCaches(const std::string& dataHome);

}  // namespace quivet
