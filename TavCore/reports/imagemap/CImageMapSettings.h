// The settings of a chart's export as web pages: the page size in pixels, the zoom levels at which the chart
// is cut into pages, and whether pages are drawn at twice the size and smoothed down.
#pragma once

#include <string>
#include <vector>

#include "platform/win/types.h"

struct IProperties;

namespace core {

class CImageMapSettings {
public:
    // Levels n = 0 .. count - 1 from first to last, evenly spaced and rounded; none for count <= 0, the
    // first alone for count 1.
    void make_Levels(int first, int last, int count);

    // The settings for the settings sheet, in the sections and with the labels its dialog shows.
    void fill_Sheet(IProperties* sheet) const;
    // Reads them back from the sheet; missing values read as 0 (smooth as off).
    void read_Sheet(IProperties* sheet);

    // The size each page is drawn at: twice the page plus 3 when smooth.
    SIZE drawing_Size() const;
    // A drawing coordinate on the saved picture: (v - 3) / 2 (never below 0) when smooth, else v.
    LONG map_Back(LONG v) const;

    int pageWidth = 800;
    int pageHeight = 600;
    std::vector<int> levels{20, 90, 160, 230, 300};
    bool smooth = true;
    // The page that lists the levels, below the destination folder; every level's pages link to it and to
    // the other levels. Empty: no such links.
    std::u16string indexPage;
};

}  // namespace core
