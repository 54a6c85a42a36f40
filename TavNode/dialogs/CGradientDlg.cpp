/*
 * Lets the user edit an ordered list of colours and pick one gradient kind. OnInitDialog copies
 * the colours and kinds into two list controls, and the commands then work on the controls alone.
 * Only OnOK writes the result back to the members, so leaving by another way keeps the values
 * given at construction. The commands find their target through the selected index, which also
 * decides which of them are enabled.
 */
#include "TavNode/dialogs/CGradientDlg.h"

#include <wx/listbox.h>

#include "TavNode/dialogs/CColourList.h"
#include "TavNode/dialogs/CColourPicker.h"
#include "TavNode/dialogs/DialogHelpers.h"
#include "TavNode/dialogs/DialogToolbar.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"

namespace node {

CGradientDlg::CGradientDlg(std::vector<COLORREF> colours, std::vector<GradientKindItem> kinds,
                           const void* current, IUnknown* context, HWND parent)
    : CDlgBase(kTemplate, context, parent),
      colours(std::move(colours)),
      current(current),
      kinds_(std::move(kinds)) {
    commands().on(kEdit, [this] { OnEdit(); });
    commands().on(kInsert, [this] { OnInsert(); });
    commands().on(kAppend, [this] { OnAppend(); });
    commands().on(kDelete, [this] { OnDelete(); });
    commands().on(kUp, [this] { OnUp(); });
    commands().on(kDown, [this] { OnDown(); });
    auto needs_Selection = [this](ui::CmdUI& state) { state.Enable(selected() >= 0); };
    commands().on_update(kEdit, needs_Selection);
    commands().on_update(kInsert, needs_Selection);
    commands().on_update(kDelete, needs_Selection);
    commands().on_update(kUp, [this](ui::CmdUI& state) { state.Enable(selected() > 0); });
    // The last colour can't move down: with three colours, index 2 is not below 3 - 1, so the
    // command is disabled.
    commands().on_update(kDown, [this](ui::CmdUI& state) {
        const CColourList* list = colour_List();
        state.Enable(list && selected() >= 0 && selected() < list->get_Count() - 1);
    });
}

// The colour list is not a standard control, so the builder needs this factory for it. colour_List
// depends on it, since its cast gives null for any other window class.
void CGradientDlg::prepare(ui::DialogBuilder& builder) {
    builder.custom(kColours, [](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        return new CColourList(parent, wxId);
    });
}

CColourList* CGradientDlg::colour_List() const {
    return dynamic_cast<CColourList*>(ui::window_Of(GetDlgItem(kColours)));
}

bool CGradientDlg::OnInitDialog() {
    CDlgBase::OnInitDialog();
    translate_Dialog(kTemplate);
    create_DialogToolbar(hwnd(), kToolbar, kToolbarId, kToolbarPlace, true);
    CColourList* list = colour_List();
    for (std::size_t i = 0; list && i < colours.size(); ++i)
        list->insert(static_cast<int>(i), colours[i]);
    if (auto* kindList = ui::control_Of<wxListBox>(GetDlgItem(kKinds))) {
        for (const GradientKindItem& kind : kinds_) {
            // Each row carries its entry pointer as client data, which OnOK reads back, so the
            // result does not depend on row numbers. The cast is needed because the control stores
            // a plain void pointer.
            const int at = kindList->Append(ui::to_Wx(kind.name), const_cast<void*>(kind.entry));
            if (kind.entry == current) kindList->SetSelection(at);
        }
    }
    using namespace ui;
    apply_Panes(wx(),
                vpane() << (hpane() << (vpane() << item(kColoursLabel)
                                                << (hpane() << item(kColours, grow) << item(kToolbarId)))
                                    << (vpane() << item(kKindLabel) << item(kKinds, grow)))
                        << (hpane() << item(1) << item_growing() << item(2)));
    if (list) {
        list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnEdit(); });
        list->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
            const wxPoint at = event.GetPosition();
            track_MenuResource(kMenu, POINT{at.x, at.y}, hwnd());
        });
    }
    return true;
}

int CGradientDlg::selected() const {
    const CColourList* list = colour_List();
    return list ? list->GetSelection() : -1;
}

void CGradientDlg::select(int index) {
    if (CColourList* list = colour_List()) list->SetSelection(index);
}

void CGradientDlg::OnEdit() {
    CColourList* list = colour_List();
    const int index = selected();
    if (!list || index < 0) return;
    COLORREF colour = list->get_Colour(index);
    if (!choose_Colour(wx(), colour)) return;
    list->replace(index, colour);
    select(index);
}

// The new colour takes the selected index and pushes the selected one down. It must be selected
// before OnEdit, which works on the selection. Cancelling the colour picker keeps the inserted
// entry with its default colour.
void CGradientDlg::OnInsert() {
    CColourList* list = colour_List();
    const int index = selected();
    if (!list || index < 0) return;
    list->insert(index, kNewColour);
    select(index);
    OnEdit();
}

// Needs no selection, so it also works on an empty list. Unlike OnInsert it does not open the
// colour picker.
void CGradientDlg::OnAppend() {
    CColourList* list = colour_List();
    if (!list) return;
    list->insert(list->get_Count(), kNewColour);
    select(list->get_Count() - 1);
}

void CGradientDlg::OnDelete() {
    CColourList* list = colour_List();
    const int index = selected();
    if (!list || index < 0) return;
    list->remove(index);
    // With the selection cleared, a repeated delete does nothing until the user picks another
    // colour.
    select(wxNOT_FOUND);
}

void CGradientDlg::OnUp() {
    move(-1);
}

void CGradientDlg::OnDown() {
    move(+1);
}

// Moves the selected colour by removing it and inserting it at its final index, and keeps it
// selected for further moves. For A, B, C with A selected and step +1, the target is 1: removal
// leaves B, C and insertion gives B, A, C. A target outside the list changes nothing.
void CGradientDlg::move(int step) {
    CColourList* list = colour_List();
    const int index = selected();
    const int target = index + step;
    if (!list || index < 0 || target < 0 || target >= list->get_Count()) return;
    // The colour has to be read before the removal, which takes it out of the list.
    const COLORREF colour = list->get_Colour(index);
    list->remove(index);
    list->insert(target, colour);
    select(target);
}

void CGradientDlg::OnOK() {
    if (const CColourList* list = colour_List()) colours = list->get_Colours();
    if (auto* kindList = ui::control_Of<wxListBox>(GetDlgItem(kKinds))) {
        const int chosen = kindList->GetSelection();
        // Without a chosen row the kind passed in stays current.
        if (chosen != wxNOT_FOUND) current = kindList->GetClientData(static_cast<unsigned>(chosen));
    }
    CDlgBase::OnOK();
}

}  // namespace node
