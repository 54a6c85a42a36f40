// The viewer's About box (template 8775).
#pragma once

#include "viewers/dialogs/CViewerDlg.h"

namespace viewers {

inline constexpr UINT kAboutTemplate = 8775;

class CViewerAboutDlg : public CViewerDlg {
public:
    CViewerAboutDlg() : CViewerDlg(kAboutTemplate) {}
};

void show_ViewerAbout(HWND owner);

}  // namespace viewers
