// The chart's symbol table: the event symbols with spacer texts measured in the text font, so that a symbol
// can be drawn centred over its spacer. It is saved with the configuration but always rebuilt from the
// defaults and the fonts.
#pragma once

#include <map>
#include <string>

#include "TavCommon/settings/IProperties.h"

struct ICanvas;

namespace TavGraph {

struct CSymbolItem {
    std::u16string symbol;
    std::u16string spacer;
    int offset = 0;
};

class CTavSymbols {
public:
    CTavSymbols();

    // Replaces the text font; measures again when both faces are set and the size is above 0.
    void set_Font(const char16_t* face, int size);
    // The same, then the items and the symbol face back to the defaults.
    void set_FontWithReset(const char16_t* face, int size);

    void write(IProperties* store) const;
    // Enters and leaves the section: the table is never taken from a file.
    void read(IProperties* store);

    // The items measured on a surface; an item whose measurement fails keeps its spacer and offset.
    void measure(ICanvas* canvas);

    const std::map<std::u16string, CSymbolItem>& items() const { return items_; }
    const std::u16string& symbol_Font() const { return symbolFace_; }

private:
    void apply_Defaults();
    void measure_OnScreen();

    std::u16string textFace_;
    int textSize_ = 0;
    std::u16string symbolFace_;
    std::map<std::u16string, CSymbolItem> items_;
};

}  // namespace TavGraph
