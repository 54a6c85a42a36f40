#include "TavBabel/WindowTranslation.h"

#include "platform/win/module.h"

namespace babel {

namespace {

constexpr char16_t kLibrary[] = u"TavBabelWindowsU.so";
constexpr char kEntry[] = "TavBabelWindowTranslation";

const WindowTranslation* load_Table() {
    // A program that links the library has it already; else it is looked for beside this library.
    HMODULE module = GetModuleHandleW(kLibrary);
    if (!module) module = win::load_Library(kLibrary, 0, win::this_Module());
    if (!module) return nullptr;
    // The toolkit cannot be unloaded safely: the library stays for the life of the process.
    auto entry = reinterpret_cast<const WindowTranslation* (*)()>(GetProcAddress(module, kEntry));
    return entry ? entry() : nullptr;
}

}  // namespace

const WindowTranslation* window_Translation() {
    static const WindowTranslation* table = load_Table();
    return table;
}

}  // namespace babel
