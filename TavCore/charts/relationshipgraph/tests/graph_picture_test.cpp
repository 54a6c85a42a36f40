// The second chart's layered picture: which layer renders anew for which change, events held back while
// frozen, an empty chart, and the image reader that renders the picture fitted into a box.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Pixelon/readers/IImageReader.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/charts/relationshipgraph/CGraphLayersPicture.h"
#include "TavCore/charts/relationshipgraph/CGraphTree2.h"
#include "TavCore/charts/relationshipgraph/CGraphTree2Picture.h"
#include "TavCore/charts/relationshipgraph/tests/Graph2Fixture.h"
#include "platform/com/connection.h"
#include "platform/log/tests/capture.h"

namespace TavGraph {
namespace {

using com::ComPtr;

// Keeps every id in order of arrival, so a test can compare both the number and the order of
// notifications with one vector.
class CChangeSink final : public com::ComObject<IPropertyNotifySink> {
public:
    std::vector<DISPID> changes;
    HRESULT OnChanged(DISPID id) override {
        changes.push_back(id);
        return S_OK;
    }
    // S_OK lets a requested change go ahead; S_FALSE would forbid it.
    HRESULT OnRequestEdit(DISPID) override { return S_OK; }
};

// The cast is not checked at run time, so pass only a layer taken from a CGraphLayersPicture. The
// reference owns nothing and is good only while that picture lives.
const CGraphTree2PictureBase& layer(IResettablePicture* picture) {
    return *static_cast<CGraphTree2PictureBase*>(picture);
}

// Sets up a chart over seven persons: 1 and 2 have 3 and 4, and 3 and 6 have 7. No chart is built
// yet, so each test picks its own start person or begins with an empty chart.
class GraphPicture : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(tree.read_Text(folder, fixture::gedcom_Of(7, {{1, 2, {3, 4}}, {3, 6, {7}}})));
        ASSERT_EQ(CGraphTree2::create(tree.face.Get(), &face), S_OK);
        // A borrowed pointer for calls that IGraphTree2 does not offer; the reference in face
        // keeps the object alive.
        chart = static_cast<CGraphTree2*>(face.Get());
        // Must come before the first create_Tree, so that the fixture's layouters place every
        // chart of these tests.
        chart->set_Layouters(fixture::row_Layouters());
        graphics_Logger()->get_Log4cxx()->addAppender(appender);
    }
    // Detaches this test's appender from the logger, or it would go on collecting messages of
    // later tests.
    void TearDown() override { graphics_Logger()->get_Log4cxx()->removeAppender(appender); }
    IPerson* person(LONG id) { return tree.person(id)->person_Face(); }
    // Counts whole-message matches since SetUp. The events are never cleared, so the counts in a
    // test add up.
    int logged(const std::string& message) {
        const auto events = appender->events();
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [&](const tavtest::Event& e) { return e.message == message; }));
    }
    // Advises a sink on the picture's connection point.
    DWORD advise(IUnknown* picture, CChangeSink* sink) {
        ComPtr<IConnectionPointContainer> container;
        // EXPECT is used here because the ASSERT macros return without a value and do not compile
        // in a function that returns one.
        EXPECT_EQ(picture->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
        ComPtr<IConnectionPoint> point;
        EXPECT_EQ(container->FindConnectionPoint(IID_IPropertyNotifySink, &point), S_OK);
        DWORD cookie = 0;
        EXPECT_EQ(point->Advise(static_cast<IPropertyNotifySink*>(sink), &cookie), S_OK);
        return cookie;
    }

    tavtest::TempFolder folder;
    fixture::LoadedTree tree;
    // Members are destroyed in reverse order, so the chart's reference goes before the tree it was
    // created from, and the temporary folder goes last.
    ComPtr<IGraphTree2> face;
    CGraphTree2* chart = nullptr;
    std::shared_ptr<tavtest::CapturingAppender> appender = std::make_shared<tavtest::CapturingAppender>();
};

TEST_F(GraphPicture, EachLayerRendersForTheChangesThatConcernIt) {
    // The chart is built before the picture, so each layer has something to render when it is
    // made; on an empty chart the counters would start at 0.
    ASSERT_EQ(face->create_Tree(person(7), 0), S_OK);
    ComPtr<IPicture> picture;
    ASSERT_EQ(CGraphLayersPicture::create(*chart, &picture), S_OK);
    auto* layers = static_cast<CGraphLayersPicture*>(static_cast<IResettablePicture*>(picture.Get()));
    const CGraphTree2PictureBase& chartLayer = layer(layers->chart_Layer());
    const CGraphTree2PictureBase& pathLayer = layer(layers->path_Layer());
    EXPECT_EQ(chartLayer.draw_Flags(), kDrawChart);
    EXPECT_EQ(pathLayer.draw_Flags(), kDrawPath);
    // Each rendered once when it was made and holds a metafile of the chart's proportions.
    EXPECT_EQ(chartLayer.renderings(), 1);
    EXPECT_EQ(pathLayer.renderings(), 1);
    ASSERT_NE(chartLayer.GetPicture(), nullptr);
    LONG width = 0, height = 0, chartWidth = 0, chartHeight = 0;
    picture->get_Width(&width);
    picture->get_Height(&height);
    face->get_Size(&chartWidth, &chartHeight);
    // The shadows' margin makes the metafile a little higher than the chart.
    const double aspect = static_cast<double>(chartWidth) / chartHeight;
    // The tolerance is a tenth of the aspect itself: for an aspect of 2, anything from 1.8 to 2.2
    // passes.
    EXPECT_NEAR(static_cast<double>(width) / height, aspect, aspect / 10);

    // The steps run in order on the same chart, so each starts from the state the one before left.
    // The expected numbers are renderings added by that step alone. The lambdas capture nothing,
    // as they must convert to plain function pointers, and so get the fixture as an argument.
    const struct {
        const char* change;
        void (*apply)(GraphPicture&);
        int chartRenders, pathRenders;
    } steps[] = {
        {"a new picture", [](GraphPicture& t) { t.chart->announce_Change(DISPID_PICTURE); }, 1, 1},
        {"a selection", [](GraphPicture& t) { t.chart->select_Object(t.person(7)); }, 0, 1},
        {"a second selection", [](GraphPicture& t) { t.chart->select_Object(t.person(1)); }, 0, 1},
        {"another property", [](GraphPicture& t) { t.chart->announce_Change(DISPID_CAPTION); }, 0, 0},
        {"a new chart", [](GraphPicture& t) { t.face->create_Tree(t.person(1), 1); }, 1, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        const int chartBefore = chartLayer.renderings(), pathBefore = pathLayer.renderings();
        step.apply(*this);
        EXPECT_EQ(chartLayer.renderings() - chartBefore, step.chartRenders);
        EXPECT_EQ(pathLayer.renderings() - pathBefore, step.pathRenders);
    }
    // The picture answers IOleControl and the connection points; nothing else.
    ComPtr<IOleControl> control;
    EXPECT_EQ(picture.As(&control), S_OK);
    ComPtr<IGraphTree2> other;
    EXPECT_EQ(picture.As(&other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

TEST_F(GraphPicture, FrozenEventsWaitAndComeAsOneNewPicture) {
    ASSERT_EQ(face->create_Tree(person(7), 0), S_OK);
    ComPtr<IUnknown> picture;
    ASSERT_EQ(face->get_Picture(&picture), S_OK);
    ComPtr<CChangeSink> window = com::make_object<CChangeSink>();
    advise(picture.Get(), window.Get());
    ComPtr<IOleControl> control;
    ASSERT_EQ(picture.As(&control), S_OK);
    EXPECT_EQ(control->GetControlInfo(nullptr), E_NOTIMPL);
    EXPECT_EQ(control->OnMnemonic(nullptr), E_NOTIMPL);
    EXPECT_EQ(control->OnAmbientPropertyChange(0), E_NOTIMPL);

    EXPECT_EQ(control->FreezeEvents(TRUE), S_OK);
    // Two different events are held back here, a selection and a new picture, yet thawing reports
    // DISPID_PICTURE alone.
    chart->select_Object(person(7));
    chart->announce_Change(DISPID_PICTURE);
    EXPECT_TRUE(window->changes.empty());
    // Freezing again keeps them pending.
    EXPECT_EQ(control->FreezeEvents(TRUE), S_OK);
    EXPECT_TRUE(window->changes.empty());
    // One FALSE ends both calls with TRUE, so freezing is a switch and not a nested count.
    EXPECT_EQ(control->FreezeEvents(FALSE), S_OK);
    EXPECT_EQ(window->changes, std::vector<DISPID>{DISPID_PICTURE});
    // Thawed, a selection reaches the window through both layers.
    window->changes.clear();
    chart->select_Object(person(1));
    // Both layers pass the selection on, though only the path layer renders anew for it; hence the
    // same id twice.
    EXPECT_EQ(window->changes, (std::vector<DISPID>{kDispidSelected, kDispidSelected}));
    window->changes.clear();
    ComPtr<IPicture> face2;
    ASSERT_EQ(picture.As(&face2), S_OK);
    EXPECT_EQ(face2->PictureChanged(), S_OK);
    EXPECT_EQ(window->changes, std::vector<DISPID>{DISPID_PICTURE});
}

TEST_F(GraphPicture, AnEmptyChartLeavesTheLayersWithoutAMetafile) {
    ComPtr<IPicture> picture;
    ASSERT_EQ(CGraphLayersPicture::create(*chart, &picture), S_OK);
    auto* layers = static_cast<CGraphLayersPicture*>(static_cast<IResettablePicture*>(picture.Get()));
    // Starting from -1 shows that a width of 0 was really written by the call.
    const auto width_Of = [](IResettablePicture* layer) {
        LONG width = -1;
        EXPECT_EQ(layer->get_Width(&width), S_OK);
        return width;
    };
    EXPECT_EQ(width_Of(layers->chart_Layer()), 0);
    EXPECT_EQ(width_Of(layers->path_Layer()), 0);
    EXPECT_EQ(layer(layers->chart_Layer()).renderings(), 0);
    // One message for each layer that found nothing to render.
    EXPECT_EQ(logged("The handle is NULL."), 2);
    // A chart built later fills them; a null start afterwards keeps what they hold.
    ASSERT_EQ(face->create_Tree(person(7), 0), S_OK);
    const LONG width = width_Of(layers->chart_Layer());
    EXPECT_GT(width, 0);
    EXPECT_EQ(width_Of(layers->path_Layer()), width);
    ASSERT_EQ(face->create_Tree(nullptr, 0), S_OK);
    EXPECT_EQ(width_Of(layers->chart_Layer()), width);
    // The one rendering is that of the chart for person 7; the null start added none.
    EXPECT_EQ(layer(layers->chart_Layer()).renderings(), 1);
    // Two messages from creation and two from the null start; the successful build between them
    // logged none.
    EXPECT_EQ(logged("The handle is NULL."), 4);
}

TEST_F(GraphPicture, TheReaderRendersThePictureFittedIntoTheBox) {
    // A chart twice as wide as high.
    fixture::CRowLayouter::bounds = CanvasRect{0, 0, 4000, 2000};
    const HRESULT built = face->create_Tree(person(1), 1);
    // The bounds are static and shared by all tests, so they are reset before the result is
    // asserted: a failed ASSERT returns at once and would leave them set.
    fixture::CRowLayouter::bounds = CanvasRect{0, 0, 0, 0};
    ASSERT_EQ(built, S_OK);
    // The smaller scale wins, and a side of 0 sets no limit. For 1000 by 100 the scales are
    // 1000/4000 = 0.25 and 100/2000 = 0.05, so the picture is 200 by 100. For 300 by 0 only 0.075
    // counts, which gives 300 by 150.
    const struct {
        LONG width, height;
        int expectWidth, expectHeight;
    } boxes[] = {{800, 800, 800, 400}, {0, 100, 200, 100}, {300, 0, 300, 150}, {1000, 100, 200, 100}};
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.width);
        ComPtr<IUnknown> reading;
        ASSERT_EQ(face->get_Reader(&reading, box.width, box.height), S_OK);
        ComPtr<IImageReader> reader;
        ASSERT_EQ(reading.As(&reader), S_OK);
        int width = 0, height = 0;
        ASSERT_EQ(reader->get_Size(&width, &height), S_OK);
        // The shadows' margin may widen the metafile by a unit or two.
        EXPECT_NEAR(width, box.expectWidth, box.expectWidth / 50 + 2);
        EXPECT_NEAR(height, box.expectHeight, box.expectHeight / 50 + 2);
        // Every row comes once, then none; the boxes' black lines lie on white.
        std::vector<BYTE> pixels(static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height));
        // The reader writes through these pointers into pixels, four bytes a pixel with no gap
        // between rows.
        std::vector<BYTE*> rows;
        for (int y = 0; y < height; ++y)
            rows.push_back(pixels.data() + static_cast<std::size_t>(y) * width * 4);
        unsigned done = 0, total = 0;
        // Asks for 7 rows at a time and moves on by the number delivered. At a height of 400, 57
        // calls bring 399 rows and the next brings the last one. Stopping at done == 0 keeps a
        // reader that delivers nothing from looping forever.
        while (total < static_cast<unsigned>(height) &&
               SUCCEEDED(reader->read_Rows(rows.data() + total, 7, &done)) && done)
            total += done;
        EXPECT_EQ(total, static_cast<unsigned>(height));
        // The end is reported as success with no rows, not as an error.
        EXPECT_EQ(reader->read_Rows(rows.data(), 1, &done), S_OK);
        EXPECT_EQ(done, 0u);
        std::size_t white = 0, dark = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            const int sum = pixels[i] + pixels[i + 1] + pixels[i + 2];
            // White needs all three colour bytes at 255, and dark means an average below 128;
            // greys between count as neither. The fourth byte is ignored.
            white += sum == 3 * 255;
            dark += sum < 3 * 128;
        }
        // A pixel takes four bytes, so an eighth of the byte count is half the pixels: more than
        // half must be white.
        EXPECT_GT(white, pixels.size() / 8);
        EXPECT_GT(dark, 0u);
    }
    // A tall box needs several bands of 12 MB: each band shows its own rows, so the boxes along the chart's
    // top edge leave every row below them white.
    {
        ComPtr<IUnknown> reading;
        // About 4000 by 2000 pixels at four bytes come to some 32 MB, well over one band.
        ASSERT_EQ(face->get_Reader(&reading, 0, 2000), S_OK);
        ComPtr<IImageReader> reader;
        ASSERT_EQ(reading.As(&reader), S_OK);
        int width = 0, height = 0;
        ASSERT_EQ(reader->get_Size(&width, &height), S_OK);
        ASSERT_EQ(height, 2000);
        std::vector<BYTE> row(static_cast<std::size_t>(width) * 4);
        BYTE* rows[] = {row.data()};
        // Ends as the lowest row with a dark pixel. A band that repeated the chart's top would
        // push it far down the picture.
        int lastDark = -1;
        unsigned done = 0;
        for (int y = 0; y < height; ++y) {
            ASSERT_EQ(reader->read_Rows(rows, 1, &done), S_OK);
            ASSERT_EQ(done, 1u);
            for (std::size_t i = 0; i < row.size(); i += 4)
                if (row[i] + row[i + 1] + row[i + 2] < 3 * 128) lastDark = y;
        }
        // The height of the tallest box, in chart units.
        const LONG boxes = chart->context()->graph().nodes().empty() ? 0 : [&] {
            ULONG count = 0;
            const CPositionRecord* places = nullptr;
            chart->context()->get_Positions(&count, &places);
            LONG tallest = 0;
            for (ULONG i = 0; i < count; ++i)
                tallest = std::max(tallest, places[i].node->height);
            return tallest;
        }();
        EXPECT_GT(lastDark, 0);
        // The chart is 2000 units high and the picture 2000 rows, so a unit is about a row and the
        // two compare directly; 100 rows are left as slack.
        EXPECT_LT(lastDark, boxes + 100);
    }
    // Without a chart the picture cannot be read.
    ASSERT_EQ(face->create_Tree(nullptr, 0), S_OK);
    // A second chart on which create_Tree was never called.
    ComPtr<IGraphTree2> empty;
    ASSERT_EQ(CGraphTree2::create(tree.face.Get(), &empty), S_OK);
    ComPtr<IUnknown> reading;
    EXPECT_TRUE(FAILED(empty->get_Reader(&reading, 800, 800)));
    EXPECT_EQ(reading, nullptr);
}

}  // namespace
}  // namespace TavGraph
