// The dialogs the backgrounds, the text field and the picture object open through the objects' dialog
// hooks: each fills its dialog from the object's values and gives them back after OK.
#include "TavNode/dialogs/CBitmapBackgroundDlg.h"
#include "TavNode/dialogs/CColourPicker.h"
#include "TavNode/dialogs/CGradientDlg.h"
#include "TavNode/dialogs/CPictureObjectDlg.h"
#include "TavNode/dialogs/CTextFieldDlg.h"
#include "TavNode/objects/ObjectDialogs.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"

namespace node {

namespace {

// The toolkit's colour dialog on the colour.
int run_Colour(COLORREF& colour, HWND parent) {
    // A parent that is no live window is replaced by none, so the colour dialog still opens. The
    // bool answer is turned into IDOK or IDCANCEL to match the other hooks.
    return choose_Colour(ui::IsWindow(parent) ? ui::window_Of(parent) : nullptr, colour) ? IDOK : IDCANCEL;
}

// The dialog edits its own fields, and the caller's path, percentage and mode are written only
// after IDOK.
int run_BitmapBackground(BitmapBackgroundValues& values, IUnknown* context, HWND parent) {
    CBitmapBackgroundDlg dialog(context, parent);
    dialog.path = values.path;
    dialog.percentage = values.percent;
    dialog.mode = values.mode;
    const INT_PTR result = dialog.DoModal();
    if (result != IDOK) return static_cast<int>(result);
    values.path = dialog.path;
    values.percent = dialog.percentage;
    values.mode = dialog.mode;
    return IDOK;
}

// Each list entry keeps a pointer into the caller's array of kinds, and the answer is computed
// from such a pointer, so the array must stay in place until this function returns.
int run_Gradient(GradientDialogValues& values, IUnknown* context, HWND parent) {
    std::vector<GradientKindItem> kinds;
    // A null array gives an empty list whatever the count says, and a kind without a display name
    // is listed with an empty one.
    for (int i = 0; values.kinds && i < values.kindCount; ++i) {
        const GradientKind& kind = values.kinds[i];
        kinds.push_back({kind.displayName ? kind.displayName : u"", &kind});
    }
    // An index outside the array means no preselection: with four kinds, both -1 and 4 give null.
    const GradientKind* current = values.kinds && values.current >= 0 && values.current < values.kindCount
                                      ? &values.kinds[values.current]
                                      : nullptr;
    CGradientDlg dialog(values.colors, std::move(kinds), current, context, parent);
    const INT_PTR result = dialog.DoModal();
    if (result != IDOK) return static_cast<int>(result);
    values.colors = dialog.colours;
    // Subtracting the start of the array turns the pointer back into an index, so &kinds[2] gives
    // 2. When the dialog has no current kind, the caller's old index stays.
    if (dialog.current)
        values.current = static_cast<int>(static_cast<const GradientKind*>(dialog.current) - values.kinds);
    return IDOK;
}

// The same pattern with four values; shadow is passed on in the caller's own form, without the
// conversion run_StdPane makes.
int run_PictureObject(PictureObjectValues& values, IUnknown* context, HWND parent) {
    CPictureObjectDlg dialog(context, parent);
    dialog.path = values.path;
    dialog.percentage = values.percent;
    dialog.shadow = values.shadow;
    dialog.shadowColour = values.shadowColor;
    const INT_PTR result = dialog.DoModal();
    if (result != IDOK) return static_cast<int>(result);
    values.path = dialog.path;
    values.percent = dialog.percentage;
    values.shadow = dialog.shadow;
    values.shadowColor = dialog.shadowColour;
    return IDOK;
}

// Ten values go in and the same ten come back. A new one has to be added to both blocks: missing
// from the first, the dialog would open without the object's value; missing from the second, the
// user's change would be lost.
int run_TextField(TextFieldValues& values, IUnknown* context, HWND parent) {
    CTextFieldDlg dialog(context, parent);
    dialog.text = values.text;
    dialog.fontName = values.fontFace;
    dialog.size = values.percent;
    dialog.shadow = values.shadow;
    dialog.outline = values.outline;
    dialog.outlineInFront = values.outlineInFront;
    dialog.angle = values.orientation;
    dialog.fontColour = values.fontColor;
    dialog.shadowColour = values.shadowColor;
    dialog.frameColour = values.outlineColor;
    const INT_PTR result = dialog.DoModal();
    if (result != IDOK) return static_cast<int>(result);
    values.text = dialog.text;
    values.fontFace = dialog.fontName;
    values.percent = dialog.size;
    values.shadow = dialog.shadow;
    values.outline = dialog.outline;
    values.outlineInFront = dialog.outlineInFront;
    values.orientation = dialog.angle;
    values.fontColor = dialog.fontColour;
    values.shadowColor = dialog.shadowColour;
    values.outlineColor = dialog.frameColour;
    return IDOK;
}

// As with the designer's dialogs, constructing this constant hands the table over, and the
// initialisers must follow the declared member order.
const ObjectDialogsRegistration kObjectDialogs{{
    .color = &run_Colour,
    .bitmap_Background = &run_BitmapBackground,
    .gradient = &run_Gradient,
    .picture_Object = &run_PictureObject,
    .text_Field = &run_TextField,
}};

}  // namespace

}  // namespace node
