/*
 * Answers the printer queries with fixed values and lets the dialogs and the choice of a printer
 * succeed without doing anything. Configure and get_PaperName go through virtual methods, so a
 * derived class that overrides those gets its own dialog and sizes used.
 */
#include "TavCore/canvas/print/CPageSettings.h"

namespace TavGraph {

namespace {

// The built-in PostScript printer: A4 at 600 dots per inch.
constexpr SIZE kPrintable{4488, 6543};
constexpr SIZE kPaper{4960, 7015};
// The same margin lies on both sides: 236 + 4488 + 236 = 4960 across and 236 + 6543 + 236 = 7015
// down.
constexpr SIZE kOffset{236, 236};
constexpr SIZE kResolution{600, 600};
constexpr const char16_t* kName = u"Velmor's Postscript Printer";

}  // namespace

bool CPageSettings::Configure(HWND owner, IUnknown*, LONG_PTR) {
    return show_PrinterProperties(owner);
}

bool CPageSettings::get_PrintableSize(SIZE& size) {
    size = kPrintable;
    return true;
}

std::u16string CPageSettings::get_PaperName(bool* landscape) {
    SIZE paper{}, resolution{};
    get_PaperSize(paper);
    get_Resolution(resolution);
    return paper_Name(paper, resolution, landscape);
}

bool CPageSettings::get_PaperSize(SIZE& size) {
    size = kPaper;
    return true;
}

bool CPageSettings::get_PrintableOffset(SIZE& offset) {
    offset = kOffset;
    return true;
}

bool CPageSettings::get_Resolution(SIZE& resolution) {
    resolution = kResolution;
    return true;
}

std::u16string CPageSettings::get_Name() {
    return kName;
}

bool CPageSettings::show_PrintSetup(HWND) {
    return true;
}

bool CPageSettings::show_PrinterProperties(HWND) {
    return true;
}

bool CPageSettings::set_Printer(IUnknown*, HWND) {
    return true;
}

}  // namespace TavGraph
