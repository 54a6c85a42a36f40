/*
 * The first lookup opens the library, and later ones reuse the result.
 */
#include "platform/win/systemlibrary.h"

#include <dlfcn.h>

#include "platform/log/log.h"

namespace win {

void* CSystemLibrary::symbol(const char* name) {
    // A failed open also uses up the flag, so it is logged once.
    std::call_once(opened_, [this] {
        handle_ = ::dlopen(file_, RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            TAV_LOG_WARN(tavlog::get_Logger("com.morav.platform.win"),
                         "cannot load " << file_ << ": " << ::dlerror());
    });
    return handle_ ? ::dlsym(handle_, name) : nullptr;
}

}  // namespace win
