/*
 * Failures become text in the two builders, and show_GsError sends such text to the log and then
 * to one receiver. An installed hook takes the place of the box; without one the GUI services show
 * it, if there are any. One mutex guards the hook for setter and reader.
 */
#include "TavCore/ghostscript/GsErrors.h"

#include <mutex>
#include <utility>

#include "TavCore/canvas/GraphicsLog.h"
#include "general/GuiBridge.h"
#include "platform/text/text.h"

namespace TavGraph {

namespace {
std::mutex gsHookLock;
GsErrorHook& gs_Hook() {
    static GsErrorHook installed;
    return installed;
}
}  // namespace

void set_GsErrorHook(GsErrorHook installed) {
    std::lock_guard guard(gsHookLock);
    gs_Hook() = std::move(installed);
}

void show_GsError(std::u16string_view text) {
    log_Error("GS error: " + text::to_Utf8(text));
    GsErrorHook installed;
    {
        // The hook is copied so that it runs with the lock released and may itself call
        // set_GsErrorHook.
        std::lock_guard guard(gsHookLock);
        installed = gs_Hook();
    }
    if (installed) return installed(text, kGsErrorCaption);
    if (ui::IGuiServices* gui = general::get_Gui()) gui->show_Warning(text, kGsErrorCaption, nullptr);
}

std::u16string missing_FunctionText(std::u16string_view function, std::u16string_view library) {
    return u"The interface function \"" + std::u16string(function) +
           u"\" could not be located in the ghost script dll \"" + std::u16string(library) + u"\"";
}

std::u16string init_ErrorText(int code) {
    return u"Ghostscript error " + text::widen(std::to_string(code)) + u" occurred";
}

}  // namespace TavGraph
