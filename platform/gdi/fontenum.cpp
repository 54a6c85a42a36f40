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

// The scalable families fontconfig knows, each once, in its order.
std::vector<std::u16string> list_Families() {
    FcInit();
    std::vector<std::u16string> families;
    std::set<std::u16string> seen;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
            std::u16string name = text::from_Utf8(reinterpret_cast<const char*>(family));
            if (seen.insert(name).second) families.push_back(std::move(name));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return families;
}

int report_Family(HDC hdc, std::u16string_view family, FONTENUMPROCW proc, LPARAM data) {
    ENUMLOGFONTEXW font{};
    LOGFONTW& lf = font.elfLogFont;
    lf.lfHeight = -16;
    lf.lfWeight = 400;
    lf.lfCharSet = ANSI_CHARSET;
    const std::size_t n = std::min<std::size_t>(family.size(), LF_FACESIZE - 1);
    std::copy_n(family.data(), n, lf.lfFaceName);
    std::copy_n(family.data(), std::min<std::size_t>(family.size(), 63), font.elfFullName);
    std::copy_n(u"Regular", 7, font.elfStyle);
    std::copy_n(u"Western", 7, font.elfScript);
    NEWTEXTMETRICEXW metrics{};
    HDC screen = hdc ? hdc : GetDC(nullptr);
    if (HFONT handle = CreateFontIndirectW(&lf)) {
        HGDIOBJ old = SelectObject(screen, handle);
        GetTextMetricsW(screen, &metrics.ntmTm);
        SelectObject(screen, old);
        DeleteObject(handle);
    }
    if (!hdc) ReleaseDC(nullptr, screen);
    metrics.ntmTm.tmCharSet = ANSI_CHARSET;
    return proc(&lf, &metrics.ntmTm, TRUETYPE_FONTTYPE, data);
}

}  // namespace

int EnumFontFamiliesExW(HDC hdc, const LOGFONTW* request, FONTENUMPROCW proc, LPARAM data, DWORD) {
    if (!proc) return 0;
    std::u16string_view face;
    if (request)
        face = std::u16string_view(request->lfFaceName,
                                   std::find(request->lfFaceName, request->lfFaceName + LF_FACESIZE, u'\0'));
    if (request && request->lfCharSet != DEFAULT_CHARSET && request->lfCharSet != ANSI_CHARSET) return 0;
    int result = 0;
    if (!face.empty()) {
        for (const auto& family : list_Families())
            if (text::equals_NoCase(family, face)) return report_Family(hdc, family, proc, data);
        return gdi::is_CoreFace(face) ? report_Family(hdc, face, proc, data) : 0;
    }
    for (const auto& family : list_Families()) {
        result = report_Family(hdc, family, proc, data);
        if (!result) break;
    }
    return result;
}
