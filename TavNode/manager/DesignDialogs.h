// The dialogs that the designer manager, the pane and the layouts open, reached through hooks so that the
// model code does not depend on the windows.
//
// The dialogs' sources fill the hooks they implement at load time with a DesignDialogsRegistration:
//
//     int run_GridLayoutDlg(node::GridLayoutValues& values, IUnknown* context, HWND parent);
//     const node::DesignDialogsRegistration kGridDialog{{.grid_Layout = &run_GridLayoutDlg}};
//
// Each hook runs its dialog modally with the library's resources active and answers the dialog's end code
// (IDOK, IDCANCEL, or -1 when the dialog could not be made); the values are filled by the caller and read
// back only after IDOK. A hook that is left null behaves as a dialog that could not be made: the caller
// answers its failure (Configure false, choose E_FAIL or a null designer, edit_Design false).
#pragma once

#include "model/IBoxDesign.h"

namespace node {

// The container dialog: margins in percent of the unit, the shadow, and the background and layout, which
// the dialog may replace (null included). They come in borrowed from the pane; after IDOK the dialog leaves
// its results there with one reference each, which the pane takes over.
struct PaneDialogValues {
    int borderX = 0;
    int borderY = 0;
    bool hasShadow = false;
    COLORREF shadowColor = 0;
    IBackground* background = nullptr;
    ILayout* layout = nullptr;
};

struct GridLayoutValues {
    int rows = 0;
    int columns = 0;
    int distX = 0;
    int distY = 0;
};

// Distance in percent of the unit; alignment 0..2 (left/top, centre, right/bottom); column: top to bottom.
struct SeqLayoutValues {
    int distancePercent = 0;
    int alignment = 0;
    bool column = false;
};

// Alignment indexes 0..2: left, centre, right and top, middle, bottom.
struct StackLayoutValues {
    int horizontal = 0;
    int vertical = 0;
};

struct DesignDialogs {
    // The object chooser over a cursor of a category; after IDOK `chosen` holds the chosen entry's
    // IClassInfo with one reference (null when nothing was selected).
    int (*choose_Object)(IIterator* entries, UINT captionId, IUnknown* context, HWND parent,
                         IClassInfo** chosen) = nullptr;
    // The configuration window over a design.
    int (*configure_Design)(IDrawable* design, IUnknown* tree, IUnknown* context, HWND parent) = nullptr;
    // The container dialog; the caller releases the background and layout it finds in `values` afterwards.
    int (*std_Pane)(PaneDialogValues& values, IUnknown* context, HWND parent) = nullptr;
    int (*grid_Layout)(GridLayoutValues& values, IUnknown* context, HWND parent) = nullptr;
    int (*seq_Layout)(SeqLayoutValues& values, IUnknown* context, HWND parent) = nullptr;
    int (*stack_Layout)(StackLayoutValues& values, IUnknown* context, HWND parent) = nullptr;
};

// The hooks in force.
DesignDialogs& design_Dialogs();

// Sets the hooks that are not null, at load time.
class DesignDialogsRegistration {
public:
    explicit DesignDialogsRegistration(const DesignDialogs& dialogs);
};

}  // namespace node
