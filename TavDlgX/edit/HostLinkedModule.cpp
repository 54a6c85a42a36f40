// The answer of a program that hosts edit dialogs outside the dialog library (the main program) to the
// shared sources' settings hook: the library's own configure entry point, which the program links.
#include "TavCore/foundation/module/LinkedModule.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"

namespace linked {

HRESULT configure_Object(REFIID kind, IUnknown* object, IUnknown* other, LONG_PTR context, HWND parent) {
    return ConfigureObjectW(kind, object, other, context, parent);
}

}  // namespace linked
