// The dialog library's registered window messages and clipboard formats, registered once while the library
// loads (before any dialog exists) and kept for the process; the library also takes the general utility
// library's services object at load and keeps it for the text formatting of its dialogs.
#pragma once

#include "platform/com/dataobject.h"
#include "platform/win/types.h"

struct IGeneral;

namespace tavdlgx {

struct RegisteredNames {
    UINT eraseTopBackground;     // "CPanelnub::WM_ERASE_TOP_BACKGROUND"
    UINT controlQI;              // "Panelnub:ControlQI"
    UINT controlUnknownQI;       // "Panelnub:ControlUnknownQI"
    UINT toolTipNeedItem;        // "CTavToolTipCtrl::TTN_NEEDITEM"
    UINT selectionChanged;       // "BCGM_SELECTION_CHANGED"
    UINT personListFilled;       // "CPersonListDlg::OnFilled"
    UINT personListCanceled;     // "CPersonListDlg::OnCanceled"
    UINT checkBoxCheck;          // "CCheckBoxDlg::CHECK"
    UINT findReplace;            // "commdlg_FindReplace"
    UINT treeDragFormat;         // "CTreeCtrlDragDrop::clipFormat"
    CLIPFORMAT eventTypeFormat;  // "CEventTypeListDlg"
    CLIPFORMAT personFormat;     // "Tarvolin-Ostrelle::Person"
};

// The numbers this library registered when it was loaded.
const RegisteredNames& registered();
// The general utility library's services object, taken at load.
IGeneral* general();

}  // namespace tavdlgx
