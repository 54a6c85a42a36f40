/*
 * Keeps a symbol for each event tag and works out how many spaces of the text font are as wide as
 * that symbol. Setting a font leads through measure_OnScreen, which makes a canvas over the
 * screen, to measure, which fills the spacer and offset of each item. Resetting the items drops
 * those results, so it has to come before measuring.
 */
#include "TavCore/charts/config/CTavSymbols.h"

#include "TavCore/canvas/CanvasFactory.h"
#include "TavCore/charts/config/CGraphFeature.h"
#include "TavCore/charts/config/StoreArrays.h"
#include "model/ICanvas.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/gdi.h"

namespace TavGraph {

namespace {

// The letters are measured in the symbol face, not in the text face, so they depend on that font.
constexpr std::pair<const char16_t*, const char16_t*> kDefaultItems[] = {
    {u"BIRT", u"g"}, {u"CHR", u"t"}, {u"DEAT", u"s"}, {u"BURI", u"b"}, {u"MARR", u"H"}, {u"ENGA", u"U"},
};

// The width of a text in the selected font; -1 when the surface cannot tell.
int text_Width(ICanvas* canvas, const std::u16string& text) {
    int width = 0;
    int height = 0;
    if (!canvas->GetTextExtent(&width, &height, text.c_str(), static_cast<int>(text.size()))) return -1;
    return width;
}

// The screen's device context for the scope of a measurement.
class CScreenDC {
public:
    CScreenDC() : dc_(GetDC(nullptr)) {}
    ~CScreenDC() {
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    // A copy would release the same device context a second time.
    CScreenDC(const CScreenDC&) = delete;
    CScreenDC& operator=(const CScreenDC&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

}  // namespace

// No text font is known yet, so spacers stay empty and offsets 0 until a font is set.
CTavSymbols::CTavSymbols() {
    apply_Defaults();
}

void CTavSymbols::apply_Defaults() {
    items_.clear();
    for (const auto& [tag, symbol] : kDefaultItems)
        items_[tag].symbol = symbol;
    symbolFace_ = kSymbolFontFace;
}

void CTavSymbols::set_Font(const char16_t* face, int size) {
    textFace_ = face ? face : u"";
    textSize_ = size;
    if (!symbolFace_.empty() && !textFace_.empty() && textSize_ > 0) measure_OnScreen();
}

void CTavSymbols::set_FontWithReset(const char16_t* face, int size) {
    textFace_ = face ? face : u"";
    textSize_ = size;
    apply_Defaults();
    if (!textFace_.empty() && textSize_ > 0) measure_OnScreen();
}

// Items are numbered in the sorted order of the map, so BIRT is Item0 and BURI is Item1. Spacers
// and offsets are left out because they follow from the fonts.
void CTavSymbols::write(IProperties* store) const {
    CSectionScope section(store, u"TavSymbols");
    store->write_String(u"Font", symbolFace_.c_str());
    store->write_Int(u"Count", static_cast<int>(items_.size()));
    int index = 0;
    for (const auto& [tag, item] : items_) {
        CSectionScope sub(store, numbered_Name(u"Item", index++).c_str());
        store->write_String(u"GEDCOM", tag.c_str());
        store->write_String(u"Symbol", encode_Symbol(item.symbol).c_str());
    }
}

void CTavSymbols::read(IProperties* store) {
    CSectionScope section(store, u"TavSymbols");
}

void CTavSymbols::measure_OnScreen() {
    CScreenDC screen;
    if (!screen.get()) return;
    // Declared after the screen context, so it is released first, while the context still exists.
    com::ComPtr<ICanvas> canvas;
    if (FAILED(create_DCCanvas(screen.get(), screen.get(), &canvas)) || !canvas) return;
    measure(canvas.Get());
}

void CTavSymbols::measure(ICanvas* canvas) {
    const int textFont = canvas->FindFont(textFace_.c_str(), textSize_, 0, 0, 0);
    const int symbolFont = canvas->FindFont(symbolFace_.c_str(), textSize_, 0, 0, 0);
    for (auto& [tag, item] : items_) {
        canvas->SelectFont(symbolFont);
        const int s = text_Width(canvas, item.symbol);
        canvas->SelectFont(textFont);
        const int sp = text_Width(canvas, u" ");
        // A space of width 0 would make the division below fail.
        if (s < 0 || sp <= 0) continue;
        // An upper bound of about twice the spaces needed: a symbol 14 wide and spaces 4 wide give
        // (28 + 8 - 2) / 4 = 8.
        const int n = (2 * s + 2 * sp - 2) / sp;
        const std::u16string spaces(static_cast<std::size_t>(n > 0 ? n : 1), u' ');
        // Binary search for the fewest spaces at least as wide as the symbol. With 14 and 4, the
        // middle 4 gives 16 and is kept, then 2 and 3 are too narrow, so k ends as 4.
        int low = 1;
        int high = n > 0 ? n : 1;
        int k = high;
        while (low <= high) {
            const int mid = low + (high - low) / 2;
            const int width = text_Width(canvas, spaces.substr(0, static_cast<std::size_t>(mid)));
            if (width == s) {
                k = mid;
                break;
            }
            if (width > s) {
                k = mid;
                high = mid - 1;
            } else {
                low = mid + 1;
            }
        }
        item.spacer.assign(static_cast<std::size_t>(k), u' ');
        // Half the surplus centres the symbol: (16 - 14) / 2 = 1.
        item.offset = (text_Width(canvas, item.spacer) - s) / 2;
    }
}

}  // namespace TavGraph
