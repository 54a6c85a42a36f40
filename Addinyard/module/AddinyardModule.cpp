#include "Addinyard/module/AddinyardModule.h"

#include "general/IGeneral.h"

namespace addinyard {

namespace {

// Closes the handle when the library unloads.
struct DrawDibHandle {
    HDRAWDIB handle = DrawDibOpen();
    ~DrawDibHandle() {
        if (handle) DrawDibClose(handle);
    }
};

}  // namespace

IGeneral& general() {
    static IGeneral* instance = NewGeneral();
    return *instance;
}

HDRAWDIB drawdib() {
    static DrawDibHandle drawDib;
    return drawDib.handle;
}

}  // namespace addinyard
