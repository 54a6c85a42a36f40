/*
 * Draws a person's hourglass chart into a picture, derives a small copy from that file, and writes
 * an HTML image map that links the boxes to the persons' pages. The page is touched only after the
 * full picture exists, so a failed drawing leaves no broken markup behind. Picture and areas
 * depend on the same height: map_PictureHeight fixes it, export_Bitmap draws with it, and the area
 * coordinates are scaled by it.
 */
#include "TavCore/html/FamilyTreeMap.h"

#include <algorithm>
#include <cstdint>

#include "Pixelon/model/CRgbImg.h"
#include "TavCommon/connections/CProgress.h"
#include "TavCore/charts/chart/CChartRoot.h"
#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/charts/graph/CChartGraph.h"
#include "TavCore/charts/nodes/CChartNode.h"
#include "TavCore/charts/output/ChartBitmap.h"
#include "TavCore/html/CHtmlOptions.h"
#include "TavCore/html/CHtmlPerson.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/html/HtmlLog.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CPerson.h"
#include "platform/text/format.h"
#include "platform/text/text.h"

namespace core {

namespace {

constexpr UINT kTextDrawing = 4161;
constexpr UINT kTextWritten = 4357;
// The small picture fits into this box.
constexpr int kSmallWidth = 450;
constexpr int kSmallHeight = 90;

// The small copy of the written map picture, saved as the options' map flag says; false when it cannot be.
bool write_SmallMap(CHtmlProject& project, const std::u16string& full, const std::u16string& small) {
    const bool indexed = project.options().get_PictureFlag(0);
    const pixelon::RgbImgPtr picture = pixelon::new_RgbImg();
    const pixelon::RgbImgPtr copy = pixelon::new_RgbImg();
    const std::u16string target = project.destination() + small;
    // Each step needs the one before it: the full picture is read back from disk, fitted into the
    // box, then written, and the first failure ends the chain.
    if (!picture || !copy || !picture->read_File((project.destination() + full).c_str()) ||
        !copy->fit_From(kSmallWidth, kSmallHeight, picture.get(), 0) ||
        !(indexed ? copy->write_IndexedFile(target.c_str()) : copy->write_File(target.c_str()))) {
        TAV_LOG_ERROR(get_HtmlLogger(), "Small map could not be written: " << tavlog::to_Utf8(target));
        return false;
    }
    // Listed only once written, so a failed small picture does not get into the project's files.
    project.add_File(small);
    return true;
}

}  // namespace

std::u16string map_PicturePath(LONG id, char16_t kind, const char16_t* type) {
    // Only the low byte of the id goes into the file name: 300 is 0x12C and gives p2c, and so does
    // 44. It is left to person_Folder to keep such persons apart.
    return person_Folder(id) +
           text::format(u"map/%c%02x.%s", kind, static_cast<std::uint32_t>(id) & 0xFF, type ? type : u"");
}

LONG map_PictureHeight(LONG chartHeight, LONG chartFontHeight, const CHtmlOptions& options) {
    // A point is 1/72 inch, so 12 points at 96 dpi make 12 * 96 / 72 = 16 pixels.
    const LONG fontPixels = MulDiv(options.get_MapFontSize(), options.get_MapFontDpi(), 72);
    // With 16 font pixels, a chart 1000 high whose own font height is 10 becomes 1600 pixels high.
    // Without a positive font height there is no ratio to scale by, and the chart's height is
    // taken as it is.
    const LONG height =
        chartFontHeight > 0 ? gdi::scale_Long(chartHeight, fontPixels, chartFontHeight) : chartHeight;
    return std::min(height, options.get_MapHeight());
}

bool WriteFamilyTreeMap(CHtmlWriter& writer, CHtmlProject& project, CPerson& person, IProgressSrc* progress) {
    CFamilyTree* tree = project.tree();
    if (!tree) return false;
    const CProgress status(progress);
    status.SetAction(kTextDrawing);
    const CHtmlOptions& options = project.options();
    // A chart of its own, built as the export's template chart: an hourglass of "Depth" generations.
    ComPtr<IGraphTree> face;
    if (FAILED(TavGraph::CGraphTree::create(static_cast<IFamilyTree*>(tree), &face))) return false;
    auto* chart = static_cast<TavGraph::CGraphTree*>(face.Get());
    // The depth has to be set before create_Chart, which builds the nodes.
    chart->config().maxGenerations = options.get_Depth();
    SIZE size{};
    if (FAILED(chart->create_Chart(&person, TavGraph::kHourglassChart)) || FAILED(chart->get_Size(&size)) ||
        size.cy < 1)
        return false;
    const char16_t* type = options.get_PictureType(0);
    const std::u16string full = map_PicturePath(person.id(), u'p', type);
    const std::u16string fullPath = project.destination() + full;
    if (!project.make_FolderOf(fullPath)) return false;
    const LONG height = map_PictureHeight(size.cy, chart->config().fontSize, options);
    if (height < 1 || !TavGraph::export_Bitmap(*chart, fullPath.c_str(), 0, height, true,
                                               options.get_PictureFlag(0), progress))
        return false;
    project.add_File(full);
    status.SetAction(kTextWritten);
    // The result is ignored on purpose of the page: it shows the full picture and does not need
    // the small one.
    write_SmallMap(project, full, map_PicturePath(person.id(), u's', type));
    // Areas in picture pixels: the chart's origin a margin in from the picture's corner, scaled as the
    // picture was.
    CanvasRect bounds{};
    chart->get_Extent(&bounds);
    const LONG margin = TavGraph::export_Margin(*chart);
    // The picture's height covers the chart and a margin on both sides. For a chart 980 high with
    // margin 10 drawn 500 pixels high, the value 90 becomes (90 + 10) * 500 / 1000 = 50. Widths
    // use the same factor.
    const auto pixels = [&](LONG value) {
        return gdi::scale_Long(value + margin, height, size.cy + 2 * margin);
    };
    writer.Raw(u"<map name=\"FamilyTree\">\n");
    for (TavGraph::CGraphNode* node : chart->all_Nodes()) {
        // Family nodes are passed over before their person is looked at; a person the project does
        // not include gets no area.
        if (node->kind == TavGraph::CNodeKind::family || !project.check_Person(node->person)) continue;
        const CanvasRect& box = node->box->drawn_Rect();
        const LONG left = box.x - bounds.x;
        const LONG top = box.y - bounds.y;
        writer.Printf(u"<area shape=rect coords=\"%ld,%ld,%ld,%ld\" href=\"", static_cast<long>(pixels(left)),
                      static_cast<long>(pixels(top)), static_cast<long>(pixels(left + box.width)),
                      static_cast<long>(pixels(top + box.height)));
        writer.Attribute(writer.RelativePath(person_PagePath(node->person->id())));
        writer.Raw(u"\" alt=\"");
        CHtmlPerson::WriteNameLine(writer, *node->person, false);
        writer.Raw(u"\">\n");
    }
    writer.Raw(u"</map>\n");
    // The usemap name must match the name of the map element written above, or the areas have no
    // effect.
    writer.Raw(u"<div align=\"center\"><img src=\"")
        .Attribute(writer.RelativePath(full))
        .Raw(u"\" usemap=\"#FamilyTree\" border=\"0\"/></div>\n");
    return true;
}

}  // namespace core
