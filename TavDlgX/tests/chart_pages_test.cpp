// The chart pages: the box picture layout page (kind 46) edited in its host 8853 with changes reaching the
// configuration only on OK; the zoom overview (kind 51) in the chart dialog over kennedy.ged, whose
// navigator moves the visible part of the chart; the person chart page (kind 54) with a tree only and with a
// person; and the ratio and overview arithmetic on their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/slider.h>

#include "TavDlgX/chartctl/CGraphDlg.h"
#include "TavDlgX/chartpages/CLayoutDlg.h"
#include "TavDlgX/chartpages/CTreeGraphicsDlg.h"
#include "TavDlgX/chartpages/CZoomDlg.h"
#include "TavDlgX/chartpages/OverviewGeometry.h"
#include "TavDlgX/chartpages/PictureRatio.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IDocumentFile.h"
#include "model/IFamilyTree.h"
#include "model/IGraphConfig.h"
#include "model/IGraphTree.h"
#include "model/IPerson.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "streams/stringable.h"

// Checks three chart pages and the arithmetic beneath two of them. ChartPagesTest gives each test
// a frame and keeps one loaded tree per suite; LayoutPageTest adds a chart configuration,
// ZoomOverviewTest a live chart dialog with its navigator. Layout edits run inside a modal dialog
// opened by ConfigureObjectW, with a handler working the controls while the call waits. The
// overview tests send mouse events to the navigator, follow the move into the chart window and
// read the visible part back through IOverview. Tests that need the loaded tree are skipped when
// it could not be opened.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

constexpr IID kBoxLayout = com::make_guid("FF9C838C-A72C-4694-8A76-A9ACAAF79426");

TEST(PictureRatio, SliderPositionsRatiosAndPercentages) {
    struct Case {
        int position, width, height;
        const char16_t* percent;
    };
    // The base length is 1155 and each slider step adds 4 to one side: position 100 gives a width
    // of 1155 + 400 = 1555, position -100 gives that as the height. The end position 1155 gives
    // 5775, 5 times the base. The percentage is width over height, so 1155 / 1555 reads 74.3%.
    const Case cases[] = {
        {0, 1155, 1155, u"100.0%"},    {100, 1555, 1155, u"134.6%"},  {-100, 1155, 1555, u"74.3%"},
        {1155, 5775, 1155, u"500.0%"}, {-1155, 1155, 5775, u"20.0%"},
    };
    for (const Case& c : cases) {
        const pictureratio::Ratio ratio = pictureratio::ratio_At(c.position);
        EXPECT_EQ(ratio.width, c.width) << c.position;
        EXPECT_EQ(ratio.height, c.height) << c.position;
        EXPECT_EQ(pictureratio::position_Of(c.width, c.height), c.position);
        EXPECT_EQ(pictureratio::percent_Text(c.width, c.height), c.percent) << c.position;
    }
    // A height of 0 counts as 1; ratios beyond 5:1 give positions beyond the slider.
    EXPECT_EQ(pictureratio::position_Of(3, 0), pictureratio::position_Of(3, 1));
    EXPECT_GT(pictureratio::position_Of(100, 1), pictureratio::kRange);
}

TEST(OverviewGeometry, FitsTheExtentCentredAndMovesTheViewWithoutLimits) {
    // A wide chart in a square: the width fills, the picture is centred vertically.
    const overview::Fit wide = overview::fit_Extent(RECT{0, 0, 100, 100}, RECT{0, 0, 2000, 1000});
    // The scale is 100 / 2000, so the height becomes 1000 * 100 / 2000 = 50, and the spare 50 is
    // halved above and below. The fit keeps this fraction for the conversions further down.
    EXPECT_EQ(wide.picture.left, 0);
    EXPECT_EQ(wide.picture.right, 100);
    EXPECT_EQ(wide.picture.top, 25);
    EXPECT_EQ(wide.picture.bottom, 75);
    EXPECT_EQ(wide.numerator, 100);
    EXPECT_EQ(wide.denominator, 2000);
    // A tall one in an offset area: the height fills.
    const overview::Fit tall = overview::fit_Extent(RECT{2, 2, 102, 52}, RECT{0, 0, 300, 600});
    // The scale 50 / 600 makes the width 300 * 50 / 600 = 25. Half of the spare 75, cut to 37,
    // goes to the left: 2 + 37 = 39, and the right edge is 39 + 25 = 64.
    EXPECT_EQ(tall.picture.top, 2);
    EXPECT_EQ(tall.picture.bottom, 52);
    EXPECT_EQ(tall.picture.left, 39);
    EXPECT_EQ(tall.picture.right, 64);
    const RECT drawn = overview::scale_Visible(wide, RECT{0, 0, 1000, 500});
    EXPECT_EQ(drawn.left, 0);
    EXPECT_EQ(drawn.top, 25);
    EXPECT_EQ(drawn.right, 50);
    EXPECT_EQ(drawn.bottom, 50);

    struct Move {
        POINT at;
        RECT visible, expected;
    };
    // The point becomes the middle of the view. (50, 50) lies 25 below the picture's top, so it
    // stands for (50 * 20, 25 * 20) = (1000, 500), and a view of 400 by 200 reaches 200 and 100 to
    // either side. With a width of 401 the half is cut to 200, so the right edge is 1200 again.
    // (0, 0) lies 25 above the picture and gives y = -500; keeping the view inside the chart is
    // left to the chart window.
    const Move moves[] = {
        {{50, 50}, {0, 0, 400, 200}, {800, 400, 1200, 600}},
        // An odd width loses one unit.
        {{50, 50}, {0, 0, 401, 201}, {800, 400, 1200, 600}},
        // Outside the picture the point is still converted.
        {{0, 0}, {0, 0, 400, 200}, {-200, -600, 200, -400}},
    };
    for (const Move& m : moves) {
        const RECT moved = overview::view_At(wide, m.at, m.visible);
        EXPECT_EQ(moved.left, m.expected.left) << m.at.x;
        EXPECT_EQ(moved.top, m.expected.top) << m.at.x;
        EXPECT_EQ(moved.right, m.expected.right) << m.at.x;
        EXPECT_EQ(moved.bottom, m.expected.bottom) << m.at.x;
    }
    // An empty extent neither fits nor moves.
    const overview::Fit none = overview::fit_Extent(RECT{0, 0, 100, 100}, RECT{0, 0, 0, 500});
    // An extent 0 wide offers nothing to divide by, so the fit has an empty picture and view_At
    // hands the visible part back unchanged.
    EXPECT_TRUE(overview::is_Empty(none.picture));
    const RECT kept = overview::view_At(none, POINT{10, 10}, RECT{1, 2, 3, 4});
    EXPECT_EQ(kept.left, 1);
    EXPECT_EQ(kept.bottom, 4);
}

// Null for a missing file as well as for a failed load; the tests that need the tree skip
// themselves in both cases.
ComPtr<IFamilyTree> load_Kennedy() {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    ComPtr<IFamilyTree> tree;
    if (!std::filesystem::exists(file) || FAILED(CreateFamilyTreeW(&tree))) return nullptr;
    ComPtr<IDocumentFile> document;
    if (FAILED(tree.As(&document)) || FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
        return nullptr;
    return tree;
}

// An object without IStringable, a failed call and a null string all give an empty text. The
// characters are copied into the result while `text` still holds the object, and the pointer
// itself is not freed here.
std::u16string text_Of(IUnknown* object) {
    ComPtr<IStringable> text;
    const char16_t* shown = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&text))) || FAILED(text->get_String(&shown)))
        return {};
    return shown ? shown : u"";
}

// The suite set-up and tear-down are inherited, so each suite built on this fixture loads and
// releases kennedy_ for itself. Its tests share that one tree, and a change made by one would be
// seen by the next.
class ChartPagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        entered_ = dlgxtest::enter_Library();
        tavdlgx::set_FirstSplash(nullptr);
        // Detach moves the reference into a raw static pointer, which TearDownTestSuite releases
        // before exit_All. A static ComPtr would let go only at program end, after it.
        kennedy_ = load_Kennedy().Detach();
    }
    static void TearDownTestSuite() {
        if (kennedy_) kennedy_->Release();
        kennedy_ = nullptr;
        if (entered_) ui::ModuleApp::exit_All();
    }
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "pages", wxPoint(10, 10), wxSize(720, 560));
        frame_->Show();
    }
    void TearDown() override {
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }
    template <class T>
    static T* find(wxWindow* parent, int id) {
        return dynamic_cast<T*>(ui::testing::find_Control(parent, id));
    }
    static int value(IGraphConfig* config, int id) {
        int v = -1;
        config->get_Value(id, &v, 0);
        return v;
    }
    // wxSlider::SetValue moves the thumb without sending an event, so the event that a user's drag
    // would cause is built by hand. ProcessEvent runs the handlers before it returns, and the
    // caller can check the result at once.
    static void slide(wxSlider* slider, int position) {
        slider->SetValue(position);
        wxCommandEvent event(wxEVT_SLIDER, slider->GetId());
        event.SetInt(position);
        event.SetEventObject(slider);
        slider->GetEventHandler()->ProcessEvent(event);
    }

    static inline bool entered_ = false;
    static inline IFamilyTree* kennedy_ = nullptr;
    wxFrame* frame_ = nullptr;
};

// ---- the box picture layout page

class LayoutPageTest : public ChartPagesTest {
protected:
    void SetUp() override {
        ChartPagesTest::SetUp();
        ASSERT_EQ(CreateFamilyTreeW(&tree_), S_OK);
        ComPtr<IUnknown> component;
        ASSERT_EQ(tree_->get_Component(3, &component), S_OK);
        ComPtr<IGraphTree> chart;
        ASSERT_EQ(component.As(&chart), S_OK);
        ASSERT_EQ(chart->get_Config(&edited_), S_OK);
    }
    // The page hosted in the dialog, found by one of its controls.
    static CLayoutDlg* page_In(wxWindow* dialog) {
        wxWindow* check = ui::testing::find_Control(dialog, CLayoutDlg::kPictureRight);
        // The check box's parent is the page's own window, nested in the host dialog, and
        // object_Of leads from its handle to the C++ object. The result is null when the control
        // is missing or the parent is not a CLayoutDlg.
        return check ? dynamic_cast<CLayoutDlg*>(ui::object_Of(ui::hwnd_Of(check->GetParent()))) : nullptr;
    }

    ComPtr<IFamilyTree> tree_;
    ComPtr<IGraphConfig> edited_;
};

TEST_F(LayoutPageTest, EditsReachTheConfigurationOnlyThroughOk) {
    // Fixed starting values: the box unchecked and a ratio of 1:1, which the page shows as 100.0%.
    // In the checks below, 22 and 23 are width and height, 24 the check box, 20 the chosen
    // layouter and 21 the number of layouters.
    ASSERT_EQ(edited_->put_Value(24, 0, 0), S_OK);
    ASSERT_EQ(edited_->put_Value(22, 1, 0), S_OK);
    ASSERT_EQ(edited_->put_Value(23, 1, 0), S_OK);
    const int layouter = value(edited_.Get(), 20);
    // Cancel has to come before OK: both rounds expect the same starting values, and edited_ still
    // holds them only after a cancelled round.
    for (const bool confirm : {false, true}) {
        ui::testing::ExpectModal<wxDialog> edit(
            [&](wxDialog& dialog) -> int {
                CLayoutDlg* page = page_In(&dialog);
                // ASSERT macros return without a value and do not compile in a lambda that returns
                // int, hence EXPECT followed by an explicit way out through Cancel, which also
                // ends the modal call.
                EXPECT_NE(page, nullptr);
                if (!page) return wxID_CANCEL;
                // The preview starts with the edited settings and shows the sample family.
                ComPtr<IGraphConfig> shown;
                EXPECT_EQ(page->get_PreviewConfig(&shown), S_OK);
                if (!shown) return wxID_CANCEL;
                EXPECT_NE(page->sample_Tree(), nullptr);
                EXPECT_NE(shown.Get(), edited_.Get());
                auto* check = find<wxCheckBox>(&dialog, CLayoutDlg::kPictureRight);
                EXPECT_FALSE(check->GetValue());
                auto* list = find<wxChoice>(&dialog, CLayoutDlg::kLayouter);
                EXPECT_EQ(static_cast<int>(list->GetCount()), value(edited_.Get(), 21));
                EXPECT_EQ(ui::get_WindowText(ui::hwnd_Of(find<wxWindow>(&dialog, CLayoutDlg::kPercent))),
                          u"100.0%");

                // Each control goes into the preview at once.
                EXPECT_TRUE(ui::testing::click(&dialog, CLayoutDlg::kPictureRight));
                EXPECT_EQ(value(shown.Get(), 24), 1);
                slide(find<wxSlider>(&dialog, CLayoutDlg::kSlider), 100);
                EXPECT_EQ(value(shown.Get(), 22), 1555);
                EXPECT_EQ(value(shown.Get(), 23), 1155);
                EXPECT_EQ(ui::get_WindowText(ui::hwnd_Of(find<wxWindow>(&dialog, CLayoutDlg::kPercent))),
                          u"134.6%");
                // A typed 0 counts as 1.
                EXPECT_TRUE(ui::testing::type(&dialog, CLayoutDlg::kRatioHeight, "0"));
                EXPECT_EQ(value(shown.Get(), 23), 1);
                // With the height stored as 1 the ratio is 1555:1, far beyond 5:1, so the slider
                // has to stand at its end.
                EXPECT_EQ(find<wxSlider>(&dialog, CLayoutDlg::kSlider)->GetValue(), pictureratio::kRange);
                const int other = layouter == 0 ? 1 : 0;
                EXPECT_TRUE(ui::testing::choose(&dialog, CLayoutDlg::kLayouter, other));
                EXPECT_EQ(value(shown.Get(), 20), other);
                // The edited configuration is untouched until OK.
                EXPECT_EQ(value(edited_.Get(), 24), 0);
                EXPECT_EQ(value(edited_.Get(), 22), 1);
                if (confirm) {
                    EXPECT_TRUE(ui::testing::check_Layout(&dialog));
                    ui::testing::screenshot(&dialog, "layout_page_8852");
                    // The click itself ends the dialog through its OK button, so the handler
                    // returns -1 and not a button id.
                    ui::testing::click(&dialog, IDOK);
                    return -1;
                }
                return wxID_CANCEL;
            },
            ui::testing::ModalMode::live);
        EXPECT_EQ(ConfigureObjectW(kBoxLayout, edited_.Get(), tree_.Get(), 0, ui::hwnd_Of(frame_)),
                  confirm ? S_OK : S_FALSE);
        EXPECT_EQ(value(edited_.Get(), 24), confirm ? 1 : 0) << confirm;
        EXPECT_EQ(value(edited_.Get(), 22), confirm ? 1555 : 1) << confirm;
        // The height is 1 in both rounds, once from the starting value and once from the typed 0;
        // the width and the check box tell the rounds apart.
        EXPECT_EQ(value(edited_.Get(), 23), 1) << confirm;
        EXPECT_EQ(value(edited_.Get(), 20), confirm ? (layouter == 0 ? 1 : 0) : layouter) << confirm;
    }
}

TEST_F(LayoutPageTest, WithoutAConfigurationTheControlsAreClearedAndDisabled) {
    CLayoutDlg page(nullptr);
    ASSERT_TRUE(page.Create(kLayoutTemplate, ui::hwnd_Of(frame_)));
    page.wx()->SetSize(frame_->GetClientSize());
    ui::testing::pump();
    EXPECT_EQ(page.set_Objects(tree_.Get(), nullptr), S_OK);
    EXPECT_EQ(page.edited(), nullptr);
    for (int id : {CLayoutDlg::kLayouter, CLayoutDlg::kPictureRight, CLayoutDlg::kPerSex,
                   CLayoutDlg::kRatioWidth, CLayoutDlg::kRatioHeight, CLayoutDlg::kSlider})
        EXPECT_FALSE(ui::testing::find_Control(page.wx(), id)->IsEnabled()) << id;
    EXPECT_TRUE(ui::testing::find_Control(page.wx(), CLayoutDlg::kPreview)->IsEnabled());
    EXPECT_TRUE(find<wxCheckBox>(page.wx(), CLayoutDlg::kPictureRight)->GetValue());
    EXPECT_FALSE(find<wxCheckBox>(page.wx(), CLayoutDlg::kPerSex)->GetValue());
    EXPECT_EQ(ui::get_WindowText(page.GetDlgItem(CLayoutDlg::kRatioWidth)), u"1");
    EXPECT_EQ(ui::get_WindowText(page.GetDlgItem(CLayoutDlg::kRatioHeight)), u"1");
    // Applying with nothing edited keeps a host's OK working.
    EXPECT_EQ(page.apply(), S_OK);
    // The page lives on the stack, so its window is destroyed by hand before the object goes and
    // before TearDown destroys the parent frame.
    page.DestroyWindow();
}

// ---- the zoom overview in the chart dialog

class ZoomOverviewTest : public ChartPagesTest {
protected:
    void SetUp() override {
        ChartPagesTest::SetUp();
        // GTEST_SKIP leaves SetUp and skips the test body, but TearDown still runs, then with
        // dialog_ null.
        if (!kennedy_) GTEST_SKIP() << "no kennedy.ged";
        dialog_ = std::make_unique<CGraphDlg>(nullptr);
        ASSERT_TRUE(dialog_->Create(kGraphTemplate, ui::hwnd_Of(frame_)));
        dialog_->wx()->SetSize(frame_->GetClientSize());
        ComPtr<IPerson> person;
        ASSERT_EQ(kennedy_->get_Person(1, &person), S_OK);
        ASSERT_TRUE(SUCCEEDED(dialog_->set_Mode(1)));
        ASSERT_EQ(dialog_->set_Objects(person.Get(), kennedy_), S_OK);
        ui::testing::pump();
        dialog_->chart().wx()->Update();
        ui::testing::pump();
        ASSERT_NE(dialog_->chart().chart(), nullptr);
        ASSERT_EQ(dialog_->query_Control(dialog_->GetDlgItem(CGraphDlg::kOverview), com::iid_of<IOverview>,
                                         com::void_pp(&overview_)),
                  S_OK);
        // The navigator inside the overview's host (the zoom field has the same id).
        wxWindow* host = ui::window_Of(dialog_->GetDlgItem(CGraphDlg::kOverview));
        navigatorWindow_ = ui::testing::find_Control(host, CZoomDlg::kNavigator);
        ASSERT_NE(navigatorWindow_, nullptr);
        navigator_ = dynamic_cast<CZoomNavigator*>(ui::object_Of(ui::hwnd_Of(navigatorWindow_)));
        ASSERT_NE(navigator_, nullptr);
    }
    void TearDown() override {
        // The interface belongs to a control inside the dialog, so this reference is dropped
        // before the window is destroyed; the base class then removes the frame.
        overview_ = nullptr;
        if (dialog_) dialog_->DestroyWindow();
        dialog_.reset();
        ChartPagesTest::TearDown();
    }
    RECT visible() {
        RECT r{};
        overview_->get_Visible(&r);
        return r;
    }
    void mouse(wxEventType type, int x, int y) {
        wxMouseEvent event(type);
        event.m_x = x;
        event.m_y = y;
        // Each type but LEFT_UP reports the left button as down, so a motion event looks like a
        // drag by its flags, even one sent after the release.
        event.m_leftDown = type != wxEVT_LEFT_UP;
        event.SetEventObject(navigatorWindow_);
        navigatorWindow_->GetEventHandler()->ProcessEvent(event);
        ui::testing::pump();
    }
    void paint_Navigator() {
        // Refresh only marks the window as needing paint; Update paints it at once, so
        // picture_Count can be read straight afterwards.
        navigatorWindow_->Refresh();
        navigatorWindow_->Update();
        ui::testing::pump();
    }

    std::unique_ptr<CGraphDlg> dialog_;
    ComPtr<IOverview> overview_;
    wxWindow* navigatorWindow_ = nullptr;
    CZoomNavigator* navigator_ = nullptr;
};

TEST_F(ZoomOverviewTest, TheNavigatorShowsTheChartAndClicksAndDragsMoveItsVisiblePart) {
    // The chart window handed over its chart and its whole extent.
    EXPECT_EQ(navigator_->chart(), dialog_->chart().chart());
    LONG w0 = 0, h0 = 0;
    ASSERT_EQ(dialog_->chart().chart()->get_Size(&w0, &h0), S_OK);
    RECT extent{};
    ASSERT_EQ(overview_->get_Extent(&extent), S_OK);
    EXPECT_EQ(extent.right, w0);
    EXPECT_EQ(extent.bottom, h0);
    // Zoomed in, the visible part is a piece of the chart.
    double zoom = 1;
    dialog_->chart().get_Zoom(&zoom);
    ASSERT_EQ(dialog_->chart().set_Zoom(zoom * 6, 3), S_OK);
    ui::testing::pump();
    const RECT before = visible();
    ASSERT_LT(before.right - before.left, w0 / 2);

    // A click at the middle of the navigator centres the chart there.
    const wxSize size = navigatorWindow_->GetClientSize();
    mouse(wxEVT_LEFT_DOWN, size.x / 2, size.y / 2);
    RECT now = visible();
    // One navigator pixel can stand for many chart units, so an exact hit cannot be expected: for
    // w0 = 2000 the tolerance is 2000 / 20 + 2 = 102.
    EXPECT_NEAR((now.left + now.right) / 2, w0 / 2, w0 / 20 + 2);
    EXPECT_NEAR((now.top + now.bottom) / 2, h0 / 2, h0 / 20 + 2);
    // The chart window scrolled there: its offset (where the chart's origin lies) is never positive.
    int x = 0, y = 0;
    dialog_->chart().get_ScrollPos(&x, &y);
    EXPECT_LT(x, 0);
    // Dragging to the top left corner moves it there; the chart window keeps it inside the chart.
    mouse(wxEVT_MOTION, 1, 1);
    // A view centred on a point this near the corner would start at negative coordinates, since
    // view_At sets no limits. The chart window corrects that to 0, and the overview has to report
    // the corrected part, not the one asked for.
    now = visible();
    EXPECT_EQ(now.left, 0);
    EXPECT_EQ(now.top, 0);
    dialog_->chart().get_ScrollPos(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // Released, moving the mouse changes nothing.
    mouse(wxEVT_LEFT_UP, 1, 1);
    mouse(wxEVT_MOTION, size.x - 2, size.y - 2);
    // The motion sent after LEFT_UP still claims that the left button is down, so the navigator
    // has to remember by itself that the drag has ended.
    EXPECT_EQ(visible().left, 0);
    EXPECT_TRUE(ui::testing::check_Layout(dialog_->wx()));
    ui::testing::screenshot(frame_, "zoom_overview_in_chart");
}

TEST_F(ZoomOverviewTest, ThePictureIsDrawnOncePerSizeAndNeverForAnEmptyExtent) {
    paint_Navigator();
    const int drawn = navigator_->picture_Count();
    EXPECT_GE(drawn, 1);
    paint_Navigator();
    EXPECT_EQ(navigator_->picture_Count(), drawn);
    const wxSize size = navigatorWindow_->GetSize();
    navigatorWindow_->SetSize(wxSize(size.x + 20, size.y + 10));
    paint_Navigator();
    paint_Navigator();
    // Two paints follow the resize but only one new picture: the picture is kept between paints
    // and made again once for the new size.
    EXPECT_EQ(navigator_->picture_Count(), drawn + 1);
    ASSERT_EQ(overview_->set_Extent(RECT{0, 0, 0, 400}), S_OK);
    paint_Navigator();
    EXPECT_EQ(navigator_->picture_Count(), drawn + 1);
    // Without a chart there is nothing to draw; a null object is refused.
    ComPtr<IEditDialog> page;
    ASSERT_EQ(overview_.As(&page), S_OK);
    // The refusal still has an effect: E_FAIL is returned, and the navigator lets go of the chart
    // it had.
    EXPECT_EQ(page->set_Objects(nullptr, nullptr), E_FAIL);
    EXPECT_EQ(navigator_->chart(), nullptr);
}

TEST_F(ChartPagesTest, TheZoomPageOnItsOwnLaysOutItsNavigator) {
    CZoomDlg page(nullptr);
    ASSERT_TRUE(page.Create(kZoomTemplate, ui::hwnd_Of(frame_)));
    page.wx()->SetSize(wxSize(160, 120));
    // Refused without a chart, yet the page goes on working: extent and visible part are stored
    // and come back as given.
    ASSERT_EQ(page.set_Objects(nullptr, nullptr), E_FAIL);
    ComPtr<IOverview> overview;
    ASSERT_EQ(page.QueryInterface(IID_PPV_ARGS(&overview)), S_OK);
    EXPECT_EQ(overview->set_Extent(RECT{0, 0, 300, 200}), S_OK);
    EXPECT_EQ(overview->set_Visible(RECT{10, 20, 110, 70}), S_OK);
    RECT extent{}, shown{};
    overview->get_Extent(&extent);
    overview->get_Visible(&shown);
    EXPECT_EQ(extent.right, 300);
    EXPECT_EQ(shown.left, 10);
    EXPECT_EQ(shown.bottom, 70);
    ui::testing::pump();
    EXPECT_TRUE(ui::testing::check_Layout(page.wx()));
    ui::testing::screenshot(page.wx(), "zoom_page_8924");
    overview = nullptr;
    page.DestroyWindow();
}

// ---- the person chart page

TEST_F(ChartPagesTest, ThePersonChartPageShowsTheGivenOrTheFirstPerson) {
    if (!kennedy_) GTEST_SKIP() << "no kennedy.ged";
    for (int kind : {46, 51, 54}) {
        ComPtr<IEmbeddedDialog> made;
        EXPECT_EQ(tavdlgx::create_DialogOfKind(kind, &made, nullptr), S_OK) << kind;
    }
    CTreeGraphicsDlg page(nullptr);
    ASSERT_TRUE(page.Create(kTreeGraphicsTemplate, ui::hwnd_Of(frame_)));
    page.wx()->SetSize(frame_->GetClientSize());
    ui::testing::pump();
    EXPECT_FALSE(page.query_Command(CTreeGraphicsDlg::kFind, true).enabled);

    // A tree only: its first person.
    ComPtr<IPerson> first;
    ASSERT_EQ(CTreeGraphicsDlg::first_Person(&first, kennedy_), S_OK);
    // The first argument may be a tree or a person. Given a tree alone, the page looks up the
    // person itself and has to agree with first_Person.
    EXPECT_EQ(page.set_Objects(kennedy_, nullptr), S_OK);
    EXPECT_EQ(page.kept_Tree(), kennedy_);
    EXPECT_EQ(ui::get_WindowText(page.GetDlgItem(CTreeGraphicsDlg::kCaption)), text_Of(first.Get()));
    EXPECT_TRUE(page.query_Command(CTreeGraphicsDlg::kFind, true).enabled);
    ComPtr<IEditDialog> chart;
    ASSERT_EQ(page.chart_Dialog(&chart), S_OK);
    ComPtr<IPerson> root;
    EXPECT_EQ(chart->get_Object(com::iid_of<IPerson>, com::void_pp(&root)), S_OK);
    // Pointers are compared, so the chart must be rooted at the very object that first_Person
    // returned, not at another one with the same text.
    EXPECT_EQ(root.Get(), first.Get());
    chart.Reset();  // the chart dialog goes with the page's window

    // A person and its tree.
    ComPtr<IPerson> person;
    ASSERT_EQ(kennedy_->get_Person(5, &person), S_OK);
    EXPECT_EQ(page.set_Objects(person.Get(), kennedy_), S_OK);
    EXPECT_EQ(ui::get_WindowText(page.GetDlgItem(CTreeGraphicsDlg::kCaption)), text_Of(person.Get()));
    ui::testing::pump();
    EXPECT_TRUE(ui::testing::check_Layout(page.wx()));
    ui::testing::screenshot(frame_, "person_chart_8914");

    // An empty tree has no first person; no tree at all is refused.
    ComPtr<IFamilyTree> empty;
    ASSERT_EQ(CreateFamilyTreeW(&empty), S_OK);
    ComPtr<IPerson> none;
    // An empty tree is a valid argument without a result and gives E_FAIL; a null tree is a bad
    // argument and gives E_INVALIDARG.
    EXPECT_EQ(CTreeGraphicsDlg::first_Person(&none, empty.Get()), E_FAIL);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(CTreeGraphicsDlg::first_Person(&none, nullptr), E_INVALIDARG);
    // The refusal does not leave the page as it was: Find, enabled while kennedy_ was kept, is
    // disabled afterwards.
    EXPECT_EQ(page.keep_Tree(nullptr), E_INVALIDARG);
    EXPECT_FALSE(page.query_Command(CTreeGraphicsDlg::kFind, true).enabled);
    page.DestroyWindow();
}

}  // namespace
