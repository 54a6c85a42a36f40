// The chart in a designer's frame: a test designer puts the chart's drawable into a test pane that keeps a
// border around it, hands scale, offset, moves, drawing and hit tests on to the drawable as a box design's
// pane does, and records every call the chart makes into it.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "TavCommon/settings/Properties.h"
#include "TavCore/charts/chart/CGraphObject.h"
#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/charts/tests/ChartFixture.h"
#include "TavCore/charts/tests/CountingCanvas.h"
#include "model/IBoxDesign.h"
#include "model/IGraphConfig.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "platform/com/ComObject.h"

namespace TavGraph {
namespace {

// Adam (1) and Eve (2) have Cain (3) and Abel (4).
constexpr const char* kFamily = R"(0 HEAD
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Adam /A/
1 SEX M
1 FAMS @F1@
0 @I2@ INDI
1 NAME Eve /A/
1 SEX F
1 FAMS @F1@
0 @I3@ INDI
1 NAME Cain /A/
1 SEX M
1 FAMC @F1@
0 @I4@ INDI
1 NAME Abel /A/
1 SEX M
1 FAMC @F1@
0 @F1@ FAM
1 HUSB @I1@
1 WIFE @I2@
1 CHIL @I3@
1 CHIL @I4@
0 TRLR
)";

constexpr LONG kBorder = 7;

// A rectangle as a comparable, printable value.
std::tuple<LONG, LONG, LONG, LONG> rect(const CanvasRect& r) {
    return {r.x, r.y, r.width, r.height};
}
constexpr GUID kOtherDesigner = com::make_guid("5B1C5E2A-8D57-4C61-9E0B-2F6B5C4E1A01");

class TestBackground final : public com::ComObject<IBackground> {
public:
    explicit TestBackground(bool empty) : empty_(empty) {}
    bool set_Owner(IGeometry* owner) override { return owner != nullptr; }
    bool is_Empty() override { return empty_; }

private:
    bool empty_;
};

// A pane of one object with a border: its extent is the object's grown by the border on each side; scale,
// offset and moves go on to the object, as drawing and hit tests do.
class TestPane final : public com::ComObject<IPane, IDrawable, IGeometry, IConfigurable, IGraphHitTest> {
public:
    TestPane(IUnknown* content, bool geometry) : content_(content), hasGeometry_(geometry) {}

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!hasGeometry_ && iid == IID_IGeometry) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return ComObject::QueryInterface(iid, out);
    }

    std::vector<std::string> calls;
    // The pane's drawn rectangle and the clip when it was drawn.
    std::vector<CanvasRect> drawnAt, clips;
    std::vector<IProperties*> stores;
    std::vector<CanvasRect> views;
    ComPtr<IBackground> background;
    // The content draws itself on drawing.
    bool drawContent = true;

    IUnknown* content() const { return content_.Get(); }
    void clear() { calls.clear(); }

    // IPane
    bool set_Layout(ILayout*) override { return false; }
    bool set_Background(IBackground* b) override {
        background = b;
        return true;
    }
    bool check_Pane() override { return true; }
    IBackground* get_Background() override {
        calls.push_back("get_Background");
        if (background) background->AddRef();
        return background.Get();
    }
    int get_Count() override { return 1; }
    IDrawable* find_ByClass(const GUID*) override { return nullptr; }
    IDrawable* get_Object(int index) override {
        ComPtr<IDrawable> object = face<IDrawable>();
        return index == 0 ? object.Detach() : nullptr;
    }
    IUnknown* find_Content() override {
        ComPtr<IDesignHolder> holder = face<IDesignHolder>();
        return holder.Detach();
    }
    bool insert_Object(IUnknown*, IUnknown*) override { return false; }
    bool add_Object(IUnknown*, int) override { return false; }
    bool remove_Object(IUnknown*) override { return false; }
    bool move_Object(IUnknown*, int) override { return false; }
    HRESULT validate_Object(LONG*, IUnknown*, IUnknown*) override { return S_OK; }

    // IDrawable
    HRESULT get_Parent(IUnknown** out) override { return none(out); }
    HRESULT get_Root(IFamilyTree** out) override { return none(out); }
    HRESULT get_Members(IUnknown** out) override { return none(out); }
    bool draw_Into(ICanvasDevice* device, const CanvasRect* clip) override {
        calls.push_back("draw");
        CanvasRect drawn{};
        get_Bounds(&drawn);
        drawnAt.push_back(drawn);
        clips.push_back(*clip);
        ComPtr<IDrawable> object = face<IDrawable>();
        return !drawContent || (object && object->draw_Into(device, clip));
    }
    HRESULT get_ClassText(const char16_t** text) override {
        *text = u"Test pane";
        return S_OK;
    }

    // IGeometry
    bool is_Valid() override { return true; }
    HRESULT get_Extent(CanvasRect* rect) override {
        CanvasRect inner{};
        const HRESULT hr = geometry()->get_Extent(&inner);
        *rect = CanvasRect{inner.x - kBorder, inner.y - kBorder, inner.width + 2 * kBorder,
                           inner.height + 2 * kBorder};
        return hr;
    }
    HRESULT lay_Out(LONG unit) override {
        calls.push_back("lay_Out " + std::to_string(unit));
        geometry()->lay_Out(unit);
        return S_OK;
    }
    HRESULT move_To(POINT point) override {
        calls.push_back("move_To " + std::to_string(point.x) + " " + std::to_string(point.y));
        return geometry()->move_To(POINT{point.x + kBorder, point.y + kBorder});
    }
    HRESULT get_Bounds(CanvasRect* rect) override {
        CanvasRect r{};
        get_Extent(&r);
        *rect = CanvasRect{r.x * numerator_ / denominator_ + offset_.x,
                           r.y * numerator_ / denominator_ + offset_.y, r.width * numerator_ / denominator_,
                           r.height * numerator_ / denominator_};
        return S_OK;
    }
    HRESULT set_Scale(int numerator, int denominator) override {
        calls.push_back("set_Scale " + std::to_string(numerator) + " " + std::to_string(denominator));
        numerator_ = numerator;
        denominator_ = denominator;
        return geometry()->set_Scale(numerator, denominator);
    }
    HRESULT set_Zoom(int x, int y) override {
        calls.push_back("set_Zoom " + std::to_string(x) + " " + std::to_string(y));
        offset_ = POINT{x, y};
        return geometry()->set_Zoom(x, y);
    }

    // IConfigurable
    bool load_Settings(IProperties* store) override {
        calls.push_back("load_Settings");
        stores.push_back(store);
        return true;
    }
    bool save_Settings(IProperties* store) override {
        calls.push_back("save_Settings");
        stores.push_back(store);
        return true;
    }
    bool Configure(HWND, IUnknown*, LONG_PTR) override { return false; }

    // IGraphHitTest
    HRESULT hit_Test(POINT point, const CanvasRect* view, int flags, REFIID iid, void** out) override {
        calls.push_back("hit_Test");
        views.push_back(view ? *view : CanvasRect{});
        ComPtr<IGraphHitTest> test = face<IGraphHitTest>();
        return test ? test->hit_Test(point, view, flags, iid, out) : E_FAIL;
    }
    HRESULT get_Selected(REFIID iid, void** out) override { return QueryInterface(iid, out); }

private:
    template <class T>
    static HRESULT none(T** out) {
        *out = nullptr;
        return E_NOTIMPL;
    }
    template <class Face>
    ComPtr<Face> face() const {
        ComPtr<Face> f;
        content_->QueryInterface(IID_PPV_ARGS(&f));
        return f;
    }
    ComPtr<IGeometry> geometry() const { return face<IGeometry>(); }

    ComPtr<IUnknown> content_;
    bool hasGeometry_;
    int numerator_ = 1;
    int denominator_ = 1;
    POINT offset_{0, 0};
};

// Makes a test pane around its target, with or without a geometry; remembers the panes it made.
class TestDesigner final : public com::ComObject<IDesigner> {
public:
    explicit TestDesigner(GUID id = kOtherDesigner, bool geometry = true) : id_(id), geometry_(geometry) {}

    const char16_t* get_Name() override { return u"Test designer"; }
    const GUID* get_ClassID() override { return &id_; }
    HRESULT create_Design(IDrawable** out, IUnknown* target) override {
        if (!out || !target) return E_INVALIDARG;
        auto pane = com::make_object<TestPane>(target, geometry_);
        panes.push_back(pane);
        return pane->QueryInterface(IID_PPV_ARGS(out));
    }

    std::vector<ComPtr<TestPane>> panes;

private:
    GUID id_;
    bool geometry_;
};

class ChartFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(loaded_.read_Text(folder_, kFamily));
        ASSERT_EQ(CGraphTree::create(loaded_.face.Get(), &face_), S_OK);
        chart_ = static_cast<CGraphTree*>(face_.Get());
        chart_->config().fontFace = u"DejaVu Sans";
        ASSERT_EQ(face_->create_Chart(loaded_.person(1)->person_Face(), kDescendantChart), S_OK);
        ASSERT_EQ(chart_->set_Scale(1, 1), S_OK);
        ASSERT_EQ(chart_->get_Extent(&chartRect_), S_OK);
    }

    // The chart in a new test designer's pane.
    TestPane& frame() {
        designer_ = com::make_object<TestDesigner>();
        EXPECT_EQ(face_->set_Designer(static_cast<IDesigner*>(designer_.Get())), S_OK);
        EXPECT_EQ(designer_->panes.size(), 1u);
        return *designer_->panes.back();
    }
    CGraphNode* start() const { return chart_->root()->partial_Trees()[0]; }

    tavtest::TempFolder folder_;
    fixture::LoadedTree loaded_;
    ComPtr<IGraphTree> face_;
    CGraphTree* chart_ = nullptr;
    CanvasRect chartRect_{};
    ComPtr<TestDesigner> designer_;
};

// No part of the system answers the designer face the constructor asks for: a new chart has no designer.
TEST_F(ChartFrame, ChartsStartWithoutDesigner) {
    EXPECT_FALSE(chart_->has_Frame());
    ComPtr<IUnknown> designer;
    EXPECT_EQ(face_->get_Graph(&designer), E_POINTER);
    EXPECT_FALSE(designer);
    EXPECT_EQ(face_->get_Graph(nullptr), E_POINTER);
    LONG_PTR value = 1;
    EXPECT_EQ(face_->get_PaneValue(&value), E_FAIL);
    EXPECT_EQ(value, 0);
}

TEST_F(ChartFrame, SetDesignerFramesTheChartAndLaysItOut) {
    TestPane& pane = frame();
    EXPECT_TRUE(chart_->has_Frame());
    // The designer got the chart's drawable: the design holder of the chart's class.
    ComPtr<IDesignHolder> holder;
    ASSERT_EQ(pane.content()->QueryInterface(IID_PPV_ARGS(&holder)), S_OK);
    ComPtr<IClassInfo> info;
    ASSERT_EQ(pane.content()->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
    EXPECT_EQ(*info->get_ClassId(), CLSID_GraphObject);
    // Laid out for the chart's height at the origin, then given the chart's scale.
    const std::vector<std::string> laidOut{"lay_Out " + std::to_string(chartRect_.height), "move_To 0 0",
                                           "set_Scale 1 1"};
    EXPECT_EQ(pane.calls, laidOut);
    // The chart's size is the frame's: the chart with the border around it, the chart inside at the border.
    LONG w = 0, h = 0;
    ASSERT_EQ(face_->get_Size(&w, &h), S_OK);
    EXPECT_EQ(w, chartRect_.width + 2 * kBorder);
    EXPECT_EQ(h, chartRect_.height + 2 * kBorder);
    EXPECT_EQ(chart_->root()->bounds().x, kBorder);
    EXPECT_EQ(chart_->root()->bounds().y, kBorder);
    // The designer is the chart's, also among its properties; the layout is the pane.
    ComPtr<IUnknown> designer;
    ASSERT_EQ(face_->get_Graph(&designer), S_OK);
    EXPECT_EQ(designer.Get(), static_cast<IDesigner*>(designer_.Get()));
    ComPtr<IUnknown> layout;
    ASSERT_EQ(face_->get_Layout(&layout), S_OK);
    EXPECT_EQ(layout.Get(), static_cast<IDrawable*>(&pane));
    ComPtr<IUnknown> properties;
    ASSERT_EQ(chart_->get_Properties(&properties), S_OK);
    ComPtr<IObjectCollection> items;
    ASSERT_EQ(properties->QueryInterface(IID_PPV_ARGS(&items)), S_OK);
    LONG count = 0;
    ASSERT_EQ(items->get_Count(&count), S_OK);
    EXPECT_EQ(count, 3);
    // The pane value is the design holder in the frame, handed out with a reference.
    LONG_PTR value = 0;
    ASSERT_EQ(face_->get_PaneValue(&value), S_OK);
    ComPtr<IDesignHolder> held;
    held.Attach(reinterpret_cast<IDesignHolder*>(value));
    EXPECT_EQ(held.Get(), holder.Get());
    ComPtr<IDesignHolder> queried;
    ASSERT_EQ(chart_->query_Object(IID_PPV_ARGS(&queried)), S_OK);
    EXPECT_EQ(queried.Get(), holder.Get());

    // A designer of the same class keeps the frame and lays it out again; another class makes a new one.
    pane.clear();
    auto same = com::make_object<TestDesigner>();
    ASSERT_EQ(face_->set_Designer(static_cast<IDesigner*>(same.Get())), S_OK);
    EXPECT_TRUE(same->panes.empty());
    EXPECT_EQ(pane.calls, laidOut);
    auto other = com::make_object<TestDesigner>(CLSID_PlainDesigner);
    ComPtr<IDrawable> root;
    ASSERT_EQ(holder->apply(&root, other.Get()), S_OK);
    ASSERT_EQ(other->panes.size(), 1u);
    EXPECT_EQ(root.Get(), static_cast<IDrawable*>(other->panes[0].Get()));
    EXPECT_EQ(holder->apply(&root, nullptr), E_FAIL);
}

TEST_F(ChartFrame, ScaleAndOffsetGoToTheGeometry) {
    TestPane& pane = frame();
    pane.clear();
    ASSERT_EQ(chart_->set_Scale(1, 2), S_OK);
    ASSERT_EQ(chart_->shift(10, 20), S_OK);
    ASSERT_EQ(chart_->shift(1, 2), S_OK);
    const std::vector<std::string> moved{"set_Scale 1 2", "set_Zoom 10 20", "set_Zoom 11 22"};
    EXPECT_EQ(pane.calls, moved);
    int n = 0, d = 0;
    ASSERT_EQ(face_->get_Scale(&n, &d), S_OK);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(d, 2);
    // The drawn size and place are the frame's; the chart's boxes went with it.
    const LONG fw = chartRect_.width + 2 * kBorder;
    const LONG fh = chartRect_.height + 2 * kBorder;
    CanvasRect drawn{};
    ASSERT_EQ(chart_->get_ScaledExtent(&drawn), S_OK);
    EXPECT_EQ(drawn.x, 11);
    EXPECT_EQ(drawn.y, 22);
    EXPECT_EQ(drawn.width, fw / 2);
    EXPECT_EQ(drawn.height, fh / 2);
    const CanvasRect box = start()->box->drawn_Rect();
    const CanvasRect layout = start()->box->layout_Rect();
    EXPECT_NEAR(box.x, layout.x / 2 + 11, 1);
    EXPECT_NEAR(box.y, layout.y / 2 + 22, 1);
    // A new scale removes the offset.
    pane.clear();
    ASSERT_EQ(chart_->set_Scale(1, 1), S_OK);
    const std::vector<std::string> reset{"set_Scale 1 1", "set_Zoom 0 0"};
    EXPECT_EQ(pane.calls, reset);
    EXPECT_EQ(start()->box->drawn_Rect().x, layout.x);
    // Fitting into a box fits the frame.
    ASSERT_EQ(chart_->fit_Into(fw * 3, fh * 3), S_OK);
    SIZE size{};
    ASSERT_EQ(chart_->get_ScaledSize(&size), S_OK);
    EXPECT_EQ(size.cx, fw * 3);
    EXPECT_EQ(size.cy, fh * 3);
}

TEST_F(ChartFrame, DrawingGoesToThePane) {
    TestPane& pane = frame();
    pane.clear();
    testing::CountingCanvas canvas;
    const CanvasRect clip{0, 0, 500, 400};
    ASSERT_EQ(face_->draw(&canvas, &clip), S_OK);
    ASSERT_EQ(pane.clips.size(), 1u);
    EXPECT_EQ(rect(pane.clips[0]), rect(clip));
    // The chart's boxes are drawn by its drawable inside the pane, where the pane placed them.
    EXPECT_FALSE(canvas.texts.empty());
    EXPECT_TRUE(face_->draw(nullptr, &clip) == E_INVALIDARG);

    // Drawn fitted: the frame gets the scale and the offset of the target, and both go back afterwards.
    pane.clear();
    const LONG fw = chartRect_.width + 2 * kBorder;
    const LONG fh = chartRect_.height + 2 * kBorder;
    const CanvasRect target{40, 30, fw * 2, fh * 3};
    ASSERT_EQ(chart_->draw_Fitted(&canvas, target, target), S_OK);
    const std::vector<std::string> fitted{"set_Scale " + std::to_string(fw * 2) + " " + std::to_string(fw),
                                          "set_Zoom 40 30", "draw", "set_Scale 1 1", "set_Zoom 0 0"};
    EXPECT_EQ(pane.calls, fitted);
    ASSERT_EQ(pane.drawnAt.size(), 2u);
    EXPECT_EQ(pane.drawnAt[1].x, 40);
    EXPECT_EQ(pane.drawnAt[1].y, 30);
    EXPECT_EQ(pane.drawnAt[1].width, fw * 2);
    int n = 0, d = 0;
    chart_->get_Scale(&n, &d);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(rect(start()->box->drawn_Rect()), rect(start()->box->layout_Rect()));

    // A background that draws makes the chart opaque.
    EXPECT_EQ(face_->has_Background(), S_FALSE);
    pane.background = com::make_object<TestBackground>(true);
    EXPECT_EQ(face_->has_Background(), S_FALSE);
    pane.background = com::make_object<TestBackground>(false);
    EXPECT_EQ(face_->has_Background(), S_OK);
}

TEST_F(ChartFrame, SettingsGoToThePane) {
    TestPane& pane = frame();
    pane.clear();
    ComPtr<IProperties> store;
    store.Attach(create_IniSettings(text::from_Utf8(folder_.path("chart.ini")).c_str()));
    ASSERT_TRUE(store);
    EXPECT_TRUE(chart_->save_Settings(store.Get()));
    EXPECT_TRUE(chart_->load_Settings(store.Get()));
    // Loading lays the chart out again, in the frame.
    ASSERT_GE(pane.calls.size(), 4u);
    EXPECT_EQ(pane.calls[0], "save_Settings");
    EXPECT_EQ(pane.calls[1], "load_Settings");
    EXPECT_EQ(pane.calls[2], "lay_Out " + std::to_string(chartRect_.height));
    EXPECT_EQ(pane.stores, (std::vector<IProperties*>{store.Get(), store.Get()}));
    // Callers that configure the chart get the pane's settings.
    ComPtr<IConfigurable> configurable;
    ASSERT_EQ(face_->get_Configurable(&configurable), S_OK);
    EXPECT_EQ(configurable.Get(), static_cast<IConfigurable*>(&pane));
}

TEST_F(ChartFrame, HitTestsGoToThePane) {
    TestPane& pane = frame();
    const CanvasRect& r = start()->box->drawn_Rect();
    const POINT centre{r.x + r.width / 2, r.y + r.height / 2};
    const CanvasRect view{0, 0, 300, 200};
    ComPtr<IPerson> person;
    ASSERT_EQ(face_->hit_Test(centre, &view, kHitExact | kHitSelect, IID_PPV_ARGS(&person)), S_OK);
    LONG id = 0;
    ASSERT_TRUE(person);
    person->get_Id(&id);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(chart_->current(), start());
    ASSERT_EQ(pane.views.size(), 1u);
    EXPECT_EQ(rect(pane.views[0]), rect(view));
}

TEST_F(ChartFrame, APaneWithoutGeometryLeavesTheChartUnframed) {
    CanvasRect before{};
    ASSERT_EQ(chart_->get_ScaledExtent(&before), S_OK);
    auto designer = com::make_object<TestDesigner>(kOtherDesigner, false);
    ASSERT_EQ(face_->set_Designer(static_cast<IDesigner*>(designer.Get())), S_OK);
    ASSERT_EQ(designer->panes.size(), 1u);
    EXPECT_FALSE(chart_->has_Frame());
    EXPECT_TRUE(designer->panes[0]->calls.empty());
    ComPtr<IUnknown> held;
    EXPECT_EQ(face_->get_Graph(&held), S_OK);
    CanvasRect after{};
    ASSERT_EQ(chart_->get_ScaledExtent(&after), S_OK);
    EXPECT_EQ(rect(after), rect(before));
    ComPtr<IUnknown> layout;
    ASSERT_EQ(face_->get_Layout(&layout), S_OK);
    ComPtr<IDesignHolder> own;
    EXPECT_EQ(layout->QueryInterface(IID_PPV_ARGS(&own)), S_OK);
    // An object that is no designer leaves the chart without one.
    EXPECT_EQ(face_->set_Designer(static_cast<IGraphTree*>(chart_)), E_NOINTERFACE);
    EXPECT_EQ(face_->get_Graph(&held), E_POINTER);
    EXPECT_EQ(face_->set_Designer(nullptr), E_POINTER);
}

// The chart lets go of its frame when it goes; a pane kept longer finds the chart's drawable detached.
TEST_F(ChartFrame, APaneOutlivingItsChart) {
    TestPane& pane = frame();
    ComPtr<TestPane> kept(&pane);
    designer_ = nullptr;
    chart_ = nullptr;
    face_ = nullptr;
    ComPtr<IGeometry> content;
    ASSERT_EQ(kept->content()->QueryInterface(IID_PPV_ARGS(&content)), S_OK);
    CanvasRect extent{};
    EXPECT_EQ(content->get_Extent(&extent), E_FAIL);
    EXPECT_EQ(content->set_Scale(1, 1), E_FAIL);
    ComPtr<IDesignHolder> holder;
    ASSERT_EQ(kept->content()->QueryInterface(IID_PPV_ARGS(&holder)), S_OK);
    ComPtr<IDrawable> root;
    EXPECT_EQ(holder->apply(&root, static_cast<IDesigner*>(com::make_object<TestDesigner>().Get())), E_FAIL);
}

}  // namespace
}  // namespace TavGraph
