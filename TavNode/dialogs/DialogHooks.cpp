// The dialogs the designer manager, the container and the layouts open through the library's dialog hooks:
// each fills its dialog from the caller's values and gives them back after OK.
#include "TavNode/dialogs/CChooseObjectDlg.h"
#include "TavNode/dialogs/CConfigDlg.h"
#include "TavNode/dialogs/CGridLayoutDlg.h"
#include "TavNode/dialogs/CStdPaneDlg.h"
#include "TavNode/dialogs/LayoutDialogs.h"
#include "TavNode/manager/DesignDialogs.h"

namespace node {

namespace {

// Runs the chooser modally and passes its result code through. The out pointer is cleared before
// the dialog opens, so a caller that ignores the code still finds null after anything but IDOK; a
// null out pointer is accepted and the choice is then not fetched.
int run_ChooseObject(IIterator* entries, UINT captionId, IUnknown* context, HWND parent,
                     IClassInfo** chosen) {
    if (chosen) *chosen = nullptr;
    // The dialog takes over the caller's reference.
    if (entries) entries->AddRef();
    CChooseObjectDlg dialog(entries, captionId, context, parent);
    const INT_PTR result = dialog.DoModal();
    if (result == IDOK && chosen) *chosen = dialog.get_Result();
    return static_cast<int>(result);
}

// Nothing is copied in or out here: the window gets the design itself, and the caller learns of
// the outcome only from the returned code.
int run_ConfigureDesign(IDrawable* design, IUnknown* tree, IUnknown* context, HWND parent) {
    CConfigDlg window(design, tree, context, parent);
    return static_cast<int>(window.DoModal());
}

// Carries the pane values into the dialog's fields and, after IDOK alone, back again.
int run_StdPane(PaneDialogValues& values, IUnknown* context, HWND parent) {
    CStdPaneDlg dialog(values.background, values.layout, context, parent);
    dialog.marginX = values.borderX;
    dialog.marginY = values.borderY;
    // The dialog holds the shadow switch as an int and the caller as a bool, so true goes in as 1
    // and any nonzero number comes back as true.
    dialog.shadow = values.hasShadow ? 1 : 0;
    dialog.shadowColour = values.shadowColor;
    const INT_PTR result = dialog.DoModal();
    // Leaving before the first write keeps the caller's values exactly as they were when the
    // dialog is cancelled or fails to open.
    if (result != IDOK) return static_cast<int>(result);
    values.borderX = dialog.marginX;
    values.borderY = dialog.marginY;
    values.hasShadow = dialog.shadow != 0;
    values.shadowColor = dialog.shadowColour;
    // The caller releases what it finds here; its own background and layout it still holds.
    values.background = dialog.get_Background();
    values.layout = dialog.get_Layout();
    return IDOK;
}

// The dialog's two counts carry no names of their own, so their order matters: four columns by two
// rows go in as firstCount 4 and secondCount 2. The copy after OK must use the same pairing, or
// the grid would come back transposed.
int run_GridLayout(GridLayoutValues& values, IUnknown* context, HWND parent) {
    CGridLayoutDlg dialog(context, parent);
    dialog.firstCount = values.columns;
    dialog.secondCount = values.rows;
    dialog.marginX = values.distX;
    dialog.marginY = values.distY;
    const INT_PTR result = dialog.DoModal();
    if (result != IDOK) return static_cast<int>(result);
    values.columns = dialog.firstCount;
    values.rows = dialog.secondCount;
    values.distX = dialog.marginX;
    values.distY = dialog.marginY;
    return IDOK;
}

// The bool becomes a radio index, so one of the two direction buttons is set from the start; the
// alignment is passed as it is and may be -1.
int run_SeqLayout(SeqLayoutValues& values, IUnknown* context, HWND parent) {
    CSeqLayoutDlg dialog(context, parent);
    dialog.spacing = values.distancePercent;
    dialog.direction = values.column ? 1 : 0;
    dialog.alignment = values.alignment;
    const INT_PTR result = dialog.DoModal();
    if (result != IDOK) return static_cast<int>(result);
    values.distancePercent = dialog.spacing;
    // Index 1 is the vertical button; 0 and -1 both give false.
    values.column = dialog.direction == 1;
    values.alignment = dialog.alignment;
    return IDOK;
}

// Both numbers pass through unconverted, so a -1 from the caller reaches the dialog as "no choice"
// and can come back as -1.
int run_StackLayout(StackLayoutValues& values, IUnknown* context, HWND parent) {
    CStackesLayoutDlg dialog(context, parent);
    dialog.horizontal = values.horizontal;
    dialog.vertical = values.vertical;
    const INT_PTR result = dialog.DoModal();
    if (result != IDOK) return static_cast<int>(result);
    values.horizontal = dialog.horizontal;
    values.vertical = dialog.vertical;
    return IDOK;
}

// Nothing here uses this constant by name; its construction hands over the table.
// CGridLayout::Configure, for one, takes its dialog from design_Dialogs().grid_Layout. Designated
// initialisers must stay in the order in which the table declares its members.
const DesignDialogsRegistration kDesignDialogs{{
    .choose_Object = &run_ChooseObject,
    .configure_Design = &run_ConfigureDesign,
    .std_Pane = &run_StdPane,
    .grid_Layout = &run_GridLayout,
    .seq_Layout = &run_SeqLayout,
    .stack_Layout = &run_StackLayout,
}};

}  // namespace

}  // namespace node
