#include "TavCore/charts/draw/SymbolFont.h"

#include <array>
#include <iterator>
#include <utility>

#include "TavCore/charts/config/CGraphFeature.h"
#include "platform/gdi/font.h"
#include "platform/gdi/symbol_text.h"
#include "platform/text/text.h"
#include "platform/win/datafolder.h"
#include "platform/win/module.h"
#include "platform/win/path.h"

namespace TavGraph {

namespace {

void add_SymbolCharacters() {
    gdi::SymbolFontMap map{kSymbolFontFace, kSymbolFallbackFace, {}};
    map.characters.assign(std::begin(kSymbolCharacters), std::end(kSymbolCharacters));
    gdi::add_SymbolFontMap(std::move(map));
}

}  // namespace

bool add_SymbolFont(const std::u16string& folder) {
    add_SymbolCharacters();
    const std::u16string path = folder + u"/" + text::from_Utf8(kSymbolFontFile);
    if (!PathFileExistsW(path.c_str())) return false;
    return gdi::add_ApplicationFont(text::to_Utf8(path));
}

namespace {

// The folder of the module that holds this code.
std::u16string module_Folder() {
    std::array<char16_t, MAX_PATH> path{};
    const DWORD length = GetModuleFileNameW(win::this_Module(), path.data(), MAX_PATH);
    std::u16string folder(path.data(), length);
    const std::size_t slash = folder.find_last_of(u"/\\");
    return slash == std::u16string::npos ? u"." : folder.substr(0, slash);
}

// The characters are known at once; the font file, beside the core library in a build folder or in the
// data folder once installed, joins the fonts when the first text is drawn, not when the library loads.
const bool kSymbolFontRegistered = [] {
    add_SymbolCharacters();
    gdi::add_ApplicationFontOnFirstUse(
        [] { add_SymbolFont(module_Folder()) || add_SymbolFont(win::get_DataFolder()); });
    return true;
}();

}  // namespace

}  // namespace TavGraph
