// One zoom level of a chart's export as web pages: the chart's print tiles on pages of the settings' size,
// each page saved as a picture (by the image-map surface) and written as a page that shows the picture with
// an image map: an area for every person box on the page and areas on the overlap strips that lead to the
// neighbouring pages.
#pragma once

#include <memory>
#include <string>

#include "TavCore/charts/output/CTile.h"

namespace core {

class CHtmlProject;
class CHtmlWriter;
class CImageMapSettings;

class CImageMapTile final : public TavGraph::CTile {
public:
    // The project, settings and chart stay the caller's; the device gives the page size.
    CImageMapTile(CHtmlProject& project, const CImageMapSettings& settings, int level,
                  TavGraph::CGraphTree& chart, IUnknown* tree,
                  std::unique_ptr<TavGraph::CPageSettings> device);

    int zoom() const { return zoom_; }
    // Below the destination folder: the level's folder "img%04d/", a page's picture and its page (pages from
    // 1, row by row).
    std::u16string folder() const;
    std::u16string picture_Name(int page) const;
    std::u16string page_Name(int page) const;
    // The first page of the level at a zoom, where the links between the levels lead.
    static std::u16string level_Page(int zoom);

    // The base geometry, then the overlap strips as wide as the cut strips, so that every neighbour's edge
    // shows on a page.
    void read_Geometry() override;
    // The page hook: shades the overlap strips and writes the page.
    bool draw_PageExtra(ICanvas* canvas, const CanvasRect* inner, const CanvasRect* placement,
                        LONG page) override;
    // Pages carry no sheet labels.
    bool draw_TopLabel(ICanvas*, const CanvasRect*, LONG) override { return true; }
    bool draw_LeftLabel(ICanvas*, const CanvasRect*, LONG) override { return true; }

    // The pieces of a page, in page (drawing) coordinates.
    void write_Title(CHtmlWriter& writer, int page);
    void write_Image(CHtmlWriter& writer, int page);
    // Links to the other zoom levels and to the index page (the settings' levels and index page).
    void write_LevelLinks(CHtmlWriter& writer);
    void write_PersonAreas(CHtmlWriter& writer, const CanvasRect& inner, const CanvasRect& placement);
    void write_PersonArea(CHtmlWriter& writer, const CanvasRect& rect, const std::u16string& alt);
    void write_NavigationAreas(CHtmlWriter& writer, const CanvasRect& page, const CanvasRect& inner,
                               int pageNumber);
    void open_Map(CHtmlWriter& writer);
    void close_Map(CHtmlWriter& writer);
    // An area; an empty link makes none. Coordinates are mapped back onto the saved picture.
    void write_Area(CHtmlWriter& writer, const CanvasRect& rect, const std::u16string& link,
                    const std::u16string& alt);

private:
    // The page's column and row, and the grid's columns and rows.
    struct Place {
        int column, row, columns, rows;
    };
    Place place_Of(int page);
    void shade_Overlaps(ICanvas& canvas, const CanvasRect& inner, const Place& place);

    CHtmlProject& project_;
    const CImageMapSettings& settings_;
    int level_;
    int zoom_;
};

// The name of the chart's subject (the tree's), empty when it has none.
std::u16string chart_Name(TavGraph::CGraphTree& chart);

// Writes the index page of a chart's web pages: its name as title, a link to every level's first page.
bool write_LevelIndex(CHtmlProject& project, const CImageMapSettings& settings, TavGraph::CGraphTree& chart);

}  // namespace core
