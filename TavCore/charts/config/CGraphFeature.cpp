/*
 * Keeps the box contents consistent in memory and moves them to and from an IProperties store.
 * Each CFeatureList splits its id range into two vectors, and select and deselect move ids between
 * them, so every id stays in exactly one. The constructor and read both begin with reset and then
 * select features; read also lays stored styles, font and symbols over what reset has set. write
 * and read share section and value names, so a change to one needs the same change in the other.
 */
#include "TavCore/charts/config/CGraphFeature.h"

#include <algorithm>

#include "TavCore/charts/config/StoreArrays.h"

namespace TavGraph {

namespace {

struct CPresetRow {
    const char16_t* tag;
    const char16_t* symbolFont;
    const char16_t* text;
};

// Each row gives a tag its letter for the symbol font and its plain text. The letters depend on
// that font, which is why apply_Preset changes symbols and font together.
constexpr CPresetRow kPresets[] = {
    {u"BIRT", u"g", u"*"},  {u"CHR", u"t", u"~"},  {u"DEAT", u"s", u"+"},  {u"BURI", u"b", u"-"},
    {u"MARR", u"H", u"oo"}, {u"ENGA", u"V", u"o"}, {u"DIV", u"G", u"o|o"},
};

// The order is the line order. Each id must lie in its own list's range, or select ignores it.
constexpr int kPersonDefaults[] = {1, 2, 4, 7, 8};
constexpr int kFamilyDefaults[] = {29, 30};
// A file may claim any number of events; more than this many tags is no symbol map of a chart.
constexpr int kMaxEvents = 4096;

}  // namespace

// suppressLines is left as it was; the select defaults methods set it.
void CFeatureList::reset(int firstId, int lastId) {
    first = firstId;
    last = lastId;
    selected.clear();
    unselected.clear();
    for (int id = first; id <= last; ++id)
        unselected.push_back(id);
}

// Selecting an id again moves it to the end: with 1, 2, 4 selected, select(1) gives 2, 4, 1.
// Repeated calls can therefore set the whole order.
void CFeatureList::select(int id) {
    if (!in_Range(id)) return;
    auto at = std::find(selected.begin(), selected.end(), id);
    if (at != selected.end()) {
        selected.erase(at);
    } else {
        auto other = std::find(unselected.begin(), unselected.end(), id);
        if (other != unselected.end()) unselected.erase(other);
    }
    selected.push_back(id);
}

void CFeatureList::deselect(int id) {
    auto at = std::find(selected.rbegin(), selected.rend(), id);
    if (at == selected.rend()) return;
    // A reverse iterator's base() points one element further on, so the step by std::next is
    // needed to erase the found id itself. With 1, 2, 4 selected and id 2 found, at.base() points
    // to 4 and std::next(at).base() to 2.
    selected.erase(std::next(at).base());
    unselected.push_back(id);
}

// The 0 cannot be mistaken for a feature, as the ranges begin at 1 and 28.
int CFeatureList::selected_At(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < selected.size()
               ? selected[static_cast<std::size_t>(index)]
               : 0;
}

int CFeatureList::unselected_At(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < unselected.size()
               ? unselected[static_cast<std::size_t>(index)]
               : 0;
}

CGraphFeature::CGraphFeature() {
    reset();
    select_PersonDefaults();
    select_FamilyDefaults();
}

void CGraphFeature::reset() {
    persons_.reset(kFirstPersonFeature, kLastPersonFeature);
    families_.reset(kFirstFamilyFeature, kLastFamilyFeature);
    symbolFont_ = kSymbolFontFace;
    apply_Preset(SymbolPreset::symbolFont);
    set_StyleDefaults();
}

void CGraphFeature::select_PersonDefaults() {
    for (int id : kPersonDefaults)
        persons_.select(id);
    persons_.suppressLines = false;
}

void CGraphFeature::select_FamilyDefaults() {
    for (int id : kFamilyDefaults)
        families_.select(id);
    families_.suppressLines = true;
}

// The lists are not emptied first. Persons 2, 9 become 9, 1, 2, 4, 7, 8, because select moves the
// 2 behind the 1 and leaves the 9 in front.
void CGraphFeature::set_Defaults() {
    select_PersonDefaults();
    select_FamilyDefaults();
    set_StyleDefaults();
}

void CGraphFeature::set_StyleDefaults() {
    // Clears earlier changes first, so styles not named below end up plain, black and at size 1/1.
    // The array is indexed by feature id; entry 0 belongs to neither list.
    styles_.fill(CTextStyle{});
    styles_[0].bits = kStyleItalic;
    styles_[0].numerator = 3;
    styles_[0].denominator = 4;
    styles_[4].bits = kStyleBold;
    for (int id : {28, 29, 30})
        styles_[static_cast<std::size_t>(id)].bits = kStyleItalic;
}

// Only the tags of kPresets are overwritten; entries for other tags stay.
void CGraphFeature::apply_Preset(SymbolPreset preset) {
    for (const auto& row : kPresets)
        symbols_[row.tag] = preset == SymbolPreset::symbolFont ? row.symbolFont : row.text;
    symbolFont_ = preset == SymbolPreset::symbolFont ? kSymbolFontFace : u"Arial";
}

// The lookup uses find, so asking for an unknown tag adds no entry. The empty text is static
// because a reference to it is returned.
const std::u16string& CGraphFeature::symbol(std::u16string_view tag) const {
    static const std::u16string none;
    auto at = symbols_.find(tag);
    return at == symbols_.end() ? none : at->second;
}

// An empty symbol still keeps its tag in the map, so write counts and stores it.
void CGraphFeature::set_Symbol(const std::u16string& tag, std::u16string symbol) {
    symbols_[tag] = std::move(symbol);
}

void CGraphFeature::write(IProperties* store) const {
    CSectionScope section(store, u"CGraphFeature");
    const auto write_List = [store](const char16_t* name, const CFeatureList& list) {
        CSectionScope sub(store, name);
        write_IntArray(store, u"Feature", list.selected.data(), static_cast<int>(list.selected.size()));
        store->write_Bool(u"SuppressLines", list.suppressLines);
    };
    write_List(u"FeaturePerson", persons_);
    write_List(u"FeatureFamilie", families_);
    store->write_Int(u"StyleCount", kFeatureKinds);
    for (int i = 0; i < kFeatureKinds; ++i) {
        CSectionScope sub(store, numbered_Name(u"Style", i).c_str());
        const CTextStyle& s = style(i);
        store->write_Int(u"Style", s.bits);
        store->write_Int(u"Color", static_cast<int>(s.color));
        store->write_Int(u"SizeNom", s.numerator);
        store->write_Int(u"SizeDenom", s.denominator);
    }
    store->write_String(u"SymbolFont", symbolFont_.c_str());
    store->write_Int(u"EventCount", static_cast<int>(symbols_.size()));
    int index = 0;
    // The map runs in tag order, so the numbers follow the tags: with the preset tags alone, BIRT
    // is 0 and BURI is 1.
    for (const auto& [tag, symbol] : symbols_) {
        CSectionScope sub(store, numbered_Name(u"Event", index++).c_str());
        store->write_String(u"GedCom", tag.c_str());
        store->write_String(u"Symbol", encode_Symbol(symbol).c_str());
    }
}

void CGraphFeature::read(IProperties* store) {
    CSectionScope section(store, u"CGraphFeature");
    // Must come before the lists are read: select then appends to an empty selection, and the
    // stored order becomes the line order.
    reset();
    // Read through the selection, so that only ids of the list's range are kept, each once.
    const auto read_List = [store](const char16_t* name, CFeatureList& list) {
        CSectionScope sub(store, name);
        std::array<int, kFeatureKinds> ids{};
        const int count = read_IntArray(store, u"Feature", ids.data(), kFeatureKinds);
        for (int i = 0; i < count; ++i)
            list.select(ids[static_cast<std::size_t>(i)]);
        // Starts from the current flag and is taken over only if the read succeeds.
        bool suppress = list.suppressLines;
        if (store->read_Bool(u"SuppressLines", &suppress, list.suppressLines)) list.suppressLines = suppress;
        return count;
    };
    // The second test catches stored ids that were all out of range: family ids 1 and 2 are both
    // ignored, so 29 and 30 get selected. The fallback also sets suppressLines, over a value just
    // read.
    if (read_List(u"FeaturePerson", persons_) == 0 || persons_.selected.empty()) select_PersonDefaults();
    if (read_List(u"FeatureFamilie", families_) == 0 || families_.selected.empty()) select_FamilyDefaults();
    int styleCount = 0;
    if (!store->read_Int(u"StyleCount", &styleCount, 0)) styleCount = 0;
    // Keeps style(i) inside the array: -1 becomes 0 and 50 becomes 34. With a count of 10, styles
    // 10 to 33 keep their defaults.
    styleCount = std::clamp(styleCount, 0, kFeatureKinds);
    for (int i = 0; i < styleCount; ++i) {
        CSectionScope sub(store, numbered_Name(u"Style", i).c_str());
        // Each counted style is replaced whole, so a missing value becomes 0, or 1 for the size
        // parts, rather than the style default.
        CTextStyle s;
        int color = 0;
        store->read_Int(u"Style", &s.bits, 0);
        store->read_Int(u"Color", &color, 0);
        store->read_Int(u"SizeDenom", &s.denominator, 1);
        store->read_Int(u"SizeNom", &s.numerator, 1);
        s.color = static_cast<COLORREF>(color);
        style(i) = s;
    }
    const char16_t* face = nullptr;
    if (store->read_String(u"SymbolFont", &face, symbolFont_.c_str()))
        symbolFont_ = fitting_Text(face ? face : u"");
    int eventCount = 0;
    if (!store->read_Int(u"EventCount", &eventCount, 0)) eventCount = 0;
    // A negative count needs no lower limit, as the loop then does not run.
    eventCount = std::min(eventCount, kMaxEvents);
    for (int i = 0; i < eventCount; ++i) {
        CSectionScope sub(store, numbered_Name(u"Event", i).c_str());
        const char16_t* text = nullptr;
        // The tag is copied into its own string before text is reused for the symbol.
        std::u16string tag = fitting_Text(store->read_String(u"GedCom", &text, u"") && text ? text : u"");
        std::u16string hex = store->read_String(u"Symbol", &text, u"") && text ? text : u"";
        // Replaces the preset symbol of the same tag; if a tag occurs twice, the later entry wins.
        // Preset tags the store does not mention keep their symbols.
        symbols_[tag] = fitting_Symbol(decode_Symbol(hex));
    }
}

}  // namespace TavGraph
