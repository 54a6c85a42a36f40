// A chart in the frame of the box designer library's plain designer, made through an application context
// beside the built libraries as the programs make it.
#include <gtest/gtest.h>

#include <string>

#include "TavCore/charts/chart/CGraphObject.h"
#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/charts/tests/ChartFixture.h"
#include "TavCore/charts/tests/CountingCanvas.h"
#include "appcontext/CAppContext.h"
#include "model/IBoxDesign.h"
#include "model/IGraphObject.h"
#include "platform/win/module.h"

namespace TavGraph {
namespace {

// Ann (1) and Bert (2) have Carl (3).
constexpr const char* kFamily = R"(0 HEAD
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Ann /B/
1 SEX F
1 FAMS @F1@
0 @I2@ INDI
1 NAME Bert /B/
1 SEX M
1 FAMS @F1@
0 @I3@ INDI
1 NAME Carl /B/
1 SEX M
1 FAMC @F1@
0 @F1@ FAM
1 HUSB @I2@
1 WIFE @I1@
1 CHIL @I3@
0 TRLR
)";

// An application context beside the build's libraries, made once: like a program's, it keeps the libraries
// it loaded until the process ends.
CAppContext& context_BesideLibraries() {
    static const HMODULE kAnchor =
        win::load_Library(text::from_Utf8(TAV_BINARY_DIR "/bin/general.so"), 0, nullptr);
    static CAppContext context;
    static const bool kPlaced = [] {
        context.set_Module(kAnchor);
        return kAnchor != nullptr;
    }();
    EXPECT_TRUE(kPlaced);
    return context;
}

TEST(ChartDesigner, ThePlainDesignerFramesTheChart) {
    CAppContext& context = context_BesideLibraries();
    ComPtr<IUnknown> made;
    ASSERT_EQ(context.create_DesignerManager(&made), S_OK);
    ComPtr<IDesignerManager> manager;
    ASSERT_EQ(made->QueryInterface(IID_PPV_ARGS(&manager)), S_OK);
    ComPtr<IDesigner> plain;
    ASSERT_EQ(manager->find_Designer(&plain, &CLSID_PlainDesigner), S_OK);

    tavtest::TempFolder folder;
    fixture::LoadedTree loaded;
    ASSERT_TRUE(loaded.read_Text(folder, kFamily));
    ComPtr<IGraphTree> face;
    ASSERT_EQ(CGraphTree::create(loaded.face.Get(), &face), S_OK);
    auto* chart = static_cast<CGraphTree*>(face.Get());
    chart->config().fontFace = u"DejaVu Sans";
    ASSERT_EQ(face->create_Chart(loaded.person(1)->person_Face(), kDescendantChart), S_OK);
    ASSERT_EQ(chart->set_Scale(1, 1), S_OK);
    CanvasRect inner{};
    ASSERT_EQ(chart->get_Extent(&inner), S_OK);

    ASSERT_EQ(face->set_Designer(plain.Get()), S_OK);
    ASSERT_TRUE(chart->has_Frame());
    // The plain designer's pane holds the chart with a border of 3 percent of the chart's height around it,
    // at the origin.
    const LONG border = static_cast<LONG>((3LL * inner.height + 50) / 100);
    CanvasRect frame{};
    ASSERT_EQ(chart->get_Extent(&frame), S_OK);
    EXPECT_EQ(frame.x, 0);
    EXPECT_EQ(frame.y, 0);
    EXPECT_EQ(frame.width, inner.width + 2 * border);
    EXPECT_EQ(frame.height, inner.height + 2 * border);
    EXPECT_EQ(chart->root()->bounds().x, border);
    // The chart's drawable is the design holder the pane finds.
    ComPtr<IDesignHolder> holder;
    ASSERT_EQ(chart->query_Object(IID_PPV_ARGS(&holder)), S_OK);
    ComPtr<IClassInfo> info;
    ASSERT_EQ(holder->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
    EXPECT_EQ(*info->get_ClassId(), CLSID_GraphObject);

    // Scaled and drawn through the pane.
    ASSERT_EQ(chart->set_Scale(1, 2), S_OK);
    SIZE drawn{};
    ASSERT_EQ(chart->get_ScaledSize(&drawn), S_OK);
    EXPECT_NEAR(drawn.cx, frame.width / 2, 1);
    EXPECT_NEAR(drawn.cy, frame.height / 2, 1);
    testing::CountingCanvas canvas;
    EXPECT_EQ(face->draw(&canvas, nullptr), S_OK);
    EXPECT_FALSE(canvas.texts.empty());
    ComPtr<IGraphObject> person;
    const CanvasRect& box = chart->root()->partial_Trees()[0]->box->drawn_Rect();
    EXPECT_EQ(face->hit_Test(POINT{box.x + box.width / 2, box.y + box.height / 2}, nullptr, kHitExact,
                             IID_PPV_ARGS(&person)),
              S_OK);
    EXPECT_TRUE(person);
}

}  // namespace
}  // namespace TavGraph
