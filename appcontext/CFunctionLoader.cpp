/*
 * Loads a library, looks up one export and frees the library on destruction, so a bound function
 * must not be called after its loader is gone.
 */
#include "appcontext/CFunctionLoader.h"

namespace core {

std::u16string CFunctionLoader::unicode_FileName(std::u16string_view file) {
    std::u16string name(file);
    std::size_t slash = name.find_last_of(u"/\\");
    std::size_t dot = name.rfind(u'.');
    // A dot before the last slash belongs to a folder: "v1.2/tool" becomes "v1.2/toolU.so".
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) dot = name.size();
    return name.substr(0, dot) + u"U.so";
}

CFunctionLoader::CFunctionLoader(std::u16string_view file, const char* function, HMODULE asking) {
    module_ = win::load_Library(unicode_FileName(file), 0, asking);
    if (!module_) return;
    std::string name = std::string(function) + "W";
    function_ = GetProcAddress(module_, name.c_str());
}

CFunctionLoader::~CFunctionLoader() {
    if (module_) FreeLibrary(module_);
}

}  // namespace core
