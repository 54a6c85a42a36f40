// What the boxes of the first chart show: the selected data lines (features) of person and family boxes in
// their order, a text style per feature kind, the event symbols by GEDCOM tag and the symbol font.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "TavCommon/settings/IProperties.h"
#include "platform/win/types.h"

namespace TavGraph {

inline constexpr int kFeatureKinds = 34;
inline constexpr int kFirstPersonFeature = 1;
inline constexpr int kLastPersonFeature = 27;
inline constexpr int kFirstFamilyFeature = 28;
inline constexpr int kLastFamilyFeature = 33;
inline constexpr const char16_t* kSymbolFontFace = u"TarvolinSymbols";

// Font style bits of a text style.
inline constexpr int kStyleBold = 1;
inline constexpr int kStyleItalic = 2;
inline constexpr int kStyleUnderline = 4;

// The features of one box kind: the selected ids in line order and the others of its range.
struct CFeatureList {
    std::vector<int> selected;
    std::vector<int> unselected;
    int first = 0;
    int last = 0;
    bool suppressLines = false;

    bool in_Range(int id) const { return id >= first && id <= last; }
    int range_Size() const { return last - first + 1; }
    // Every id of the range unselected, in increasing order.
    void reset(int firstId, int lastId);
    // Moves the id to the end of the selected ids; ids outside the range are ignored, so that each id of
    // the range is held once and the list never outgrows the range.
    void select(int id);
    // Moves a selected id to the end of the unselected ids; nothing when it is not selected.
    void deselect(int id);
    // 0 outside the vector.
    int selected_At(int index) const;
    int unselected_At(int index) const;
};

struct CTextStyle {
    int bits = 0;
    COLORREF color = 0;
    int numerator = 1;
    int denominator = 1;
};

enum class SymbolPreset { text, symbolFont };

class CGraphFeature {
public:
    CGraphFeature();

    // Both ranges unselected, the symbol-font preset and the style defaults.
    void reset();
    // Selects the default ids after those selected now, the flags and the style defaults.
    void set_Defaults();
    void apply_Preset(SymbolPreset preset);

    void write(IProperties* store) const;
    // Resets first; falls back to the defaults where the store has no features.
    void read(IProperties* store);

    CFeatureList& persons() { return persons_; }
    const CFeatureList& persons() const { return persons_; }
    CFeatureList& families() { return families_; }
    const CFeatureList& families() const { return families_; }

    CTextStyle& style(int id) { return styles_[static_cast<std::size_t>(id)]; }
    const CTextStyle& style(int id) const { return styles_[static_cast<std::size_t>(id)]; }

    // The empty text for a tag without symbol.
    const std::u16string& symbol(std::u16string_view tag) const;
    void set_Symbol(const std::u16string& tag, std::u16string symbol);
    const std::map<std::u16string, std::u16string, std::less<>>& symbols() const { return symbols_; }

    const std::u16string& symbol_Font() const { return symbolFont_; }
    void set_SymbolFont(std::u16string face) { symbolFont_ = std::move(face); }

private:
    void set_StyleDefaults();
    void select_PersonDefaults();
    void select_FamilyDefaults();

    CFeatureList persons_;
    CFeatureList families_;
    // Ordered by tag; looked up by any text without a copy.
    std::map<std::u16string, std::u16string, std::less<>> symbols_;
    std::array<CTextStyle, kFeatureKinds> styles_;
    std::u16string symbolFont_;
};

}  // namespace TavGraph
