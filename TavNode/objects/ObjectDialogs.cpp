/*
 * Keeps the one shared set of dialog hooks, which registrations fill piece by piece.
 */
#include "TavNode/objects/ObjectDialogs.h"

namespace node {

ObjectDialogs& object_Dialogs() {
    // Built on first use, so a registration running during the static initialisation of another
    // source finds it ready.
    static ObjectDialogs dialogs;
    return dialogs;
}

ObjectDialogsRegistration::ObjectDialogsRegistration(const ObjectDialogs& dialogs) {
    ObjectDialogs& hooks = object_Dialogs();
    if (dialogs.color) hooks.color = dialogs.color;
    if (dialogs.bitmap_Background) hooks.bitmap_Background = dialogs.bitmap_Background;
    if (dialogs.gradient) hooks.gradient = dialogs.gradient;
    if (dialogs.picture_Object) hooks.picture_Object = dialogs.picture_Object;
    if (dialogs.text_Field) hooks.text_Field = dialogs.text_Field;
}

}  // namespace node
