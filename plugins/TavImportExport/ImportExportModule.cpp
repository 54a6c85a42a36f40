/*
 * Gives the filters one shared way to the plug-in manager and one loop that writes a whole file.
 */
#include "plugins/TavImportExport/ImportExportModule.h"

#include "appcontext/CAppContext.h"
#include "platform/com/ComPtr.h"
#include "platform/com/stream.h"
#include "platform/win/file.h"
#include "plugins/framework/PluginModule.h"
#include "streams/streams.h"

namespace importexport {

HRESULT get_PluginManager(IPluginManager** out) {
    // The context finds the plug-in manager's library beside this plug-in file.
    static CAppContext context;
    // A static initializer runs once, so the module is set on the first call only, and before the
    // manager is asked for.
    static const bool placed = (context.set_Module(plugin::module()), true);
    (void)placed;
    return context.get_PluginManager(out);
}

HRESULT write_File(const char16_t* path, std::string_view bytes) {
    ComPtr<IStream> file;
    HRESULT hr = CreateStreamOnFileW(&file, path, GENERIC_WRITE);
    if (FAILED(hr) || !file) return FAILED(hr) ? hr : E_FAIL;
    while (!bytes.empty()) {
        // Write takes a 32-bit count, so 3 GiB go out in at least three calls.
        const ULONG chunk = bytes.size() > 0x40000000 ? 0x40000000 : ULONG(bytes.size());
        ULONG written = 0;
        hr = file->Write(bytes.data(), chunk, &written);
        if (FAILED(hr)) return hr;
        // A success without progress would otherwise repeat forever.
        if (written == 0) return STG_E_WRITEFAULT;
        bytes.remove_prefix(written);
    }
    return S_OK;
}

}  // namespace importexport
