/*
 * Cuts a chart at one zoom level into a grid of pages and writes the web page that goes with each
 * picture. For each page draw_PageExtra shades the strips shared with neighbouring pages, then
 * writes title, image map, picture and level links in that order. The map holds areas that lead to
 * the neighbours and areas that show a person's text. Positions are in drawing units throughout
 * and are mapped to the saved picture only in write_Area. write_LevelIndex stands apart and lists
 * all levels on a page of its own.
 */
#include "TavCore/reports/imagemap/CImageMapTile.h"

#include <cstdint>
#include <vector>

#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/charts/graph/CChartGraph.h"
#include "TavCore/charts/nodes/CChartNode.h"
#include "TavCore/foundation/base/CBox.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/reports/imagemap/CImageMapSettings.h"
#include "TavCore/tree/persons/CPerson.h"
#include "platform/resources/resources.h"
#include "platform/text/format.h"
#include "streams/stringable.h"

namespace core {

namespace {

constexpr UINT kTextPages = 4406;
constexpr UINT kTextZoom = 8746;
constexpr UINT kTextUp = 16695;
constexpr UINT kTextDown = 16696;
constexpr UINT kTextLeft = 16697;
constexpr UINT kTextRight = 16698;
constexpr char16_t kMapName[] = u"ImageMap";

// Makes a rectangle from its edges; right and bottom lie just outside it. Crossed edges give a
// negative size, which shade_Overlaps filters out.
CanvasRect between(LONG left, LONG top, LONG right, LONG bottom) {
    return CanvasRect{left, top, right - left, bottom - top};
}

}  // namespace

// A level outside the list gives zoom 0 instead of reading past its end.
CImageMapTile::CImageMapTile(CHtmlProject& project, const CImageMapSettings& settings, int level,
                             TavGraph::CGraphTree& chart, IUnknown* tree,
                             std::unique_ptr<TavGraph::CPageSettings> device)
    : CTile(chart, tree, std::move(device)),
      project_(project),
      settings_(settings),
      level_(level),
      zoom_(level >= 0 && static_cast<std::size_t>(level) < settings.levels.size()
                ? settings.levels[static_cast<std::size_t>(level)]
                : 0) {
    // The zoom level is passed to the base class as its font size.
    set_FontSize(zoom_);
    // The base constructor read the geometry before this class's part existed.
    read_Geometry();
}

// The zoom number names the folder, not the level's index: zoom 90 gives "img0090/". The name is
// relative to the project's destination.
std::u16string CImageMapTile::folder() const {
    return text::format(u"img%04d/", zoom_);
}

std::u16string CImageMapTile::picture_Name(int page) const {
    return text::format(u"%simg%04d.%s", folder().c_str(), page, project_.options().get_PictureType(1));
}

std::u16string CImageMapTile::page_Name(int page) const {
    return text::format(u"%simg%04d.html", folder().c_str(), page);
}

// The first page of another zoom level, reachable without a tile for that level. The pattern must
// stay the same as that of folder and page_Name, or the links between levels lead nowhere.
std::u16string CImageMapTile::level_Page(int zoom) {
    return text::format(u"img%04d/img%04d.html", zoom, 1);
}

void CImageMapTile::read_Geometry() {
    CTile::read_Geometry();
    TavGraph::CTileGrid& g = grid();
    // The overlap is taken from the grid's cut, with negative values raised to 0.
    g.overlap = SIZE{g.cut.cx > 0 ? g.cut.cx : 0, g.cut.cy > 0 ? g.cut.cy : 0};
}

// Pages are numbered from 1, row by row, while column and row count from 0. With 4 columns, page 6
// is at column 5 % 4 = 1 and row 5 / 4 = 1. An empty grid counts as one column and one row, which
// keeps the division from being by 0.
CImageMapTile::Place CImageMapTile::place_Of(int page) {
    const SIZE pages = grid().pages();
    const int columns = pages.cx > 0 ? pages.cx : 1;
    return Place{(page - 1) % columns, (page - 1) / columns, columns, pages.cy > 0 ? pages.cy : 1};
}

// Marks the strips between the inner area and the page edge, but only on sides that have a
// neighbour; an outer edge of the chart stays plain.
void CImageMapTile::shade_Overlaps(ICanvas& canvas, const CanvasRect& inner, const Place& place) {
    const SIZE size = grid().size;
    // Smoothing maps drawing coordinate 3 to picture coordinate 0, so the left and top strips
    // begin there.
    const LONG m = settings_.smooth ? 3 : 0;
    const LONG right = inner.x + inner.width, bottom = inner.y + inner.height;
    auto shade = [&canvas](const CanvasRect& strip) {
        if (strip.width > 0 && strip.height > 0) canvas.DrawHighlight(&strip);
    };
    if (place.column > 0) shade(between(m, m, inner.x, size.cy));
    if (place.row > 0) shade(between(m, m, size.cx, inner.y));
    if (place.column < place.columns - 1) shade(between(right, 0, size.cx, size.cy));
    if (place.row < place.rows - 1) shade(between(0, bottom, size.cx, size.cy));
}

// Shades the picture and writes the matching page. Navigation areas lie outside inner and person
// areas are cut to it, so the two kinds do not cover each other.
bool CImageMapTile::draw_PageExtra(ICanvas* canvas, const CanvasRect* inner, const CanvasRect* placement,
                                   LONG page) {
    if (!canvas || !inner || !placement) return false;
    shade_Overlaps(*canvas, *inner, place_Of(page));
    const SIZE size = grid().size;
    CHtmlWriter writer(page_Name(page).c_str(), &project_);
    write_Title(writer, page);
    open_Map(writer);
    write_NavigationAreas(writer, CanvasRect{0, 0, size.cx, size.cy}, *inner, page);
    write_PersonAreas(writer, *inner, *placement);
    close_Map(writer);
    write_Image(writer, page);
    write_LevelLinks(writer);
    writer.EndAll();
    // Asked after EndAll, so that errors from writing the closing tags count too.
    return writer.is_Good();
}

// The name comes from the chart's parent, if that can give a string; otherwise it is empty. The
// text is copied into the result before the parent is released.
std::u16string chart_Name(TavGraph::CGraphTree& chart) {
    const char16_t* name = nullptr;
    ComPtr<IUnknown> parent;
    ComPtr<IStringable> stringable;
    if (SUCCEEDED(chart.get_Parent(&parent)) && parent && SUCCEEDED(parent.As(&stringable)))
        stringable->get_String(&name);
    return name ? name : u"";
}

bool write_LevelIndex(CHtmlProject& project, const CImageMapSettings& settings, TavGraph::CGraphTree& chart) {
    // Having no index page is a valid setting and counts as success.
    if (settings.indexPage.empty()) return true;
    const std::u16string name = chart_Name(chart);
    CHtmlWriter writer(settings.indexPage.c_str(), &project);
    writer.Head(name.c_str(), writer.RelativePath(CHtmlProject::get_StyleSheetName()).c_str()).Body();
    writer.Heading(2).Text(name).End();
    writer.Tag(u"ul");
    for (const int zoom : settings.levels) {
        const std::u16string label = text::format(u"%s %d", load_String(kTextZoom), zoom);
        writer.Tag(u"li").Link(writer.RelativePath(CImageMapTile::level_Page(zoom)).c_str()).Text(label);
        // The first End closes the link, the second the list item.
        writer.End().End();
    }
    writer.EndAll();
    return writer.is_Good();
}

// Links go through RelativePath because this page lies in its level's folder while the index lies
// above it. The current level is shown in bold without a link; the others lead to their first
// page, not to the same part of the chart.
void CImageMapTile::write_LevelLinks(CHtmlWriter& writer) {
    if (settings_.indexPage.empty()) return;
    writer.Tag(u"p");
    writer.Link(writer.RelativePath(settings_.indexPage).c_str()).Text(chart_Name(chart())).End();
    for (const int zoom : settings_.levels) {
        const std::u16string label = text::format(u"%s %d", load_String(kTextZoom), zoom);
        writer.Raw(u" | ");
        if (zoom == zoom_)
            writer.Tag(u"b").Text(label).End();
        else
            writer.Link(writer.RelativePath(level_Page(zoom)).c_str()).Text(label).End();
    }
    writer.End();
}

void CImageMapTile::write_Title(CHtmlWriter& writer, int page) {
    const Place place = place_Of(page);
    const std::u16string name = chart_Name(chart());
    // Column and row are shown counting from 1: in a grid of 4 by 3 pages, page 6 reads (2/4,
    // 2/3).
    const std::u16string title =
        text::format(u"%s %s(%d/%d, %d/%d), %s(%d)", name.c_str(), load_String(kTextPages), place.column + 1,
                     place.columns, place.row + 1, place.rows, load_String(kTextZoom), zoom_);
    writer.Head(title.c_str(), writer.RelativePath(CHtmlProject::get_StyleSheetName()).c_str()).Body();
}

void CImageMapTile::write_Image(CHtmlWriter& writer, int page) {
    const std::u16string picture = picture_Name(page);
    // The picture is added to the project's files here; its pixels are saved by the canvas in
    // EndPage under the same picture_Name.
    project_.add_File(picture);
    writer.Raw(u"<img src=\"")
        .Attribute(writer.RelativePath(picture))
        .Raw(u"\" usemap=\"#")
        .Raw(kMapName)
        .Raw(u"\" border=\"0\"/>");
}

// Finds the boxes by fitting the chart to the placement once more and reading where each node was
// drawn. They are collected first and written only after the chart has its old scale back.
void CImageMapTile::write_PersonAreas(CHtmlWriter& writer, const CanvasRect& inner,
                                      const CanvasRect& placement) {
    // The boxes where the page shows them: the chart fitted to its placement, as the page was drawn.
    struct Found {
        CBox box;
        std::u16string alt;
    };
    std::vector<Found> found;
    TavGraph::CGraphTree& graph = chart();
    int numerator = 1, denominator = 1;
    // fit_To changes the scale of the shared chart, so the old one is kept to be set again below.
    graph.get_Scale(&numerator, &denominator);
    if (FAILED(graph.fit_To(placement))) return;
    const CBox page{inner.x, inner.y, inner.width, inner.height};
    for (TavGraph::CGraphNode* node : graph.all_Nodes()) {
        // Family nodes and nodes without a person get no area.
        if (node->kind == TavGraph::CNodeKind::family || !node->person) continue;
        const CanvasRect& drawn = node->box->drawn_Rect();
        CBox box{drawn.x, drawn.y, drawn.width, drawn.height};
        // A box that reaches past the inner area keeps only its part on this page: with inner from
        // 100 to 700, a box from 650 to 770 is cut to 650 to 700. One that lies wholly on another
        // page has no size left and is dropped.
        box.intersect_Box(page);
        if (box.width > 0 && box.height > 0) found.push_back({box, node->person->display_Text()});
    }
    graph.set_Scale(numerator, denominator);
    for (const Found& f : found)
        write_PersonArea(writer, CanvasRect{f.box.x, f.box.y, f.box.width, f.box.height}, f.alt);
}

void CImageMapTile::write_PersonArea(CHtmlWriter& writer, const CanvasRect& rect, const std::u16string& alt) {
    // The empty link makes write_Area leave out href, so the area shows its text but leads
    // nowhere.
    write_Area(writer, rect, std::u16string(), alt);
}

// Covers the border around the inner area with links, up to four sides and four corners, each only
// where a neighbour exists. A corner leads to the diagonal neighbour.
void CImageMapTile::write_NavigationAreas(CHtmlWriter& writer, const CanvasRect& page,
                                          const CanvasRect& inner, int pageNumber) {
    const Place p = place_Of(pageNumber);
    const LONG left = inner.x, top = inner.y, right = inner.x + inner.width, bottom = inner.y + inner.height;
    const LONG pageRight = page.x + page.width, pageBottom = page.y + page.height;
    const bool hasLeft = p.column > 0, hasRight = p.column < p.columns - 1;
    const bool hasUp = p.row > 0, hasDown = p.row < p.rows - 1;
    // Sides stop where a corner area takes over.
    const LONG sideTop = hasUp ? top : page.y, sideBottom = hasDown ? bottom : pageBottom;
    const LONG sideLeft = hasLeft ? left : page.x, sideRight = hasRight ? right : pageRight;
    auto area = [&](const CanvasRect& rect, int column, int row, const std::u16string& alt) {
        // The reverse of place_Of: with 4 columns, column 2 and row 1 give 1 * 4 + 2 + 1 = 7, and
        // place_Of(7) gives column 2 and row 1 again.
        const int target = row * p.columns + column + 1;
        write_Area(writer, rect, page_Name(target), alt);
    };
    const std::u16string toLeft = load_String(kTextLeft), toRight = load_String(kTextRight);
    const std::u16string toUp = load_String(kTextUp), toDown = load_String(kTextDown);
    if (hasLeft) area(between(page.x, sideTop, left, sideBottom), p.column - 1, p.row, toLeft);
    if (hasRight) area(between(right, sideTop, pageRight, sideBottom), p.column + 1, p.row, toRight);
    if (hasUp) area(between(sideLeft, page.y, sideRight, top), p.column, p.row - 1, toUp);
    if (hasDown) area(between(sideLeft, bottom, sideRight, pageBottom), p.column, p.row + 1, toDown);
    // Corners need both neighbours; their text joins the two directions with a slash.
    if (hasLeft && hasUp)
        area(between(page.x, page.y, left, top), p.column - 1, p.row - 1, toLeft + u"/" + toUp);
    if (hasLeft && hasDown)
        area(between(page.x, bottom, left, pageBottom), p.column - 1, p.row + 1, toLeft + u"/" + toDown);
    if (hasRight && hasUp)
        area(between(right, page.y, pageRight, top), p.column + 1, p.row - 1, toRight + u"/" + toUp);
    if (hasRight && hasDown)
        area(between(right, bottom, pageRight, pageBottom), p.column + 1, p.row + 1, toRight + u"/" + toDown);
}

// One fixed name is enough because each page is a document with a single map; write_Image refers
// to the same constant. close_Map must follow after the last area.
void CImageMapTile::open_Map(CHtmlWriter& writer) {
    writer.Raw(u"<map name=\"").Raw(kMapName).Raw(u"\">\n");
}

void CImageMapTile::close_Map(CHtmlWriter& writer) {
    writer.Raw(u"</map>\n");
}

// Maps edges, not widths: when smooth, an area at x 103 with width 200 has its edges at (103 - 3)
// / 2 = 50 and (303 - 3) / 2 = 150. Areas that touch in the drawing therefore still share an edge
// on the picture.
void CImageMapTile::write_Area(CHtmlWriter& writer, const CanvasRect& rect, const std::u16string& link,
                               const std::u16string& alt) {
    const auto back = [this](LONG v) { return static_cast<long>(settings_.map_Back(v)); };
    writer.Printf(u"<area shape=\"rect\" coords=\"%ld,%ld,%ld,%ld\" ", back(rect.x), back(rect.y),
                  back(rect.x + rect.width), back(rect.y + rect.height));
    // Link names are relative to the destination folder and are turned here into paths as seen
    // from the page being written.
    if (!link.empty()) writer.Raw(u"href=\"").Attribute(writer.RelativePath(link)).Raw(u"\" ");
    writer.Raw(u"alt=\"").Attribute(alt).Raw(u"\">\n");
}

}  // namespace core
