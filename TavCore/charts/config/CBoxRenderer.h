// Turns persons and families into the lines of their boxes: one line per selected feature in the feature's
// text style, event lines with their symbol in the symbol font, given names as marked tokens.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "TavCore/charts/config/CGraphFeature.h"
#include "platform/com/ComPtr.h"

struct ICanvas;
struct IPerson;
struct IFamily;
struct IEventBase;
struct IName;

namespace TavGraph {

class CBoxText;

// The grey of the shadow below a box of either chart family.
inline constexpr COLORREF kBoxShadowColor = 0x808080;

class CBoxRenderer {
public:
    explicit CBoxRenderer(const CGraphFeature& features);
    ~CBoxRenderer();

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
    // Given names as tokens; `names` is a terminated text.
    void given_Names(CBoxText& text, std::u16string_view names, bool callNameOnly);
    void run(CBoxText& text, int font, std::u16string_view value);
    // The person's name object, asked once per box.
    IName* name_Of(IPerson* person);

    const CGraphFeature& features_;
    std::array<CStyleFonts, kFeatureKinds> fonts_{};
    // Given-name tokens: plain, underlined (call name), italic.
    int plainToken_ = -1;
    int underlinedToken_ = -1;
    int italicToken_ = -1;
    ICanvas* measure_ = nullptr;
    // Buffers for the texts a box composes (event lines, numbers, ages; given-name runs), kept between boxes
    // so a box allocates nothing of its own.
    std::u16string line_;
    std::u16string pending_;
    com::ComPtr<IName> name_;
    bool nameRead_ = false;
};

}  // namespace TavGraph
