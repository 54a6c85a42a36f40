// Turns persons and families into the lines of their boxes: one line per selected feature in the feature's
// text style, event lines with their symbol in the symbol font, given names as marked tokens.
#pragma once

#include <array>
#include <string>

#include "TavCore/charts/config/CGraphFeature.h"

struct ICanvas;
struct IPerson;
struct IFamily;
struct IEventBase;

namespace TavGraph {

class CBoxText;

class CBoxRenderer {
public:
    explicit CBoxRenderer(const CGraphFeature& features) : features_(features) {}

    // The style fonts in the box texts (styles 1 to 27 in the person text, the others in the family text)
    // at the text font's face and size.
    void setup_Fonts(CBoxText& persons, CBoxText& families, const std::u16string& face, int size);
    // A new block of the person's lines, measured on the surface; false when no feature is selected.
    bool render_Person(CBoxText& text, ICanvas* measure, IPerson* person);
    bool render_Family(CBoxText& text, ICanvas* measure, IFamily* family);

private:
    struct CStyleFonts {
        int text = -1;
        int symbol = -1;
    };

    void render_Feature(int id, CBoxText& text, IPerson* person);
    void render_FamilyFeature(int id, CBoxText& text, IFamily* family);
    // An event line; false when nothing was drawn.
    bool event_Line(CBoxText& text, int style, IEventBase* event, bool dateOnly, bool forced);
    bool person_Event(CBoxText& text, int style, IPerson* person, const char16_t* tag, bool dateOnly,
                      bool forced = false);
    void given_Names(CBoxText& text, const std::u16string& names, bool callNameOnly);
    void run(CBoxText& text, int font, const std::u16string& value);

    const CGraphFeature& features_;
    std::array<CStyleFonts, kFeatureKinds> fonts_{};
    // Given-name tokens: plain, underlined (call name), italic.
    int plainToken_ = -1;
    int underlinedToken_ = -1;
    int italicToken_ = -1;
    ICanvas* measure_ = nullptr;
};

// The tokens of a given-names text and their marker types (0 none, 1 "*", 2 "+", 3 "?", 4 "!").
std::vector<std::pair<std::u16string, int>> name_Tokens(const std::u16string& names);

}  // namespace TavGraph
