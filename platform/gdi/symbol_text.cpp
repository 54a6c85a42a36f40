/*
 * Keeps a process-wide list of symbol font maps and uses a map to rewrite text and logical fonts
 * for outputs that lack the symbol font. A map is registered first and then looked up by face; the
 * pointer found is passed on to the conversion functions. One mutex guards registering and
 * searching.
 */
#include "platform/gdi/symbol_text.h"

#include <algorithm>
#include <iterator>
#include <list>
#include <mutex>

#include "platform/text/text.h"

namespace gdi {

namespace {

struct Registry {
    std::mutex mutex;
    std::list<SymbolFontMap> maps;  // a list, so a found map stays where it is
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void add_SymbolFontMap(SymbolFontMap map) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (SymbolFontMap& known : r.maps)
        if (text::equals_NoCase(known.face, map.face)) {
            // Overwritten in place, so pointers handed out earlier now show the new map.
            known = std::move(map);
            return;
        }
    r.maps.push_back(std::move(map));
}

const SymbolFontMap* find_SymbolFontMap(std::u16string_view face) {
    if (face.empty()) return nullptr;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (const SymbolFontMap& known : r.maps)
        if (text::equals_NoCase(known.face, face)) return &known;
    return nullptr;
}

const SymbolFontMap* find_SymbolFontMap(const LOGFONTW& lf) {
    std::size_t n = 0;
    // The bound stops the count when the name fills the array without a terminator.
    while (n < LF_FACESIZE && lf.lfFaceName[n])
        ++n;
    return find_SymbolFontMap(std::u16string_view(lf.lfFaceName, n));
}

LOGFONTW fallback_Font(const SymbolFontMap& map, const LOGFONTW& lf) {
    LOGFONTW out = lf;
    // Leaves room for the terminator, cutting a longer face name.
    const std::size_t n = std::min<std::size_t>(map.fallbackFace.size(), LF_FACESIZE - 1);
    std::fill(std::begin(out.lfFaceName), std::end(out.lfFaceName), u'\0');
    std::copy_n(map.fallbackFace.begin(), n, out.lfFaceName);
    out.lfCharSet = DEFAULT_CHARSET;
    return out;
}

// The first matching pair wins.
char16_t unicode_Of(const SymbolFontMap& map, char16_t letter) {
    for (const auto& [from, to] : map.characters)
        if (from == letter) return to;
    return letter;
}

std::u16string unicode_Text(const SymbolFontMap& map, std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out)
        c = unicode_Of(map, c);
    return out;
}

}  // namespace gdi
