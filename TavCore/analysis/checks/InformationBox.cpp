/*
 * Passes an information box to the installed hook or, without one, to the GUI services; with
 * neither, the call does nothing.
 */
#include "TavCore/analysis/checks/InformationBox.h"

#include <mutex>
#include <utility>

#include "general/GuiBridge.h"

namespace core {

namespace {
std::mutex hookLock;
InformationHook& hook() {
    static InformationHook installed;
    return installed;
}
}  // namespace

void set_InformationHook(InformationHook installed) {
    std::lock_guard guard(hookLock);
    hook() = std::move(installed);
}

void show_Information(HWND owner, std::u16string_view text, std::u16string_view caption) {
    InformationHook installed;
    {
        // Copied under the lock but called after its release, so a hook can call
        // set_InformationHook without deadlocking.
        std::lock_guard guard(hookLock);
        installed = hook();
    }
    if (installed) return installed(text, caption, owner);
    if (ui::IGuiServices* gui = general::get_Gui()) gui->show_Information(text, caption, owner);
}

}  // namespace core
