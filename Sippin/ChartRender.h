// Renders a family file's first chart: the file is loaded through the module's application context into a
// new family tree, the chart starts at the first person of the tree's person set and is written as an
// enhanced metafile, an SVG drawing or a PNG picture.
#pragma once

#include <string>

#include "Sippin/SippinOptions.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/gdi_types.h"
#include "platform/win/types.h"

struct IAppContext;
struct IFamilyTree;
struct IGraphTree;

namespace sippin {

// What one rendering draws: the chart's root person and kind, and the configuration loaded into the chart
// first (empty: the chart's default one).
struct FilterPrefs {
    LONG rootPersonId = 1;
    int chartKind = 1;
    std::u16string configPath;
};

// A new family tree of the context with the file loaded into it.
HRESULT open_FamilyFile(IAppContext& context, const std::u16string& path, com::ComPtr<IFamilyTree>& tree);
// The chart always starts at the first person of the tree's person set 9 and is of kind 1.
HRESULT choose_Root(IFamilyTree* tree, FilterPrefs& prefs);
// The chart of the root person; a configuration that cannot be read leaves the default one.
HRESULT build_Chart(IFamilyTree* tree, const FilterPrefs& prefs, com::ComPtr<IGraphTree>& chart);
// The chart as an enhanced metafile and the bounds of its header (inclusive, device units); null on failure.
HENHMETAFILE get_ChartMetafile(IGraphTree* chart, RECT& bounds);
// Sets the width and height of an SVG drawing's root to fit `size` pixels on the longer side, keeping its
// coordinates (a view box over the old size where it has none); false when the root has no size.
bool fit_SvgSize(std::string& svg, int size);
// The file a writing goes to before it becomes the target.
std::u16string pending_Path(const std::u16string& target, OutputFormat format);
// Writes the chart to the path in the format; a PNG's longer side is `size` pixels. The file is written
// whole or not at all.
HRESULT write_Chart(IGraphTree* chart, OutputFormat format, const std::u16string& path, int size);

}  // namespace sippin
