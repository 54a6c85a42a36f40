// EnumFontFamiliesExW over the families fontconfig lists.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/gdi/drawtext.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"

namespace {

struct Family {
    std::u16string name;
    // A font with a symbol character map (SYMBOL_CHARSET); the others answer as ANSI_CHARSET.
    bool symbol = false;
};

// The scalable families fontconfig knows, each once, in its order.
std::vector<Family> list_Families() {
    // Fonts still waiting to be added must be registered first, or the list would miss them.
    gdi::add_PendingApplicationFonts();
    FcInit();
    std::vector<Family> families;
    std::set<std::u16string> seen;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontList returns each distinct combination of these properties, so one family can appear
    // with both symbol values. The seen set keeps the first, whose flag then decides the charset.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SYMBOL, nullptr);
    if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
            FcBool symbol = FcFalse;
            FcPatternGetBool(set->fonts[i], FC_SYMBOL, 0, &symbol);
            std::u16string name = text::from_Utf8(reinterpret_cast<const char*>(family));
            // insert copies the name, so it can still be moved into the list afterwards.
            if (seen.insert(name).second) families.push_back({std::move(name), symbol == FcTrue});
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return families;
}

int report_Family(HDC hdc, std::u16string_view family, BYTE charset, FONTENUMPROCW proc, LPARAM data) {
    // Zeroed, so the names copied below end in a NUL without one being written.
    ENUMLOGFONTEXW font{};
    LOGFONTW& lf = font.elfLogFont;
    lf.lfHeight = -16;
    lf.lfWeight = 400;
    lf.lfCharSet = charset;
    // Leaves room for the terminator: at most 31 units here and 63 in the full name.
    const std::size_t n = std::min<std::size_t>(family.size(), LF_FACESIZE - 1);
    std::copy_n(family.data(), n, lf.lfFaceName);
    std::copy_n(family.data(), std::min<std::size_t>(family.size(), 63), font.elfFullName);
    std::copy_n(u"Regular", 7, font.elfStyle);
    if (charset == SYMBOL_CHARSET)
        std::copy_n(u"Symbol", 6, font.elfScript);
    else
        std::copy_n(u"Western", 7, font.elfScript);
    NEWTEXTMETRICEXW metrics{};
    // A screen context is borrowed only when the caller gave none, and only then released.
    HDC screen = hdc ? hdc : GetDC(nullptr);
    if (HFONT handle = CreateFontIndirectW(&lf)) {
        HGDIOBJ old = SelectObject(screen, handle);
        GetTextMetricsW(screen, &metrics.ntmTm);
        // The old font goes back first, because a font still selected into a context must not be
        // deleted.
        SelectObject(screen, old);
        DeleteObject(handle);
    }
    if (!hdc) ReleaseDC(nullptr, screen);
    // Set after GetTextMetricsW, which fills the whole structure, so that the metrics and the
    // LOGFONT name the same charset.
    metrics.ntmTm.tmCharSet = charset;
    // Both pointers address the first member of a larger structure, so the callback can cast them
    // to the extended types.
    return proc(&lf, &metrics.ntmTm, TRUETYPE_FONTTYPE, data);
}

}  // namespace

int EnumFontFamiliesExW(HDC hdc, const LOGFONTW* request, FONTENUMPROCW proc, LPARAM data, DWORD) {
    if (!proc) return 0;
    std::u16string_view face;
    if (request)
        face = std::u16string_view(request->lfFaceName,
                                   std::find(request->lfFaceName, request->lfFaceName + LF_FACESIZE, u'\0'));
    const BYTE wanted = request ? request->lfCharSet : DEFAULT_CHARSET;
    // For other charsets nothing is reported and the callback does not run.
    if (wanted != DEFAULT_CHARSET && wanted != ANSI_CHARSET && wanted != SYMBOL_CHARSET) return 0;
    const auto fits = [wanted](const Family& family) {
        // DEFAULT_CHARSET accepts each family; ANSI_CHARSET takes those without the symbol flag
        // and SYMBOL_CHARSET those with it.
        return wanted == DEFAULT_CHARSET || family.symbol == (wanted == SYMBOL_CHARSET);
    };
    const auto charset_Of = [](const Family& family) {
        return family.symbol ? SYMBOL_CHARSET : ANSI_CHARSET;
    };
    int result = 0;
    if (!face.empty()) {
        // A named request reports at most one entry, spelled as fontconfig lists it rather than as
        // the caller wrote it.
        for (const auto& family : list_Families())
            if (text::equals_NoCase(family.name, face))
                return fits(family) ? report_Family(hdc, family.name, charset_Of(family), proc, data) : 0;
        // A core face that is not installed is still reported under the requested name, since
        // match_Font draws it with an equivalent.
        return gdi::is_CoreFace(face) && wanted != SYMBOL_CHARSET
                   ? report_Family(hdc, face, ANSI_CHARSET, proc, data)
                   : 0;
    }
    for (const auto& family : list_Families()) {
        if (!fits(family)) continue;
        result = report_Family(hdc, family.name, charset_Of(family), proc, data);
        // A callback result of 0 ends the enumeration. Otherwise the last result is returned, or 0
        // when no family fits.
        if (!result) break;
    }
    return result;
}
