/*
 * Fills the chart settings record with defaults, copies it, moves it to and from a property store,
 * and makes the drawing resources and tables that depend on it. Most steps read the composer
 * without a null test, so SetToDefault sets one and Read replaces it only with one that exists.
 * Values derived from the settings do not follow them: a new font size needs init_Canvas and
 * compute_Distances again, a new composer needs resolve_Tables.
 */
#include "TavCore/charts/config/CGraphCfg.h"

#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/charts/config/StoreArrays.h"
#include "TavCore/charts/draw/ChartTables.h"
#include "TavCore/charts/nodes/CComposer.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonFace.h"
#include "model/ICanvas.h"
#include "platform/gdi/coords.h"
#include "platform/gdi/syscolor.h"
#include "platform/text/text.h"

namespace TavGraph {

int scale_Value(int value, int numerator, int denominator) {
    if (denominator == 0) return value;
    // Integer division drops the fraction: 5 at 1/2 gives 2 and -5 gives -2. The quotient is still
    // 64 bits wide when saturate_Long takes it.
    return gdi::saturate_Long(static_cast<int64_t>(value) * numerator / denominator);
}

CGraphCfg::CGraphCfg() {
    SetToDefault();
}

// The font, pen and brush handles that copy_From leaves out start at -1 here, so the copy needs
// its own init_Canvas.
CGraphCfg::CGraphCfg(const CGraphCfg& other) {
    copy_From(other);
}

CGraphCfg& CGraphCfg::operator=(const CGraphCfg& other) {
    // Without this test, assigning a record to itself would reset its layoutMode to 0.
    if (this != &other) copy_From(other);
    return *this;
}

// The fields are listed by hand, so a new setting has to be added here or copies lose it. The
// composer and the owner are taken over as plain pointers, and the collapsed sets as object
// identities, so they mean something only for the same tree objects.
void CGraphCfg::copy_From(const CGraphCfg& o) {
    maxGenerations = o.maxGenerations;
    fontFace = o.fontFace;
    fontSize = o.fontSize;
    lineWidth = o.lineWidth;
    fanAngle = o.fanAngle;
    fanAngleMin = o.fanAngleMin;
    fanAngleMax = o.fanAngleMax;
    leftMargin = o.leftMargin;
    topMargin = o.topMargin;
    numerator = o.numerator;
    denominator = o.denominator;
    pictureRight = o.pictureRight;
    graphMode = o.graphMode;
    siblings = o.siblings;
    generations = o.generations;
    textColor = o.textColor;
    secondColor = o.secondColor;
    thirdColor = o.thirdColor;
    filePath = o.filePath;
    owner = o.owner;
    features = o.features;
    chartKind = o.chartKind;
    layouterIndex = o.layouterIndex;
    shadow = o.shadow;
    photos = o.photos;
    picturePerSex = o.picturePerSex;
    maleLine = o.maleLine;
    femaleLine = o.femaleLine;
    // Only the styles are taken from lines; run resolve_Tables on the copy before connectors are
    // drawn from it.
    lines.styles = o.lines.styles;
    frames.borderColors = o.frames.borderColors;
    frames.backgrounds = o.frames.backgrounds;
    frames.borderPens = o.frames.borderPens;
    frames.backgroundBrushes = o.frames.backgroundBrushes;
    frames.borderStyles = o.frames.borderStyles;
    composer = o.composer;
    canvasNumerator = o.canvasNumerator;
    canvasDenominator = o.canvasDenominator;
    symbols = o.symbols;
    collapsedPersons = o.collapsedPersons;
    collapsedFamilies = o.collapsedFamilies;
    layoutMode = 0;
}

// Leaves filePath, owner, the collapsed nodes and the canvas scale as they are. The result is
// always true.
bool CGraphCfg::SetToDefault() {
    log_Debug("TavGraph::CGraphCfg::SetToDefault");
    maxGenerations = -1;
    fontFace = u"Arial";
    fontSize = 64;
    lineWidth = 5;
    fanAngle = 655;
    fanAngleMin = 655;
    fanAngleMax = 32767;
    leftMargin = 64;
    // Needs the font size set above: 64 * 3 / 2 gives 96.
    topMargin = fontSize * 3 / 2;
    numerator = 1;
    denominator = 1;
    pictureRight = true;
    chartKind = 1;
    shadow = true;
    photos = true;
    picturePerSex = false;
    maleLine = true;
    femaleLine = true;
    features.set_Defaults();
    lines.set_Defaults();
    frames.set_Defaults();
    set_DefaultDistances(siblings, generations);
    graphMode.mode = 0;
    textColor = 0x000000;
    secondColor = 0xC0C0C0;
    // Takes the system highlight colour of this moment; a later change of the desktop colours does
    // not reach the record.
    thirdColor = GetSysColor(COLOR_HIGHLIGHT);
    composer = get_Composer(0, 0);
    layouterIndex = 0;
    // Has to follow the font fields, because the symbol table gets its face and size from them.
    symbols.set_FontWithReset(fontFace.c_str(), fontSize);
    layoutMode = 0;
    return true;
}

bool CGraphCfg::orientation_Flag() const {
    return composer && composer->is_SetA();
}

// The index selects among the current composer's layouters, so after a change of composer the same
// index gives the new composer's layouter.
const CLayouter& CGraphCfg::layouter() const {
    return composer->get_Layouter(layouterIndex);
}

CMargins CGraphCfg::margins() const {
    return CMargins{leftMargin, topMargin, numerator, denominator, pictureRight};
}

// The keys are the stored format: after renaming one, Read no longer finds the value in existing
// stores. The composer is a pointer and is therefore stored as two values, its kind and its set,
// which Read combines again.
void CGraphCfg::Write(IProperties* store) const {
    CSectionScope section(store, u"GraphConfig");
    store->write_Int(u"MaximaleGenerationen", maxGenerations);
    store->write_Int(u"Stammtafel", chartKind);
    store->write_Int(u"FntSize", fontSize);
    store->write_Int(u"LnWidth", lineWidth);
    store->write_Int(u"RandLinks", leftMargin);
    store->write_Int(u"RandOben", topMargin);
    store->write_Int(u"Zaehler", numerator);
    store->write_Int(u"Nenner", denominator);
    store->write_Int(u"TxtClr", static_cast<int>(textColor));
    store->write_Bool(u"BildIstRechts", pictureRight);
    store->write_Bool(u"BildProGeschlecht", picturePerSex);
    store->write_Bool(u"Shdw", shadow);
    store->write_Bool(u"Photos", photos);
    store->write_Bool(u"MaennlicheLinie", maleLine);
    store->write_Bool(u"WeiblicheLinie", femaleLine);
    store->write_String(u"FntFace", fontFace.c_str());
    store->write_Bool(u"Orientation", orientation_Flag());
    store->write_Int(u"Layouter", layouter().get_Index());
    store->write_Int(u"Composer", composer->get_Kind());
    features.write(store);
    siblings.write(store, u"HorizDistance");
    generations.write(store, u"VertDistance");
    lines.write(store);
    frames.write(store);
    graphMode.write(store);
    symbols.write(store);
}

// A missing scalar key keeps the field's current value, so a partial store is laid over the record
// as it stands.
bool CGraphCfg::Read(IProperties* store) {
    log_Debug("TavGraph::CGraphConfigEx::Read");
    CSectionScope section(store, u"GraphConfig");
    // The field is assigned only after a successful read, so whatever a failed one leaves in the
    // local value is dropped.
    const auto read_Int = [store](const char16_t* key, int& field) {
        int value = field;
        if (store->read_Int(key, &value, field)) field = value;
    };
    const auto read_Bool = [store](const char16_t* key, bool& field) {
        bool value = field;
        if (store->read_Bool(key, &value, field)) field = value;
    };
    read_Int(u"MaximaleGenerationen", maxGenerations);
    read_Int(u"FntSize", fontSize);
    read_Int(u"LnWidth", lineWidth);
    read_Int(u"RandLinks", leftMargin);
    read_Int(u"RandOben", topMargin);
    read_Int(u"Zaehler", numerator);
    read_Int(u"Nenner", denominator);
    read_Bool(u"BildIstRechts", pictureRight);
    read_Bool(u"BildProGeschlecht", picturePerSex);
    // The store has no colour type, so the colour passes through an int both ways.
    int color = static_cast<int>(textColor);
    read_Int(u"TxtClr", color);
    textColor = static_cast<COLORREF>(color);
    read_Bool(u"Shdw", shadow);
    read_Bool(u"Photos", photos);
    read_Bool(u"MaennlicheLinie", maleLine);
    read_Bool(u"WeiblicheLinie", femaleLine);
    const char16_t* face = nullptr;
    if (store->read_String(u"FntFace", &face, fontFace.c_str())) fontFace = fitting_Text(face ? face : u"");
    log_Debug("fontname: " + text::to_Utf8(fontFace));
    features.read(store);
    siblings.read(store, u"HorizDistance");
    generations.read(store, u"VertDistance");
    lines.read(store);
    frames.read(store);
    graphMode.read(store);
    // Starts as false instead of the current set, so a store without this key selects from set 0.
    bool setA = false;
    read_Bool(u"Orientation", setA);
    int index = layouter().get_Index();
    read_Int(u"Layouter", index);
    // A file is outside data: a layouter or composer that does not exist keeps the current one.
    if (index == 0 || index == 1) layouterIndex = index;
    int kind = composer->get_Kind();
    read_Int(u"Composer", kind);
    // Kind and set together pick the composer, so both keys must have been read by now.
    if (const CComposer* stored = get_Composer(kind, setA ? 1 : 0)) composer = stored;
    symbols.read(store);
    // Comes after the symbol table's own read, so that the table ends up with the face and size of
    // this record.
    symbols.set_Font(fontFace.c_str(), fontSize);
    // The fields have already been changed when this is false; nothing is rolled back.
    return section.leave();
}

// All sizes are scaled by the same fraction. With font size 64 at 1/2, the font is 32, the shadow
// offset 16 and the rounding 64.
bool CGraphCfg::init_Canvas(ICanvas* canvas, int num, int den) {
    canvasNumerator = num;
    canvasDenominator = den;
    textFont = canvas->FindFont(fontFace.c_str(), scale_Value(fontSize, num, den), 0, textColor, 0);
    linePen = canvas->FindPen(scale_Value(lineWidth, num, den), 0x000000, 0);
    whiteBrush = canvas->FindBrush(0xFFFFFF);
    greyBrush = canvas->FindBrush(0xC0C0C0);
    canvas->SelectFont(textFont);
    canvas->SelectPen(linePen);
    canvas->SelectBrush(whiteBrush);
    // Comes after the line pen is selected, because init_Frames asks the surface for a pen width.
    if (!init_Frames(canvas)) {
        log_Error("Initialization of the canvas failed");
        return false;
    }
    // Without a shadow the offset is set to 0 rather than skipped, so that one from an earlier
    // setup does not stay in force.
    canvas->SetShadowOffset(shadow ? scale_Value(fontSize / 2, num, den) : 0);
    canvas->SetRounding(scale_Value(fontSize * 2, num, den));
    return true;
}

bool CGraphCfg::init_Frames(ICanvas* canvas) {
    const int width = canvas->GetPenWidth(0);
    if (width <= 0) {
        log_Error("The pen size is " + std::to_string(width));
        return false;
    }
    // Each handle shares its index with its colour. The bounds come from the handle arrays, so the
    // colour arrays must be at least as long.
    for (std::size_t s = 0; s < frames.borderPens.size(); ++s)
        frames.borderPens[s] = canvas->FindPen(width, frames.borderColors[s], 0);
    for (std::size_t c = 0; c < frames.backgroundBrushes.size(); ++c)
        frames.backgroundBrushes[c] = canvas->FindBrush(frames.backgrounds[c]);
    return true;
}

bool CGraphCfg::resolve_Tables() {
    frames.resolve(composer->get_Styles().box_Styles());
    return lines.resolve(composer->get_Styles().connectors());
}

// Only generation entry 2 gets the extra height, added after the fraction: at 4/1 with font size
// 64 and familyLines 100 it becomes 256 + 100 = 356.
void CGraphCfg::compute_Distances(int familyLines) {
    siblings.compute(fontSize);
    generations.compute(fontSize, {0, 0, familyLines, 0});
}

void CGraphCfg::set_PersonShown(const void* person, bool shown) {
    if (shown)
        collapsedPersons.erase(person);
    else
        collapsedPersons.insert(person);
}

// The pair is ordered, so (a, b) and (b, a) are different entries. Pass the husband first and the
// wife second, the order in which get_CollapsedFamilies looks pairs up.
void CGraphCfg::set_FamilyShown(const void* first, const void* second, bool shown) {
    if (shown)
        collapsedFamilies.erase({first, second});
    else
        collapsedFamilies.insert({first, second});
}

HRESULT CGraphCfg::get_CollapsedPersons(const core::CFamilyTree& tree, IObjectCollection** out) const {
    std::vector<core::CPerson*> persons;
    // Walks the tree and not the set: the stored pointers are only compared, never followed, so
    // one whose person has left the tree does no harm. The result is in tree order.
    for (core::CPerson* person : tree.persons())
        if (collapsedPersons.count(person)) persons.push_back(person);
    return new_PersonCollection(out, persons);
}

HRESULT CGraphCfg::get_CollapsedFamilies(const core::CFamilyTree& tree, IObjectCollection** out) const {
    std::vector<core::CFamily*> families;
    for (core::CFamily* family : tree.families())
        if (collapsedFamilies.count({family->husband(), family->wife()})) families.push_back(family);
    return new_FamilyCollection(out, families);
}

}  // namespace TavGraph
