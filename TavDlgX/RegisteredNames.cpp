/*
 * Registers a fixed set of message and clipboard format names with Windows and keeps the numbers,
 * together with one services object, in constants that two accessors hand out. Windows gives the
 * same number for the same string throughout a session, so a sender and a receiver agree only if
 * both spell the name identically.
 */
#include "TavDlgX/RegisteredNames.h"

#include "general/IGeneral.h"
#include "platform/win/registered_names.h"

namespace tavdlgx {

namespace {

RegisteredNames register_Names() {
    RegisteredNames names;
    names.eraseTopBackground = RegisterWindowMessageW(u"CPanelnub::WM_ERASE_TOP_BACKGROUND");
    names.controlQI = RegisterWindowMessageW(u"Panelnub:ControlQI");
    names.controlUnknownQI = RegisterWindowMessageW(u"Panelnub:ControlUnknownQI");
    names.toolTipNeedItem = RegisterWindowMessageW(u"CTavToolTipCtrl::TTN_NEEDITEM");
    names.selectionChanged = RegisterWindowMessageW(u"BCGM_SELECTION_CHANGED");
    names.personListFilled = RegisterWindowMessageW(u"CPersonListDlg::OnFilled");
    names.personListCanceled = RegisterWindowMessageW(u"CPersonListDlg::OnCanceled");
    names.checkBoxCheck = RegisterWindowMessageW(u"CCheckBoxDlg::CHECK");
    names.findReplace = RegisterWindowMessageW(u"commdlg_FindReplace");
    names.treeDragFormat = RegisterClipboardFormatW(u"CTreeCtrlDragDrop::clipFormat");
    // Registered formats lie between 0xC000 and 0xFFFF, so narrowing the UINT to the 16-bit
    // CLIPFORMAT loses nothing.
    names.eventTypeFormat = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(u"CEventTypeListDlg"));
    names.personFormat = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(u"Tarvolin-Ostrelle::Person"));
    return names;
}

// Both are made while the library loads: static initialisation, before any of its code runs.
const RegisteredNames g_names = register_Names();
IGeneral* const g_general = NewGeneral();

}  // namespace

const RegisteredNames& registered() {
    return g_names;
}

IGeneral* general() {
    return g_general;
}

}  // namespace tavdlgx
