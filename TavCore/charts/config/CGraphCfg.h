// The settings of the first chart as one record: fonts, margins, scale, colours, flags, box features,
// distances, connector styles, frames, graph mode, symbol table, the composer and the collapsed nodes, with
// their defaults, their store form and the drawing resources made from them on a surface.
#pragma once

#include <set>
#include <string>
#include <utility>

#include "TavCommon/settings/IProperties.h"
#include "TavCore/charts/config/CDistances.h"
#include "TavCore/charts/config/CGraphFeature.h"
#include "TavCore/charts/config/CGraphFrames.h"
#include "TavCore/charts/config/CTavSymbols.h"

struct ICanvas;

struct IObjectCollection;
namespace core {
class CFamilyTree;
}

namespace TavGraph {

class CComposer;
class CLayouter;
struct CMargins;

inline constexpr int kChartKinds = 5;

// The record itself is copyable; the drawing resources and the layout mode are not carried by copies.
class CGraphCfg {
public:
    CGraphCfg();
    CGraphCfg(const CGraphCfg& other);
    CGraphCfg& operator=(const CGraphCfg& other);
    virtual ~CGraphCfg() = default;

    bool SetToDefault();
    void Write(IProperties* store) const;
    // The result of leaving the section.
    bool Read(IProperties* store);

    // The font, pens and brushes of boxes and connectors on a surface at a scale; false when the surface
    // reports no usable pen width (the frames' pens and brushes then stay as they were).
    bool init_Canvas(ICanvas* canvas, int numerator, int denominator);
    // Installs the composer's connector table and box styles; false when a connector style has no entry.
    bool resolve_Tables();
    // The pixel values of both distance tables; `familyLines` is the height of a family box's lines.
    void compute_Distances(int familyLines);

    const CLayouter& layouter() const;
    CMargins margins() const;
    // The composer's set: true for set A.
    bool orientation_Flag() const;

    // Collapsed nodes by object identity.
    bool is_PersonShown(const void* person) const { return !collapsedPersons.count(person); }
    void set_PersonShown(const void* person, bool shown);
    bool is_FamilyShown(const void* first, const void* second) const {
        return !collapsedFamilies.count({first, second});
    }
    void set_FamilyShown(const void* first, const void* second, bool shown);
    // The collapsed persons, and the families that link the collapsed pairs, as lists of the tree's objects
    // found by their identities; what the tree no longer has is left out.
    HRESULT get_CollapsedPersons(const core::CFamilyTree& tree, IObjectCollection** out) const;
    HRESULT get_CollapsedFamilies(const core::CFamilyTree& tree, IObjectCollection** out) const;

    int maxGenerations = -1;
    std::u16string fontFace;
    int fontSize = 64;
    int lineWidth = 5;
    int fanAngle = 655;
    int fanAngleMin = 655;
    int fanAngleMax = 32767;
    int leftMargin = 64;
    int topMargin = 96;
    int numerator = 1;
    int denominator = 1;
    bool pictureRight = true;
    CGraphMode graphMode;
    CSiblingDistances siblings;
    CGenerationDistances generations;
    COLORREF textColor = 0;
    COLORREF secondColor = 0xC0C0C0;
    COLORREF thirdColor = 0;
    std::u16string filePath;
    // The chart that owns the configuration; not counted.
    IUnknown* owner = nullptr;
    CGraphFeature features;
    int chartKind = 1;
    int layouterIndex = 0;
    bool shadow = true;
    bool photos = true;
    bool picturePerSex = false;
    bool maleLine = true;
    bool femaleLine = true;
    int textFont = -1;
    int linePen = -1;
    int whiteBrush = -1;
    int greyBrush = -1;
    CGraphLines lines;
    CGraphFrames frames;
    const CComposer* composer = nullptr;
    int canvasNumerator = 1;
    int canvasDenominator = 1;
    CTavSymbols symbols;
    std::set<const void*> collapsedPersons;
    std::set<std::pair<const void*, const void*>> collapsedFamilies;
    int layoutMode = 0;

private:
    void copy_From(const CGraphCfg& other);
    bool init_Frames(ICanvas* canvas);
};

// value × numerator ÷ denominator with a 64-bit product, truncating; a denominator of 0 leaves the value.
int scale_Value(int value, int numerator, int denominator);

}  // namespace TavGraph
