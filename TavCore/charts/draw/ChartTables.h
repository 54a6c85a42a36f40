// The tables through which the chart draws in every orientation: connector tables (connection type to the
// surface operation that draws it), frame tables (frame type to the frame operation, the two anchor points
// of a box and the navigation mapping) and the box style sets that pick a frame table per node type. All are
// built once per process on first use and never freed.
#pragma once

#include <array>

#include "model/ICanvas.h"

namespace TavGraph {

// What the radial connector needs of the drawing pass: the fan origin in chart units and the scale.
struct CRadialContext {
    POINT origin{0, 0};
    int numerator = 1;
    int denominator = 1;
};

// One end of a radial connection: radial coordinate and angle in radians.
struct CRadialEnd {
    LONG radial = 0;
    double angle = 0;
};

struct CConnector {
    using Draw = void (ICanvas::*)(const POINT*, const POINT*);
    // Null: the connection type draws nothing.
    Draw draw = nullptr;
    bool radial = false;

    void connect(ICanvas* canvas, const POINT& from, const POINT& to) const;
};

// The radial arc between two ends around the fan's centre.
void draw_RadialArc(ICanvas* canvas, const CRadialContext& context, CRadialEnd a, CRadialEnd b);

class CConnectorTable {
public:
    explicit CConnectorTable(const std::array<CConnector, 7>& connectors) : connectors_(connectors) {}
    // Null for a type outside 0 to 6.
    const CConnector* get_Connector(int type) const;

private:
    std::array<CConnector, 7> connectors_;
};

enum class Anchor { topCentre, bottomCentre, leftMiddle, rightMiddle, rightEdge, bottomEdge };

// The anchor of a rectangle; the edge anchors write only their one coordinate into the point.
void anchor_Point(Anchor anchor, const CanvasRect& rect, POINT& point);

struct CFrameEntry {
    using Draw = void (ICanvas::*)(const CanvasRect*);
    // Null: no frame.
    Draw draw = nullptr;
    Anchor childSide = Anchor::topCentre;
    Anchor parentSide = Anchor::bottomCentre;
    bool swapParentAndChild = false;

    // Navigation directions: 0 first sibling, 1 last sibling, 2 previous, 3 parent, 4 next, 5 first child.
    int map_Direction(int direction) const;
    void draw_Frame(ICanvas* canvas, const CanvasRect& rect) const;
};

class CBoxStyleSet {
public:
    explicit CBoxStyleSet(const std::array<int, 4>& tables) : tables_(tables) {}
    // Null for a node type outside 0 to 3 or a frame type outside 0 to 5.
    const CFrameEntry* get_Entry(int nodeType, int frameType) const;

private:
    std::array<int, 4> tables_;
};

const CConnectorTable& get_ConnectorTable(bool siblingAxisX, bool setA, bool indented);
const CConnectorTable& get_RadialTable();
const CBoxStyleSet& get_BoxStyleSet(bool siblingAxisX, bool setA, bool indented, bool partnerRows);

}  // namespace TavGraph
