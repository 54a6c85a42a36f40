// The second chart object: building and failing, the selection pair, hit tests through the caller's view,
// metafile handles, and kennedy's charts laid out by the installed Graphviz.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "TavCore/charts/nodes/CComposer.h"
#include "TavCore/charts/relationshipgraph/CGraphTree2.h"
#include "TavCore/charts/relationshipgraph/GraphDot.h"
#include "TavCore/charts/relationshipgraph/tests/Graph2Fixture.h"
#include "TavCore/charts/tests/CountingCanvas.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "platform/com/connection.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/RunTool.h"
#include "platform/text/text.h"
#include "platform/win/process.h"

namespace TavGraph {
namespace {

using com::ComPtr;
using fixture::Family;

class GraphChart : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tree.read_Text(folder, fixture::gedcom_Of(7, {{1, 2, {3, 4}}, {3, 6, {7}}})));
        ASSERT_EQ(CGraphTree2::create(tree.face.Get(), &face), S_OK);
        // The same object as face, which holds the reference; this pointer is good only as long as
        // face is.
        chart = static_cast<CGraphTree2*>(face.Get());
        chart->set_Layouters(fixture::row_Layouters());
    }
    IPerson* person(LONG id) { return tree.person(id)->person_Face(); }

    // The order of these members matters: they are destroyed from last to first, so the chart is
    // released before the tree it was created from, and the tree before its folder.
    tavtest::TempFolder folder;
    fixture::LoadedTree tree;
    ComPtr<IGraphTree2> face;
    CGraphTree2* chart = nullptr;
};

TEST_F(GraphChart, BuildsLaysOutAndStartsAfresh) {
    ASSERT_EQ(face->create_Tree(person(7), 0), S_OK);
    ASSERT_NE(chart->context(), nullptr);
    // 7, its parents' family, 3 and 6, the grandparents' family and 1 and 2.
    EXPECT_EQ(chart->context()->graph().nodes().size(), 7u);
    LONG width = 0, height = 0;
    EXPECT_EQ(face->get_Size(&width, &height), S_OK);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    ComPtr<IPerson> found;
    EXPECT_EQ(face->find_Person(3, &found), S_OK);
    EXPECT_EQ(found.Get(), person(3));
    // 4 is in the file as a sibling of 3, but not among the ancestors of 7 that this chart shows.
    // The search covers the chart and not the whole tree.
    EXPECT_EQ(face->find_Person(4, &found), E_FAIL);
    // A null start: S_OK, and no chart.
    EXPECT_EQ(face->create_Tree(nullptr, 0), S_OK);
    EXPECT_EQ(chart->context(), nullptr);
    EXPECT_EQ(face->get_Size(&width, &height), S_OK);
    EXPECT_EQ(width, 0);
    // A failing build leaves no chart.
    EXPECT_EQ(face->create_Tree(person(7), 9), E_FAIL);
    EXPECT_EQ(chart->context(), nullptr);
}

TEST_F(GraphChart, SelectionPair) {
    ASSERT_EQ(face->create_Tree(person(1), 1), S_OK);
    IUnknown* a = person(1);
    IUnknown* b = person(3);
    IUnknown* c = person(7);
    // The rows run in order on one chart, each starting from the pair the row before left. A new
    // object takes the first free place, or the second place when both are taken. An object
    // already selected is taken out, and the other one moves to or stays in first place. Null
    // clears both and answers S_FALSE.
    const struct {
        IUnknown* selected;
        HRESULT answer;
        IUnknown* first;
        IUnknown* second;
    } steps[] = {
        {a, S_OK, a, nullptr},
        {b, S_OK, a, b},
        {a, S_OK, b, nullptr},  // A, B, A leaves B
        {a, S_OK, b, a},
        {c, S_OK, b, c},
        {c, S_OK, b, nullptr},  // C replaces A
        {nullptr, S_FALSE, nullptr, nullptr},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(chart->select_Object(step.selected), step.answer);
        EXPECT_EQ(chart->first_Selected(), step.first);
        EXPECT_EQ(chart->second_Selected(), step.second);
    }
    ComPtr<ISelectionTarget> target;
    ASSERT_EQ(face.As(&target), S_OK);
    // The pair was emptied by the last row, so the person found by its number lands in first
    // place.
    EXPECT_EQ(target->set_SelectedId(3), S_OK);
    EXPECT_EQ(chart->first_Selected(), b);
    // An identifier no person of the graph has fails and keeps the selection.
    EXPECT_EQ(target->set_SelectedId(99), E_FAIL);
    EXPECT_EQ(chart->first_Selected(), b);
    ComPtr<IGraphHitTest> hits;
    ASSERT_EQ(face.As(&hits), S_OK);
    ComPtr<IPerson> selected;
    // The caller's interface id is asked of the selected object itself, so a selected person
    // answers IPerson but refuses IFamily.
    EXPECT_EQ(hits->get_Selected(IID_PPV_ARGS(&selected)), S_OK);
    EXPECT_EQ(selected.Get(), b);
    ComPtr<IFamily> family;
    EXPECT_EQ(hits->get_Selected(IID_PPV_ARGS(&family)), E_NOINTERFACE);
    chart->select_Object(nullptr);
    ComPtr<IPersonLink> link;
    ASSERT_EQ(face.As(&link), S_OK);
    // S_FALSE is a success code: a caller that only tests SUCCEEDED would take the null pointer
    // for a person.
    EXPECT_EQ(link->get_Person(&selected), S_FALSE);
    EXPECT_EQ(selected, nullptr);
}

class CChangeSink final : public com::ComObject<IPropertyNotifySink> {
public:
    std::vector<DISPID> changes;
    HRESULT OnChanged(DISPID id) override {
        changes.push_back(id);
        return S_OK;
    }
    HRESULT OnRequestEdit(DISPID) override { return S_OK; }
};

TEST_F(GraphChart, ListenersHearEverySelectionChange) {
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(face.As(&container), S_OK);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(IID_IPropertyNotifySink, &point), S_OK);
    ComPtr<CChangeSink> sink = com::make_object<CChangeSink>();
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(static_cast<IPropertyNotifySink*>(sink.Get()), &cookie), S_OK);
    // No chart has been created here; selecting and telling the listeners work without one.
    chart->select_Object(person(1));
    chart->select_Object(nullptr);
    // One notification for each call, for selecting and for clearing alike. Both carry the same
    // id, so a listener has to ask for the new state itself.
    EXPECT_EQ(sink->changes, (std::vector<DISPID>{kDispidSelected, kDispidSelected}));
    point->Unadvise(cookie);
}

// Records the frames a drawing makes.
class CFrameCanvas final : public testing::CountingCanvas {
public:
    std::vector<CanvasRect> frames;
    // Copies the rectangle, as the pointer need not outlive the call, and passes the call on so
    // that the base class still counts it.
    void DrawFrame(const CanvasRect* rect) override {
        frames.push_back(*rect);
        CountingCanvas::DrawFrame(rect);
    }
};

TEST_F(GraphChart, ThePathLayerMarksTheBoxesBetweenTheSelection) {
    ASSERT_EQ(face->create_Tree(person(7), 0), S_OK);
    // A fresh canvas for each drawing, so the frames are those of one pass over the path layer
    // alone. Drawing succeeds even when there is nothing to mark.
    const auto marked = [&] {
        CFrameCanvas canvas;
        EXPECT_TRUE(chart->draw(&canvas, kDrawPath));
        return canvas.frames;
    };
    EXPECT_TRUE(marked().empty());
    // One selection: its own box. 7 and 1: 7, its parents' family, 3, the grandparents' family and 1.
    chart->select_Object(person(7));
    EXPECT_EQ(marked().size(), 1u);
    chart->select_Object(person(1));
    const std::vector<CanvasRect> frames = marked();
    ASSERT_EQ(frames.size(), 5u);
    // Each frame is the outer rectangle of a path node at its place.
    ULONG count = 0;
    const CPositionRecord* places = nullptr;
    chart->context()->get_Positions(&count, &places);
    // Each frame is looked for among all places, so the test does not depend on the order in which
    // the path is drawn.
    for (const CanvasRect& frame : frames) {
        bool atPlace = false;
        for (ULONG i = 0; i < count; ++i)
            atPlace |=
                frame.x == places[i].x && frame.y == places[i].y && frame.width == places[i].node->width;
        EXPECT_TRUE(atPlace) << frame.x << "," << frame.y;
    }
    // A second object outside the graph draws no path.
    chart->select_Object(person(4));
    EXPECT_TRUE(marked().empty());
}

TEST_F(GraphChart, HitTestsMapTheCallersView) {
    ComPtr<IGraphHitTest> hits;
    ASSERT_EQ(face.As(&hits), S_OK);
    ComPtr<IPerson> found;
    const CanvasRect view{0, 0, 100, 100};
    // No chart yet, an empty view rectangle.
    EXPECT_EQ(hits->hit_Test(POINT{1, 1}, &view, 0, IID_PPV_ARGS(&found)), S_FALSE);
    ASSERT_EQ(face->create_Tree(person(1), 1), S_OK);
    const CanvasRect empty{0, 0, 0, 10};
    // A view without width gives no scale for mapping the point back to chart units, so it is
    // refused as an argument error, like a null view.
    EXPECT_EQ(hits->hit_Test(POINT{1, 1}, &empty, 0, IID_PPV_ARGS(&found)), E_INVALIDARG);
    EXPECT_EQ(hits->hit_Test(POINT{1, 1}, nullptr, 0, IID_PPV_ARGS(&found)), E_INVALIDARG);
    // The row puts the start person first: the view's top-left corner maps to its box.
    EXPECT_EQ(hits->hit_Test(POINT{0, 0}, &view, 0, IID_PPV_ARGS(&found)), S_OK);
    EXPECT_EQ(found.Get(), person(1));
    // The view scaled twice: a point at twice the place hits the same box.
    ULONG count = 0;
    const CPositionRecord* places = nullptr;
    chart->context()->get_Positions(&count, &places);
    const CanvasRect b = chart->context()->get_Bounds();
    // The bounds start at 0, 0, so a chart coordinate p lies at 10 + 2p in this view. The extra 2
    // in the test point is one chart unit inside the box: for a box at 400 the point is 812, and
    // (812 - 10) / 2 = 401.
    const CanvasRect doubled{10, 10, 2 * b.width, 2 * b.height};
    // Starts behind the start person and skips family nodes. The loop has no end check; it relies
    // on the chart of person 1 holding another person node.
    ULONG i = 1;
    while (static_cast<const CGraph2Node*>(places[i].node->node)->kind() != CGraph2Node::Kind::person)
        ++i;
    const CPositionRecord& other = places[i];
    EXPECT_EQ(
        hits->hit_Test(POINT{10 + 2 * other.x + 2, 10 + 2 * other.y + 2}, &doubled, 0, IID_PPV_ARGS(&found)),
        S_OK);
    // Compared as IUnknown, because the node keeps its object without saying whether it is a
    // person or a family.
    EXPECT_EQ(static_cast<IUnknown*>(found.Get()),
              static_cast<const CGraph2Node*>(other.node->node)->object());
    EXPECT_TRUE(chart->hit_Index().is_Built());
}

TEST_F(GraphChart, MetafileHandlesFitTheSquareAndAnEmptyChartHasNone) {
    // A value other than null beforehand shows that the call itself writes the null.
    HANDLE handle = reinterpret_cast<HANDLE>(1);
    EXPECT_EQ(face->get_Handle(&handle, 14), S_OK);
    EXPECT_EQ(handle, nullptr);
    // Layout reads the override while create_Tree runs and copies it into its result, so it can be
    // set back right afterwards without changing this chart.
    fixture::CRowLayouter::bounds = CanvasRect{0, 0, 4000, 2000};
    ASSERT_EQ(face->create_Tree(person(1), 1), S_OK);
    fixture::CRowLayouter::bounds = CanvasRect{0, 0, 0, 0};
    // The longer side becomes 16383 and the other keeps the proportion, rounded down: 2000 * 16383
    // / 4000 = 8191.5 gives 8191, and 1000 * 16383 / 3000 gives 5461. The origin 5, 7 has no
    // influence on the size.
    EXPECT_EQ(handle_Rect(CanvasRect{0, 0, 4000, 2000}).width, 16383);
    EXPECT_EQ(handle_Rect(CanvasRect{0, 0, 4000, 2000}).height, 8191);
    EXPECT_EQ(handle_Rect(CanvasRect{5, 7, 1000, 3000}).width, 5461);
    EXPECT_EQ(handle_Rect(CanvasRect{5, 7, 1000, 3000}).height, 16383);
    ASSERT_EQ(face->get_Handle(&handle, 14), S_OK);
    ASSERT_NE(handle, nullptr);
    ENHMETAHEADER header{};
    ASSERT_NE(GetEnhMetaFileHeader(static_cast<HENHMETAFILE>(handle), sizeof header, &header), 0u);
    const double wide = header.rclBounds.right - header.rclBounds.left;
    const double high = header.rclBounds.bottom - header.rclBounds.top;
    // The header's bounds enclose what was drawn and not the whole chart area, so the ratio of
    // 4000 to 2000 is met only roughly.
    EXPECT_NEAR(wide / high, 2.0, 0.2);
    // The handle belongs to the caller, who has to delete it.
    DeleteEnhMetaFile(static_cast<HENHMETAFILE>(handle));
}

// A file path as a resolved source or sink; an empty path answers E_POINTER as the resolver's do.
class CFileAt final : public com::ComObject<IInputSource, IOutputSink> {
public:
    explicit CFileAt(std::u16string path) : path_(std::move(path)) {}
    HRESULT get_Path(const char16_t** out) override {
        *out = path_.empty() ? nullptr : path_.c_str();
        return path_.empty() ? E_POINTER : S_OK;
    }
    HRESULT get_Text(const char16_t** out) override {
        *out = nullptr;
        return S_FALSE;
    }
    HRESULT get_Stream(IStream**) override { return E_NOTIMPL; }

private:
    std::u16string path_;
};

TEST_F(GraphChart, PersonsFamiliesAndTheEmptyPropertyBag) {
    ComPtr<IPersonManager> persons;
    ComPtr<IFamilyManager> families;
    ComPtr<IPropertyBag> bag;
    ASSERT_EQ(face.As(&persons), S_OK);
    ASSERT_EQ(face.As(&families), S_OK);
    ASSERT_EQ(face.As(&bag), S_OK);
    // COM's identity rule: asking any face of one object for IUnknown has to give the same
    // pointer, and comparing those pointers is how callers tell whether two faces are one object.
    ComPtr<IUnknown> chartIdentity, facesIdentity;
    face.As(&chartIdentity);
    bag.As(&facesIdentity);
    EXPECT_EQ(chartIdentity.Get(), facesIdentity.Get());
    ComPtr<IObjectCollection> list;
    // Before a chart is created there is no list to give, and the call fails instead of handing
    // out an empty one.
    EXPECT_EQ(persons->get_Persons(&list), E_FAIL);
    ASSERT_EQ(face->create_Tree(person(7), 0), S_OK);
    ASSERT_EQ(persons->get_Persons(&list), S_OK);
    ComPtr<IItemCollection> familyList;
    ASSERT_EQ(families->get_Families(&familyList), S_OK);
    // 7, its parents 3 and 6, and 3's parents 1 and 2; the families of 3 and 6 and of 1 and 2.
    std::set<LONG> ids;
    LONG count = 0;
    ASSERT_EQ(list->get_Count(&count), S_OK);
    // The collection counts from 1, so the last valid index equals the count.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IUnknown> item;
        ASSERT_EQ(list->get_Item(i, &item), S_OK);
        ids.insert(fixture::id_Of(item.Get()));
    }
    EXPECT_EQ(ids, (std::set<LONG>{1, 2, 3, 6, 7}));
    ASSERT_EQ(familyList->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
    // The lists keep their items past a new chart.
    ASSERT_EQ(face->create_Tree(nullptr, 0), S_OK);
    ComPtr<IUnknown> item;
    // With five persons, 5 is the last index and 6 is past the end. The item is checked against
    // the earlier numbers and not for a certain one, so the order in the list is left open.
    ASSERT_EQ(list->get_Item(5, &item), S_OK);
    EXPECT_NE(ids.count(fixture::id_Of(item.Get())), 0u);
    EXPECT_EQ(list->get_Item(6, &item), E_FAIL);
    // The chart answers for IPropertyBag, but both methods only report that they are not
    // implemented.
    VARIANT value{};
    EXPECT_EQ(bag->Read(u"Name", &value, nullptr), E_NOTIMPL);
    EXPECT_EQ(bag->Write(u"Name", &value), E_NOTIMPL);
}

TEST_F(GraphChart, SettingsFilesOpenTheirStoreAndEndInFailure) {
    IPersistFilter* filter = chart->settings_Filter();
    const std::u16string path = text::from_Utf8(folder.path("chart.gfg"));
    {
        std::ofstream file(folder.path("chart.gfg"));
        file << "[default]\nFntSize=120\n";
    }
    auto file = com::make_object<CFileAt>(path);
    auto nowhere = com::make_object<CFileAt>(u"");
    // Any id other than CLSID_GraphConfig would do; an interface id is simply at hand.
    const CLSID other = IID_IPersistFilter;
    // The name of a row also picks its input below. "other format" comes with a usable path, so
    // its E_INVALIDARG is due to the format alone, and "no path" shows the sink's own E_POINTER
    // handed through. With path and format both right, loading and saving end in E_FAIL.
    const struct {
        const char* what;
        HRESULT load;
        HRESULT save;
    } rows[] = {{"file", E_FAIL, E_FAIL},
                {"no path", E_POINTER, E_POINTER},
                {"other format", E_INVALIDARG, E_INVALIDARG}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CFileAt* at = std::string(row.what) == "no path" ? nowhere.Get() : file.Get();
        const CLSID& format = std::string(row.what) == "other format" ? other : CLSID_GraphConfig;
        EXPECT_EQ(filter->Load(at, format, nullptr), row.load);
        EXPECT_EQ(filter->Save(at, format, nullptr), row.save);
    }
    // One row each way: the configuration files.
    for (const bool import : {true, false}) {
        // Both directions are held to the same list, so a format added to only one of them fails
        // here.
        ComPtr<IFileFilters> filters;
        ASSERT_EQ(import ? filter->get_ImportFilters(&filters) : filter->get_ExportFilters(&filters), S_OK);
        ComPtr<IFilterInfoList> list;
        ASSERT_EQ(filters->get_Filters(&list), S_OK);
        int rowCount = 0;
        ASSERT_EQ(list->get_Count(&rowCount), S_OK);
        ASSERT_EQ(rowCount, 1);
        ComPtr<IFilterInfo> row;
        ASSERT_EQ(list->get_Item(1, &row), S_OK);
        const char16_t* key = nullptr;
        ASSERT_EQ(row->get_Key(&key), S_OK);
        EXPECT_EQ(std::u16string(key), u"*.gfg");
    }
    // Not a face of the chart.
    ComPtr<IPersistFilter> asked;
    // QueryInterface on the chart refuses the filter's interface; callers get the filter from
    // settings_Filter.
    EXPECT_EQ(face.As(&asked), E_NOINTERFACE);
}

TEST_F(GraphChart, TheLayoutSettingsGiveTheNodeDistance) {
    LONG x = 0, y = 0;
    // Reached as the layouter is: through the settings the chart lays out with.
    struct CAsk final : com::ComObject<ILayouter> {
        LONG* x;
        LONG* y;
        CAsk(LONG* ax, LONG* ay) : x(ax), y(ay) {}
        HRESULT Layout(ILayoutResult** out, IGraphSource* graph, ILayoutSettings* asked) override {
            EXPECT_EQ(asked->get_NodeDistance(x, y), S_OK);
            return com::make_object<fixture::CRowLayouter>()->Layout(out, graph, asked);
        }
    };
    // The factory lambda captures nothing, so it reaches the addresses of x and y through static
    // storage. They have to be set before create_Tree and point at locals, so they are of no use
    // after this test.
    static LONG* targets[2];
    targets[0] = &x;
    targets[1] = &y;
    // The first factory is null, so the chart has to come to the second one.
    chart->set_Layouters(CLayouterFactories{nullptr, [](ILayouter** out) {
                                                *out =
                                                    com::make_object<CAsk>(targets[0], targets[1]).Detach();
                                                return S_OK;
                                            }});
    ASSERT_EQ(face->create_Tree(person(7), 0), S_OK);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 200);
}

TEST_F(GraphChart, TheLayoutSettingsPassOnTheModeAndTheOrientation) {
    // Even composers stack generations vertically, odd ones horizontally; set A upwards or leftwards.
    const struct {
        int layoutMode;
        int composer;
        int setA;
        LONG mode;
        LONG orientation;
    } rows[] = {{0, 0, 1, 0, 0}, {1, 1, 0, 1, 1}, {2, 0, 0, 2, 2}, {4, 1, 1, 4, 3}, {3, 2, 1, 3, 0}};
    // Fetched once before the loop: the settings read the configuration at each call, so later
    // changes show without a new chart.
    ILayoutSettings* settings = chart->layout_Settings();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.layoutMode);
        chart->config().layoutMode = row.layoutMode;
        chart->config().composer = get_Composer(row.composer, row.setA);
        LONG mode = -1, orientation = -1;
        EXPECT_EQ(settings->get_LayoutMode(&mode), S_OK);
        EXPECT_EQ(settings->get_LayoutValue(&orientation), S_OK);
        EXPECT_EQ(mode, row.mode);
        EXPECT_EQ(orientation, row.orientation);
    }
    EXPECT_EQ(settings->get_LayoutMode(nullptr), E_POINTER);
    EXPECT_EQ(settings->get_LayoutValue(nullptr), E_POINTER);
}

TEST(GraphChartDot, KennedyIsPlacedAndRoutedInsideTheBounds) {
    TAV_NEED_TOOLS("dot");
    tavtest::TempFolder folder;
    fixture::LoadedTree tree;
    ASSERT_TRUE(tree.read(fixture::testdata() + "/gedcom/kennedy.ged"));
    ComPtr<IGraphTree2> face;
    ASSERT_EQ(CGraphTree2::create(tree.face.Get(), &face), S_OK);
    auto* chart = static_cast<CGraphTree2*>(face.Get());
    // One chart starts from a person and the other from the tree itself, so both kinds of start
    // object go through the real layout.
    const struct {
        int type;
        IUnknown* start;
    } charts[] = {{2, tree.person(1)->person_Face()}, {6, tree.face.Get()}};
    for (const auto& c : charts) {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(face->create_Tree(c.start, c.type), S_OK);
        const CGraphContext2& context = *chart->context();
        const CanvasRect b = context.get_Bounds();
        ULONG count = 0;
        const CPositionRecord* places = nullptr;
        context.get_Positions(&count, &places);
        ASSERT_EQ(count, context.graph().nodes().size());
        std::set<const void*> seen;
        for (ULONG i = 0; i < count; ++i) {
            // insert reports false for a node seen before. As the counts are equal, a node placed
            // twice would mean that another has no place.
            EXPECT_TRUE(seen.insert(places[i].node->node).second);
            EXPECT_GT(places[i].node->width, 0);
            EXPECT_GE(places[i].x, b.x);
            EXPECT_GE(places[i].y, b.y);
            // The far edges are checked too, so the whole box has to lie within the bounds and not
            // just its corner.
            EXPECT_LE(places[i].x + places[i].node->width, b.x + b.width);
            EXPECT_LE(places[i].y + places[i].node->height, b.y + b.height);
        }
        const CRouteRecord* routes = nullptr;
        context.get_Routes(&count, &routes);
        // One route for each edge; an edge dropped by the layouter would show here.
        ASSERT_EQ(count, context.graph().edges().size());
        for (ULONG i = 0; i < count; ++i)
            for (int p = 0; p < routes[i].count; ++p) {
                EXPECT_GE(routes[i].points[p].x, b.x);
                EXPECT_LE(routes[i].points[p].y, b.y + b.height);
            }
        HANDLE handle = nullptr;
        ASSERT_EQ(face->get_Handle(&handle, 14), S_OK);
        ASSERT_NE(handle, nullptr);
        // Inkscape renders the metafile.
        const std::string emf = folder.path("chart" + std::to_string(c.type) + ".emf");
        // Copying to a name writes the metafile to disk and returns a second handle. Both handles
        // have to be deleted, and deleting the copy's handle leaves the file in place for the
        // renderer.
        HENHMETAFILE copy = CopyEnhMetaFileW(static_cast<HENHMETAFILE>(handle), text::from_Utf8(emf).c_str());
        ASSERT_NE(copy, nullptr);
        DeleteEnhMetaFile(copy);
        DeleteEnhMetaFile(static_cast<HENHMETAFILE>(handle));
        // Without Inkscape only the rendering is left out; the checks above still run for the next
        // chart.
        if (!tavtest::judge_Present("inkscape")) continue;
        const std::string png = emf + ".png";
        EXPECT_EQ(
            tavtest::run_System(
                ("inkscape --export-type=png --export-filename=" + png + " " + emf + " 2>/dev/null").c_str()),
            0);
        // A missing picture counts as size 0 and fails the check, where file_size alone would
        // throw. The lower limit keeps an almost empty file from passing.
        EXPECT_GT(std::filesystem::exists(png) ? std::filesystem::file_size(png) : 0, 1000u);
    }
}

TEST(GraphChartDot, KennedysGenerationsGrowInTheConfiguredDirection) {
    TAV_NEED_TOOLS("dot");
    fixture::LoadedTree tree;
    ASSERT_TRUE(tree.read(fixture::testdata() + "/gedcom/kennedy.ged"));
    ComPtr<IGraphTree2> face;
    ASSERT_EQ(CGraphTree2::create(tree.face.Get(), &face), S_OK);
    auto* chart = static_cast<CGraphTree2*>(face.Get());
    // The composer of each orientation, and the direction in which every edge's head lies from its tail.
    const struct {
        int composer;
        int setA;
        LONG orientation;
        int dx, dy;
    } rows[] = {{0, 1, 0, 0, -1}, {1, 0, 1, 1, 0}, {0, 0, 2, 0, 1}, {1, 1, 3, -1, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.orientation);
        // Set before create_Tree, since the layouter asks for the orientation while the chart is
        // being built.
        chart->config().composer = get_Composer(row.composer, row.setA);
        LONG orientation = -1;
        chart->layout_Settings()->get_LayoutValue(&orientation);
        ASSERT_EQ(orientation, row.orientation);
        ASSERT_EQ(face->create_Tree(tree.person(1)->person_Face(), 2), S_OK);
        const CGraphContext2& context = *chart->context();
        ULONG count = 0;
        const CPositionRecord* places = nullptr;
        context.get_Positions(&count, &places);
        std::map<const void*, POINT> centres;
        for (ULONG i = 0; i < count; ++i)
            centres[places[i].node->node] =
                POINT{places[i].x + places[i].node->width / 2, places[i].y + places[i].node->height / 2};
        const CRouteRecord* routes = nullptr;
        context.get_Routes(&count, &routes);
        // Guards the loop below, which would pass without checking anything if there were no
        // routes.
        ASSERT_GT(count, 10u);
        for (ULONG i = 0; i < count; ++i) {
            // at throws for an edge whose end has no place, where operator[] would quietly add a
            // centre at 0, 0.
            const POINT from = centres.at(routes[i].edge->from);
            const POINT to = centres.at(routes[i].edge->to);
            // One rank further along the generations; dot keeps ranks straight across.
            if (row.dy) {
                // The product is positive when the head lies on the expected side. For dy = -1, a
                // tail at y = 500 and a head at 300 give -200 * -1 = 200.
                EXPECT_GT((to.y - from.y) * row.dy, 0) << i;
            }
            if (row.dx) {
                EXPECT_GT((to.x - from.x) * row.dx, 0) << i;
            }
        }
    }
}

// Kennedy's charts written as DOT and laid out by Graphviz as "plain" text into the folder that
// TAV_PLAIN_SEEDS names: the seeds of the plain reader's fuzz target (a CTest fixture sets the variable).
TEST(GraphChartDot, KennedysLayoutsSeedThePlainReader) {
    const char* seeds = std::getenv("TAV_PLAIN_SEEDS");
    // An unset and an empty variable both skip the test, so an ordinary run writes no files
    // outside its own folders.
    if (!seeds || !*seeds) GTEST_SKIP() << "no seed folder asked for";
    TAV_NEED_TOOLS("dot");
    std::filesystem::create_directories(seeds);
    fixture::LoadedTree tree;
    ASSERT_TRUE(tree.read(fixture::testdata() + "/gedcom/kennedy.ged"));
    ComPtr<IGraphTree2> face;
    ASSERT_EQ(CGraphTree2::create(tree.face.Get(), &face), S_OK);
    auto* chart = static_cast<CGraphTree2*>(face.Get());
    const struct {
        int type;
        IUnknown* start;
    } charts[] = {
        {0, tree.person(1)->person_Face()}, {2, tree.person(1)->person_Face()}, {6, tree.face.Get()}};
    for (const auto& c : charts) {
        SCOPED_TRACE(c.type);
        // The context is taken straight from make_Context and serves as the graph source for the
        // DOT writer, so the chart itself keeps no context from it.
        const auto context = chart->make_Context(c.start, c.type);
        const std::string base = std::string(seeds) + "/kennedy-" + std::to_string(c.type);
        ASSERT_EQ(write_GraphDot(context.get(), text::from_Utf8(base + ".dot").c_str()), S_OK);
        const tavtest::ToolResult laid =
            tavtest::run_Tool({"dot", "-Tplain", "-o", base + ".plain", base + ".dot"});
        EXPECT_EQ(laid.status, 0) << laid.err;
        // Only the plain files are to stay in the seed folder. dot has finished by now and no
        // longer needs its input.
        std::filesystem::remove(base + ".dot");
        EXPECT_GT(std::filesystem::file_size(base + ".plain"), 100u);
    }
}

TEST(GraphChartDot, WithoutGraphvizTheBuildFails) {
    tavtest::TestRegistry registry;
    fixture::LoadedTree tree;
    ASSERT_TRUE(tree.read(fixture::testdata() + "/gedcom/kennedy.ged"));
    ComPtr<IGraphTree2> face;
    ASSERT_EQ(CGraphTree2::create(tree.face.Get(), &face), S_OK);
    const char* path = std::getenv("PATH");
    // Copied into a string, since setenv may invalidate the pointer that getenv returned.
    const std::string saved = path ? path : "";
    setenv("PATH", "/nonexistent", 1);
    const HRESULT built = face->create_Tree(tree.person(1)->person_Face(), 1);
    // Restored before the first check, so the tests that follow find their tools again whatever
    // the checks below say.
    setenv("PATH", saved.c_str(), 1);
    // Any failure code will do; what counts is that the failed build leaves no context and
    // therefore no metafile.
    EXPECT_TRUE(FAILED(built));
    EXPECT_EQ(static_cast<CGraphTree2*>(face.Get())->context(), nullptr);
    HANDLE handle = reinterpret_cast<HANDLE>(1);
    EXPECT_EQ(face->get_Handle(&handle, 14), S_OK);
    EXPECT_EQ(handle, nullptr);
}

}  // namespace
}  // namespace TavGraph
