// The dialog library's names, registered at load: the numbers anyone registering the same text gets.
#include <gtest/gtest.h>

#include <set>

#include "TavDlgX/RegisteredNames.h"
#include "general/IGeneral.h"
#include "platform/win/registered_names.h"

namespace {

// Holds each number in the library's shared name table against the system's own registration of
// the text listed beside it. A number must lie in the range Windows gives registered names, come
// back when the text is registered again, and translate back to the same text. Window messages and
// drag or clipboard formats are checked alike, through RegisterWindowMessageW.
TEST(DialogLibraryNames, AreRegisteredAtLoadWithTheNumbersOfTheirTexts) {
    const tavdlgx::RegisteredNames& names = tavdlgx::registered();
    struct Name {
        UINT number;
        const char16_t* text;
    };
    const Name table[] = {
        {names.eraseTopBackground, u"CPanelnub::WM_ERASE_TOP_BACKGROUND"},
        {names.controlQI, u"Panelnub:ControlQI"},
        {names.controlUnknownQI, u"Panelnub:ControlUnknownQI"},
        {names.toolTipNeedItem, u"CTavToolTipCtrl::TTN_NEEDITEM"},
        {names.selectionChanged, u"BCGM_SELECTION_CHANGED"},
        {names.personListFilled, u"CPersonListDlg::OnFilled"},
        {names.personListCanceled, u"CPersonListDlg::OnCanceled"},
        {names.checkBoxCheck, u"CCheckBoxDlg::CHECK"},
        {names.findReplace, u"commdlg_FindReplace"},
        {names.treeDragFormat, u"CTreeCtrlDragDrop::clipFormat"},
        {names.eventTypeFormat, u"CEventTypeListDlg"},
        {names.personFormat, u"Tarvolin-Ostrelle::Person"},
    };
    std::set<UINT> distinct;
    for (const Name& name : table) {
        SCOPED_TRACE(win::registered_Name(name.number).size());
        EXPECT_GE(name.number, 0xC000u);
        EXPECT_LT(name.number, 0x10000u);
        // Registering a text a second time returns the number it already has, so this holds
        // whichever side registered first.
        EXPECT_EQ(RegisterWindowMessageW(name.text), name.number);
        EXPECT_EQ(win::registered_Name(name.number), name.text);
        distinct.insert(name.number);
    }
    // Two rows sharing a number would collapse in the set, leaving 11 numbers for the 12 rows.
    EXPECT_EQ(distinct.size(), std::size(table));
    EXPECT_EQ(tavdlgx::general(), NewGeneral());
}

}  // namespace
