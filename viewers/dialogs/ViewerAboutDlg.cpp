/*
 * Runs the About box modally and returns once it is closed.
 */
#include "viewers/dialogs/ViewerAboutDlg.h"

namespace viewers {

void show_ViewerAbout(HWND owner) {
    CViewerAboutDlg dialog;
    dialog.DoModal(owner);
}

}  // namespace viewers
