// Binds one exported function of a library that is loaded by name, with the names of the Unicode build:
// "U" goes before the file name's extension ("TavDlgX.dll" is TavDlgXU.so here) and "W" after the export's
// name ("DisplayControls" is DisplayControlsW). The library is looked for in the folder of the asking module
// (of the program when none is given), then in the current folder, then along the search path.
#pragma once

#include <string>

#include "platform/win/module.h"

namespace core {

class CFunctionLoader {
public:
    CFunctionLoader(std::u16string_view file, const char* function, HMODULE asking = nullptr);
    ~CFunctionLoader();
    CFunctionLoader(const CFunctionLoader&) = delete;
    CFunctionLoader& operator=(const CFunctionLoader&) = delete;

    // The bound function; null when the library or the export is missing.
    template <class Function>
    Function get() const {
        return reinterpret_cast<Function>(function_);
    }

    // The file name of the Unicode build: "name.dll" -> "nameU.so", "name" -> "nameU.so".
    static std::u16string unicode_FileName(std::u16string_view file);

private:
    HMODULE module_ = nullptr;
    FARPROC function_ = nullptr;
};

}  // namespace core
