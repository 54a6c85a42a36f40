// A library standing in for the main program: it registers the program's names while it loads and sends
// its requests with its own numbers.
#include "Quivet/RegisteredMessages.h"

namespace {

const quivet::RegisteredMessages& g_loaded = quivet::register_Messages();

}  // namespace

extern "C" void program_Numbers(UINT* out) {
    const UINT numbers[] = {g_loaded.eraseTopBackground, g_loaded.showBar,     g_loaded.contextMenu,
                            g_loaded.windowManager,      g_loaded.msgUpdate,   g_loaded.controlQI,
                            g_loaded.controlUnknownQI,   g_loaded.personFormat};
    for (UINT number : numbers)
        *out++ = number;
}

extern "C" HRESULT program_QueryControl(HWND control, const IID* iid, void** out) {
    return quivet::query_ControlInterface(control, *iid, out);
}

extern "C" HRESULT program_QueryUnknown(HWND control, IUnknown** out) {
    return quivet::query_ControlUnknown(control, out);
}
