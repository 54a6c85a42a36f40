// The dialogs that the backgrounds, the text field and the picture object open from Configure, reached
// through hooks so that the objects do not depend on the windows (as manager/DesignDialogs.h does for the
// manager, the pane and the layouts).
//
// The dialogs' sources fill the hooks they implement at load time with an ObjectDialogsRegistration:
//
//     int run_GradientDlg(node::GradientDialogValues& values, IUnknown* context, HWND parent);
//     const node::ObjectDialogsRegistration kGradientDialog{{.gradient = &run_GradientDlg}};
//
// Each hook runs its dialog modally with the library's resources active and answers the dialog's end code
// (IDOK, IDCANCEL, or -1 when the dialog could not be made); the values are filled by the caller and read
// back only after IDOK. A hook that is left null behaves as a dialog that could not be made: the object
// answers as its dialog had been cancelled.
#pragma once

#include <string>
#include <vector>

#include "TavNode/objects/GradientKinds.h"
#include "platform/com/unknown.h"
#include "platform/win/types.h"

namespace node {

// The end code of a dialog confirmed with OK (IDOK).
inline constexpr int kDialogOK = 1;

// The picture background dialog: the picture path, the relative size in percent and the mode (0 tile the
// picture, 1 fill the whole area with it; -1 none chosen).
struct BitmapBackgroundValues {
    std::u16string path;
    int percent = 0;
    int mode = -1;
};

// The gradient dialog: the colours in order, the kinds table and the index of the current kind in it.
struct GradientDialogValues {
    std::vector<COLORREF> colors;
    const GradientKind* kinds = nullptr;
    int kindCount = 0;
    int current = 0;
};

// The picture object dialog: the picture path, the size in percent of the unit and the shadow.
struct PictureObjectValues {
    std::u16string path;
    int percent = 0;
    int shadow = 0;
    COLORREF shadowColor = 0;
};

// The text format dialog: the text, its font and size in percent of the unit, colours, angle in degrees, a
// shadow and an outline (drawn over the text when outlineInFront is set).
struct TextFieldValues {
    std::u16string fontFace;
    std::u16string text;
    unsigned percent = 0;
    int shadow = 0;
    COLORREF fontColor = 0;
    COLORREF shadowColor = 0;
    COLORREF outlineColor = 0;
    int outlineInFront = 0;
    int outline = 0;
    int orientation = 0;
};

struct ObjectDialogs {
    // The toolkit's colour dialog of the solid background.
    int (*color)(COLORREF& color, HWND parent) = nullptr;
    int (*bitmap_Background)(BitmapBackgroundValues& values, IUnknown* context, HWND parent) = nullptr;
    int (*gradient)(GradientDialogValues& values, IUnknown* context, HWND parent) = nullptr;
    int (*picture_Object)(PictureObjectValues& values, IUnknown* context, HWND parent) = nullptr;
    int (*text_Field)(TextFieldValues& values, IUnknown* context, HWND parent) = nullptr;
};

// The hooks in force.
ObjectDialogs& object_Dialogs();

// Sets the hooks that are not null, at load time.
class ObjectDialogsRegistration {
public:
    explicit ObjectDialogsRegistration(const ObjectDialogs& dialogs);
};

// Runs a hook when it is set; -1 (no dialog) otherwise.
template <class Values>
int run_ObjectDialog(int (*hook)(Values&, IUnknown*, HWND), Values& values, IUnknown* context, HWND parent) {
    return hook ? hook(values, context, parent) : -1;
}

}  // namespace node
