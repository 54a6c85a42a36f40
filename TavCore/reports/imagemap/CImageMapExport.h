// A chart exported as web pages with image maps: for every zoom level of the settings the chart is cut into
// pages, each saved as a picture with a page that maps its person boxes and leads to its neighbours.
#pragma once

#include "TavCore/reports/imagemap/CImageMapSettings.h"
#include "platform/com/hresult.h"
#include "platform/win/types.h"

struct IProgressSrc;

namespace TavGraph {
class CGraphTree;
}

namespace core {

class CHtmlProject;

class CImageMapExport {
public:
    // The project (destination folder, progress) and the chart stay the caller's.
    CImageMapExport(CHtmlProject& project, const CImageMapSettings& settings, TavGraph::CGraphTree& chart);

    // Every zoom level in order: S_OK when all were written or the user cancelled between levels, else the
    // failing level's result.
    HRESULT run();
    HRESULT export_Level(int level);

private:
    CHtmlProject& project_;
    CImageMapSettings settings_;
    TavGraph::CGraphTree& chart_;
};

// The chart's export as web pages into the folder of the path: the project's style sheet and images, the
// pages of every zoom level, and the path's own page, which leads to every level. With an owner window the
// settings sheet is shown first; false when it is declined, when the chart has no layout or when a level
// fails.
bool export_ImageMap(TavGraph::CGraphTree& chart, const char16_t* path, HWND owner, IProgressSrc* progress);

}  // namespace core
