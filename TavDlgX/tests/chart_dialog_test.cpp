// The chart dialog (kind 26) and its chart window over kennedy.ged: the chart of one person shown and
// fitted, zoom and scroll commands, a click on a box announcing its person, the templates' layout; and the
// window's view arithmetic (zoom limits, the slider's mapping, the zoom list, offsets) on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/utils.h>

// The printing face names device contexts without declaring them.
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_types.h"

#include "TavCore/foundation/module/ConfigureAnswer.h"
#include "TavCore/foundation/module/LinkedModule.h"
#include "TavCore/printing/IPrintable.h"
#include "TavCore/tests/mail_fixtures.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/chartctl/CCheckBoxDlg.h"
#include "TavDlgX/chartctl/CGraphDlg.h"
#include "TavDlgX/chartctl/ChartView.h"
#include "TavDlgX/chartopts/CPrintDlg.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dragdrop/COleDropSourcePerson.h"
#include "TavDlgX/dragdrop/ObjectDataSource.h"
#include "TavDlgX/edit/PersonData.h"
#include "TavDlgX/services/ObjectTipImage.h"
#include "TavDlgX/tests/library_texts.h"
#include "appcontext/CAppContext.h"
#include "general/IGeneral.h"
#include "model/IBabel.h"
#include "model/IDialogEvents.h"
#include "model/IDocumentFile.h"
#include "model/IDropDescription.h"
#include "model/IFamily.h"
#include "model/IFamilyTree.h"
#include "model/IGraphObject.h"
#include "model/IMenuSink.h"
#include "model/IPerson.h"
#include "model/IPersonListEvents.h"
#include "model/IPluginManager.h"
#include "model/ISelection.h"
#include "platform/com/IObjectInfo.h"
#include "platform/testing/RunTool.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/dragdrop/DragImage.h"
#include "platform/ui/dragdrop/DragSource.h"
#include "platform/ui/paint/Convert.h"
#include "platform/ui/testing/ExpectPopup.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

using chartview::ZoomRange;

TEST(ChartView, ZoomLimitsFollowTheExtentAndTheTextSize) {
    struct Case {
        long width, height;
        int fontSize;
        double minimum, maximum;
    };
    const Case cases[] = {
        {0, 500, 10, 0.0, 1.0},             // no extent
        {2000, 0, 10, 0.0, 1.0},            //
        {2000, 1000, 64, 0.1, 0.375},       // readable text lowers the maximum
        {2000, 1000, 1, 0.1, 24.0},         // and may raise it
        {200, 100, 0, 1.0, 32767.0 / 200},  // no font size: the extent alone
    };
    for (const Case& c : cases) {
        const ZoomRange range = chartview::zoom_Range(c.width, c.height, c.fontSize);
        EXPECT_DOUBLE_EQ(range.minimum, c.minimum) << c.width << "x" << c.height;
        EXPECT_DOUBLE_EQ(range.maximum, c.maximum) << c.width << "x" << c.height;
    }
}

TEST(ChartView, SliderPositionsAndZoomsMapBothWays) {
    const ZoomRange range{0.1, 16.3835};
    EXPECT_NEAR(chartview::zoom_At(range, chartview::kSliderMin), 0.1, 1e-12);
    EXPECT_NEAR(chartview::zoom_At(range, chartview::kSliderMax), 16.3835, 1e-9);
    for (int position : {0, 1000, 16383, 32767})
        EXPECT_NEAR(chartview::position_Of(range, chartview::zoom_At(range, position)), position, 1);
    // Equal steps multiply (zoom - minimum + 1) by equal factors.
    const double a = chartview::zoom_At(range, 10000) - range.minimum + 1;
    const double b = chartview::zoom_At(range, 20000) - range.minimum + 1;
    EXPECT_NEAR(b, a * a, 1e-9);
}

TEST(ChartView, ZoomListRoundsDownInStepsOfFiveAndDropsRepeats) {
    const std::vector<chartview::ZoomEntry> list = chartview::zoom_List(ZoomRange{0.1, 16.3835});
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().percent, 10);
    // 1638 % at the last position: two digits (16) down to a step of 5 (15), times 100.
    EXPECT_EQ(list.back().percent, 1500);
    for (size_t i = 1; i < list.size(); ++i) {
        EXPECT_GT(list[i].percent, list[i - 1].percent);
        EXPECT_EQ(list[i].percent % 5, 0) << list[i].percent;
    }
    // A tiny range gives one entry of at least 1 %.
    const auto tiny = chartview::zoom_List(ZoomRange{0.001, 0.001});
    ASSERT_EQ(tiny.size(), 1u);
    EXPECT_EQ(tiny.front().percent, 1);
}

TEST(ChartView, ScalesAndOffsetsStayInTheirLimits) {
    const ZoomRange range{0.1, 4.0};
    EXPECT_EQ(chartview::scale_Of(range, 10.0).denominator, static_cast<int>(65535 / 4.0));
    EXPECT_EQ(chartview::scale_Of(range, 0.01).numerator, static_cast<int>(0.1 * 65535));
    EXPECT_EQ(chartview::scale_Of(range, 0.5).numerator, 32767);
    struct Case {
        long offset;
        int client;
        long chart;
        int expected;
    };
    const Case cases[] = {{-50, 400, 300, 0},
                          {-50, 400, 400, 0},
                          {10, 400, 1000, 0},
                          {-900, 400, 1000, -600},
                          {-250, 400, 1000, -250}};
    for (const Case& c : cases)
        EXPECT_EQ(chartview::clamp_Offset(c.offset, c.client, c.chart), c.expected) << c.offset;
}

ComPtr<IFamilyTree> load_Kennedy() {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    ComPtr<IFamilyTree> tree;
    if (!std::filesystem::exists(file) || FAILED(CreateFamilyTreeW(&tree))) return nullptr;
    ComPtr<IDocumentFile> document;
    if (FAILED(tree.As(&document)) || FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
        return nullptr;
    return tree;
}

// What a host hears of the chart dialog.
class CChartListener final : public com::ComObject<IDialogEvents> {
public:
    HRESULT OnDialogEvent(IUnknown*) override {
        ++filled;
        return S_OK;
    }
    HRESULT OnPersonDropped(IDataObject* data) override {
        dropped = data;
        return S_OK;
    }
    HRESULT OnDialogNotify(IUnknown*, LONG_PTR) override { return S_OK; }
    HRESULT OnDialogChange(IUnknown* object, LONG_PTR) override {
        current = nullptr;
        if (object) object->QueryInterface(IID_PPV_ARGS(&current));
        ++changes;
        return S_OK;
    }
    HRESULT OnObjectSelected(IUnknown*) override { return S_OK; }
    HRESULT OnDialogMessage(IUnknown*, LONG_PTR, LONG_PTR, LONG_PTR) override { return S_OK; }
    int filled = 0, changes = 0;
    ComPtr<IPerson> current;
    ComPtr<IDataObject> dropped;
};

// Runs one drag of the data with a drag runner in place, as the toolkit's drag would.
DWORD drag_With(const ui::DragRunner& runner, CObjectDataSource* data) {
    const ui::DragRunner before = ui::set_DragRunner(runner);
    const DWORD effect = do_DragDrop(data, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    ui::set_DragRunner(before);
    return effect;
}

class ChartDialogOnKennedy : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        entered_ = dlgxtest::enter_Library();
        tree_ = load_Kennedy().Detach();
    }
    static void TearDownTestSuite() {
        if (tree_) tree_->Release();
        tree_ = nullptr;
        if (entered_) ui::ModuleApp::exit_All();
    }
    void SetUp() override {
        if (!tree_) GTEST_SKIP() << "no kennedy.ged";
        frame_ = new wxFrame(nullptr, wxID_ANY, "chart", wxPoint(20, 20), wxSize(640, 520));
        dialog_ = std::make_unique<CGraphDlg>(nullptr);
        ASSERT_TRUE(dialog_->Create(kGraphTemplate, ui::hwnd_Of(frame_)));
        dialog_->wx()->SetSize(frame_->GetClientSize());
        frame_->Show();
        ComPtr<IConnectionPointContainer> container;
        ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
        ASSERT_EQ(container->FindConnectionPoint(com::iid_of<IDialogEvents>, &point_), S_OK);
        listener_ = com::make_object<CChartListener>();
        ASSERT_EQ(point_->Advise(static_cast<IDialogEvents*>(listener_.Get()), &cookie_), S_OK);
        ASSERT_EQ(tree_->get_Person(1, &person_), S_OK);
    }
    void TearDown() override {
        if (point_) point_->Unadvise(cookie_);
        point_ = nullptr;
        if (dialog_) dialog_->DestroyWindow();
        dialog_.reset();
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }
    // The chart of person 1 shown: set, then painted once.
    void show_Chart(int kind = 1) {
        ASSERT_TRUE(SUCCEEDED(dialog_->set_Mode(kind)));
        ASSERT_EQ(dialog_->set_Objects(person_.Get(), tree_), S_OK);
        ui::testing::pump();
        dialog_->chart().wx()->Update();
        ui::testing::pump();
        ASSERT_NE(dialog_->chart().chart(), nullptr);
    }
    double zoom() {
        double value = 0;
        dialog_->chart().get_Zoom(&value);
        return value;
    }

    static inline bool entered_ = false;
    static inline IFamilyTree* tree_ = nullptr;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CGraphDlg> dialog_;
    ComPtr<IConnectionPoint> point_;
    DWORD cookie_ = 0;
    ComPtr<CChartListener> listener_;
    ComPtr<IPerson> person_;
};

TEST_F(ChartDialogOnKennedy, ShowsThePersonsChartFittedWithItsControls) {
    show_Chart();
    CGraphCtrl& chart = dialog_->chart();
    EXPECT_EQ(chart.chart_Kind(), 1);
    EXPECT_GE(listener_->filled, 1);
    // Fitted: one side fills the window, nothing scrolls.
    LONG w = 0, h = 0;
    ASSERT_EQ(chart.get_ChartSize(&w, &h), S_OK);
    const wxSize client = chart.wx()->GetClientSize();
    EXPECT_TRUE(std::abs(w - client.x) <= 1 || std::abs(h - client.y) <= 1) << w << "x" << h;
    int x = 1, y = 1;
    chart.get_ScrollPos(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // The zoom list, the depth list and the status line are filled.
    auto* zoomField = dynamic_cast<wxComboBox*>(ui::window_Of(dialog_->GetDlgItem(CGraphDlg::kZoomField)));
    ASSERT_NE(zoomField, nullptr);
    EXPECT_GE(zoomField->GetCount(), 2u);
    EXPECT_FALSE(dialog_->status_Text().empty());
    // The same objects again change nothing.
    const double before = zoom();
    EXPECT_EQ(dialog_->set_Objects(person_.Get(), tree_), S_OK);
    EXPECT_EQ(zoom(), before);
    EXPECT_TRUE(ui::testing::check_Layout(dialog_->wx()));
    ui::testing::pump();
    ui::testing::screenshot(frame_, "chart_dialog_kennedy");
}

TEST_F(ChartDialogOnKennedy, ZoomCommandsScaleWithinTheRangeAndKeepTheCentre) {
    show_Chart();
    CGraphCtrl& chart = dialog_->chart();
    EXPECT_TRUE(dialog_->execute_Command(CGraphDlg::kActualSize));
    EXPECT_NEAR(zoom(), std::clamp(1.0, chart.zoom_Range().minimum, chart.zoom_Range().maximum), 1e-3);
    const double actual = zoom();
    if (chart.check_Zoom(actual * std::sqrt(2.0)) == S_OK) {
        EXPECT_TRUE(dialog_->execute_Command(CGraphDlg::kZoomIn));
        EXPECT_NEAR(zoom(), actual * std::sqrt(2.0), 1e-3);
    }
    // Beyond the maximum: the nearest limit, which check_Zoom refuses to exceed.
    const double tooLarge = chart.zoom_Range().maximum * 4;
    EXPECT_EQ(chart.check_Zoom(tooLarge), E_FAIL);
    ASSERT_EQ(chart.set_Zoom(tooLarge, 3), S_OK);
    EXPECT_NEAR(zoom(), chart.zoom_Range().maximum, 1e-3);
    EXPECT_FALSE(dialog_->query_Command(CGraphDlg::kZoomIn, true).enabled);
    // Scrolled to the far corner and clamped there.
    LONG w = 0, h = 0;
    chart.get_ChartSize(&w, &h);
    const wxSize client = chart.wx()->GetClientSize();
    chart.scroll_By(-100000, -100000);
    int x = 0, y = 0;
    chart.get_ScrollPos(&x, &y);
    EXPECT_EQ(x, client.x - w);
    EXPECT_EQ(y, client.y - h);
    // A scroll message the window does not know keeps the offset.
    chart.on_Scroll(false, 8, 0);
    chart.get_ScrollPos(&x, &y);
    EXPECT_EQ(x, client.x - w);
    // Typing 150 and Enter in the zoom field zooms to 1.5 (within the range) and shows the scale.
    auto* field = dynamic_cast<wxComboBox*>(ui::window_Of(dialog_->GetDlgItem(CGraphDlg::kZoomField)));
    ASSERT_NE(field, nullptr);
    field->ChangeValue("150");
    dialog_->apply_ZoomText();
    EXPECT_NEAR(zoom(), std::min(1.5, chart.zoom_Range().maximum), 1e-3);
    field->ChangeValue("abc");
    dialog_->apply_ZoomText();
    EXPECT_EQ(field->GetValue().Last(), '%');
    // The last zoom entry fits the chart again.
    EXPECT_EQ(dialog_->choose_Zoom(static_cast<int>(field->GetCount()) - 1), S_OK);
    chart.get_ScrollPos(&x, &y);
    EXPECT_EQ(x, 0);
}

TEST_F(ChartDialogOnKennedy, ClickOnABoxAnnouncesItsPersonAndTheKeysWalk) {
    show_Chart();
    CGraphCtrl& chart = dialog_->chart();
    CanvasRect box{};
    ASSERT_EQ(chart.chart()->get_ObjectRect(person_.Get(), &box), S_OK);
    // The box is in drawn units: the window point adds the scroll offset.
    int ox = 0, oy = 0;
    chart.get_ScrollPos(&ox, &oy);
    const POINT at{box.x + box.width / 2 + ox, box.y + box.height / 2 + oy};
    // Hovering the box: its tip item, and the branch toggle over the node with children.
    chart.relay_Tip(wxEVT_MOTION, at);
    ComPtr<IObjectInfo> tip;
    EXPECT_EQ(chart.need_Item(IID_PPV_ARGS(&tip)), S_OK);
    EXPECT_NE(tip, nullptr);
    EXPECT_TRUE(chart.node_Button()->wx()->IsShown());
    listener_->changes = 0;
    chart.on_LeftDown(at, false);
    EXPECT_FALSE(chart.node_Button()->wx()->IsShown());
    EXPECT_EQ(listener_->changes, 1);
    ASSERT_NE(listener_->current, nullptr);
    LONG id = 0, wanted = 0;
    listener_->current->get_Id(&id);
    person_->get_Id(&wanted);
    EXPECT_EQ(id, wanted);
    EXPECT_FALSE(chart.is_Panning());
    // Empty area: no person, and a drag pans unless Shift or Ctrl is held.
    chart.on_LeftDown(POINT{1, 1}, true);
    EXPECT_FALSE(chart.is_Panning());
    EXPECT_EQ(listener_->current, nullptr);
    chart.on_LeftDown(POINT{1, 1}, false);
    EXPECT_TRUE(chart.is_Panning());
    chart.on_LeftUp(POINT{1, 1});
    EXPECT_FALSE(chart.is_Panning());
    // A key moves the current node and announces it; other keys pass.
    listener_->changes = 0;
    EXPECT_TRUE(chart.on_Key(WXK_HOME));
    EXPECT_EQ(listener_->changes, 1);
    EXPECT_FALSE(chart.on_Key('A'));
    // Busy: the right button does not pan.
    chart.set_Busy(true);
    chart.on_RightDown(POINT{2, 2});
    EXPECT_FALSE(chart.is_Panning());
    chart.set_Busy(false);
}

// A person dragged onto a family box of the chart reaches the host as a drop whose destination is that
// family (the host's edit manager makes the person its child); the box is drop-highlighted meanwhile and
// the highlight goes after the drop.
// A person dragged onto a box of the chart reaches the host as a drop whose destination is that box: a
// family box's family (the host's edit manager makes the person its child) or a person box's person (a
// partner). The box is drop-highlighted meanwhile and the highlight goes after the drop.
TEST_F(ChartDialogOnKennedy, APersonDroppedOnABoxIsOfferedWithTheBoxAsItsDestination) {
    ComPtr<IPerson> stranger;
    ASSERT_EQ(tree_->get_Person(2, &stranger), S_OK);
    ComPtr<CObjectDataSource> data = CObjectDataSource::make(com::iid_of<IPerson>, stranger.Get());
    ASSERT_NE(data, nullptr);
    struct Found {
        POINT at{-1, -1};
        ComPtr<IUnknown> object;
    };
    bool families = false;
    for (int kind = 0; kind < 5; ++kind) {
        SCOPED_TRACE(kind);
        show_Chart(kind);
        CGraphCtrl& chart = dialog_->chart();
        // The first person box and the first family box on a grid over the window.
        const wxSize client = chart.wx()->GetClientSize();
        Found person, family;
        for (int y = 1; y < 60; ++y)
            for (int x = 1; x < 60; ++x) {
                const POINT at{client.x * x / 60, client.y * y / 60};
                ComPtr<IGraphObject> object;
                DWORD flags = 0;
                if (FAILED(chart.hit_TestDrop(at, &object, &flags)) || (flags & 0xF00)) continue;
                ComPtr<IFamily> isFamily;
                ComPtr<IPerson> isPerson;
                if (!object) continue;
                if (!family.object && object->get_Object(IID_PPV_ARGS(&isFamily)) == S_OK && isFamily)
                    family = Found{at, isFamily};
                else if (!person.object && object->get_Object(IID_PPV_ARGS(&isPerson)) == S_OK && isPerson)
                    person = Found{at, isPerson};
            }
        ASSERT_NE(person.object, nullptr);
        families = families || family.object;
        for (const Found* box : {&person, &family}) {
            if (!box->object) continue;
            listener_->dropped = nullptr;
            const wxPoint screen = chart.wx()->ClientToScreen(wxPoint(box->at.x, box->at.y));
            EXPECT_NE(drag_With(ui::testing::drop_At(chart.wx(), screen), data.Get()), DROPEFFECT_NONE);
            ASSERT_NE(listener_->dropped, nullptr);
            ComPtr<IObjectLookup> lookup;
            ASSERT_EQ(listener_->dropped.As(&lookup), S_OK);
            ComPtr<IDropDescription> description;
            ASSERT_EQ(lookup->get(com::iid_of<IDropDescription>, com::void_pp(&description)), S_OK);
            ComPtr<IPerson> source;
            ASSERT_EQ(description->get_Source(IID_PPV_ARGS(&source)), S_OK);
            EXPECT_TRUE(com::is_SameObject(source.Get(), stranger.Get()));
            ComPtr<IFamily> onFamily;
            ComPtr<IPerson> onPerson;
            const HRESULT familyFound = description->get_Destination(IID_PPV_ARGS(&onFamily));
            const HRESULT personFound = description->get_Destination(IID_PPV_ARGS(&onPerson));
            if (box == &family) {
                EXPECT_EQ(familyFound, S_OK);
                EXPECT_NE(personFound, S_OK);
                EXPECT_TRUE(com::is_SameObject(onFamily.Get(), box->object.Get()));
            } else {
                EXPECT_EQ(personFound, S_OK);
                EXPECT_TRUE(com::is_SameObject(onPerson.Get(), box->object.Get()));
            }
        }
        // The drop highlight went with the drop.
        ComPtr<ISelection> current;
        ASSERT_EQ(chart.chart()->QueryInterface(IID_PPV_ARGS(&current)), S_OK);
        ComPtr<IPerson> highlighted;
        current->get_Selected(IID_PPV_ARGS(&highlighted));
        EXPECT_EQ(highlighted, nullptr);
    }
    RecordProperty("family boxes", families ? "yes" : "no");
    ui::testing::pump();
    ui::testing::screenshot(frame_, "chart_dialog_drop");
}

TEST_F(ChartDialogOnKennedy, ADragNearAnEdgeScrollsTheChart) {
    show_Chart(1);
    CGraphCtrl& chart = dialog_->chart();
    ASSERT_TRUE(dialog_->execute_Command(CGraphDlg::kActualSize));
    LONG w = 0, h = 0;
    chart.get_ChartSize(&w, &h);
    const wxSize client = chart.wx()->GetClientSize();
    if (w <= client.x) GTEST_SKIP() << "the chart fits the window";
    int before = 0, y = 0;
    chart.get_ScrollPos(&before, &y);
    ComPtr<IPerson> stranger;
    ASSERT_EQ(tree_->get_Person(2, &stranger), S_OK);
    ComPtr<CObjectDataSource> data = CObjectDataSource::make(com::iid_of<IPerson>, stranger.Get());
    const wxPoint edge = chart.wx()->ClientToScreen(wxPoint(client.x - 2, client.y / 2));
    drag_With(ui::testing::drop_At(chart.wx(), edge), data.Get());
    int after = 0;
    chart.get_ScrollPos(&after, &y);
    // Towards the right edge by a step of 3/50 of the window, within the chart.
    EXPECT_LT(after, before);
    EXPECT_GE(after, before - client.x * 3 / 50);
}

// A dragged person carries its card as the drag image: an image list of exactly the card's size holding the
// card, at the pointer (hot spot 0, 0), shown; drop targets hide and end it; it goes with the drag.
TEST_F(ChartDialogOnKennedy, ADraggedPersonCarriesItsCardAsTheDragImage) {
    ComPtr<IPerson> dragged;
    ASSERT_EQ(tree_->get_Person(2, &dragged), S_OK);
    ComPtr<IDisplayImage> card;
    ASSERT_EQ(create_DisplayImage(&card, dragged.Get(), 255), S_OK);
    int width = 0, height = 0;
    ASSERT_EQ(card->get_Size(&width, &height), S_OK);
    ASSERT_GT(width, 0);
    ComPtr<CObjectDataSource> data = CObjectDataSource::make(com::iid_of<IPerson>, dragged.Get());
    std::optional<ui::DragImageState> during, hidden;
    wxSize listSize;
    int listCount = 0;
    const ui::DragRunner runner = [&](wxDataObject&, int, IDropSource* source) {
        source->GiveFeedback(DROPEFFECT_COPY);
        during = ui::drag_Image();
        if (const COleDropSourcePerson* active = active_DragSource(); active && active->image_List()) {
            listSize = active->image_List()->images()->GetSize();
            listCount = active->image_List()->images()->GetImageCount();
        }
        show_DragImage(false);
        hidden = ui::drag_Image();
        show_DragImage(true);
        return wxDragNone;
    };
    drag_With(runner, data.Get());
    EXPECT_EQ(listSize, wxSize(width, height));
    EXPECT_EQ(listCount, 1);
    ASSERT_TRUE(during.has_value());
    EXPECT_TRUE(during->shown);
    EXPECT_EQ(during->hotspot, wxPoint(0, 0));
    EXPECT_EQ(during->at, wxGetMousePosition());
    ASSERT_EQ(during->image.GetWidth(), width);
    ASSERT_EQ(during->image.GetHeight(), height);
    // The card as it draws itself on its own: the same pixels.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bits = CreateBitmap(width, height, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bits);
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ASSERT_EQ(card->draw(dc, &all), S_OK);
    SelectObject(dc, old);
    DeleteDC(dc);
    const wxImage alone = ui::to_Bitmap(bits).ConvertToImage();
    DeleteObject(bits);
    const wxImage image = during->image.ConvertToImage();
    std::set<unsigned> colours;
    int same = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            colours.insert(unsigned(image.GetRed(x, y)) << 16 | unsigned(image.GetGreen(x, y)) << 8 |
                           image.GetBlue(x, y));
            same += image.GetRed(x, y) == alone.GetRed(x, y) &&
                    image.GetGreen(x, y) == alone.GetGreen(x, y) &&
                    image.GetBlue(x, y) == alone.GetBlue(x, y);
        }
    EXPECT_EQ(same, width * height);
    // Frame, background, text and icon: more than a plain fill.
    EXPECT_GE(colours.size(), 3u);
    EXPECT_EQ(image.GetRed(0, 0) + image.GetGreen(0, 0) + image.GetBlue(0, 0), 0) << "the black frame";
    ASSERT_TRUE(hidden.has_value());
    EXPECT_FALSE(hidden->shown);
    // The drop source went with the drag, and its image with it.
    EXPECT_EQ(active_DragSource(), nullptr);
    EXPECT_FALSE(ui::drag_Image().has_value());
    // A drop target ends it at the drop.
    const ui::DragRunner dropping = [&](wxDataObject&, int, IDropSource*) {
        EXPECT_TRUE(ui::drag_Image().has_value());
        end_DragImage();
        EXPECT_EQ(active_DragSource(), nullptr);
        during = ui::drag_Image();
        return wxDragNone;
    };
    drag_With(dropping, data.Get());
    EXPECT_FALSE(during.has_value());
}

// A press on a person and a move of the held button drag the chart's selection out as a person; a plain
// click drags nothing.
TEST_F(ChartDialogOnKennedy, AHeldMoveFromAPersonDragsItOut) {
    show_Chart();
    CGraphCtrl& chart = dialog_->chart();
    CanvasRect box{};
    ASSERT_EQ(chart.chart()->get_ObjectRect(person_.Get(), &box), S_OK);
    int ox = 0, oy = 0;
    chart.get_ScrollPos(&ox, &oy);
    const POINT at{box.x + box.width / 2 + ox, box.y + box.height / 2 + oy};
    int drags = 0;
    bool offersPerson = false;
    const ui::DragRunner before = ui::set_DragRunner([&](wxDataObject& data, int, IDropSource*) {
        ++drags;
        const ui::OwnDrag* own = ui::own_Drag();
        FORMATETC format{person_ClipFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        offersPerson = own && own->data && own->data->QueryGetData(&format) == S_OK;
        (void)data;
        return wxDragCopy;
    });
    chart.on_LeftDown(at, false);
    chart.on_LeftUp(at);
    EXPECT_EQ(drags, 0);
    chart.on_LeftDown(at, false);
    chart.on_DragMove(POINT{at.x + 1, at.y});
    EXPECT_EQ(drags, 0);
    chart.on_DragMove(POINT{at.x + 20, at.y + 20});
    EXPECT_EQ(drags, 1);
    EXPECT_TRUE(offersPerson);
    chart.on_LeftUp(at);
    ui::set_DragRunner(before);
}

// "Senden": the chart goes to the mail program as one picture attachment, after the mail settings.
TEST_F(ChartDialogOnKennedy, SendingTheChartAttachesItsPictureToANewMail) {
    TAV_NEED_TOOLS("identify");
    show_Chart();
    coretest::CStandInMailer mailer(0);
    int asked = 0;
    core::set_ConfigureAnswer([&](REFIID, IUnknown*, IUnknown*, LONG_PTR, HWND) {
        ++asked;
        return S_OK;
    });
    ASSERT_TRUE(dialog_->query_Command(CGraphDlg::kSend, true).enabled);
    EXPECT_TRUE(dialog_->execute_Command(CGraphDlg::kSend));
    core::set_ConfigureAnswer({});
    EXPECT_EQ(asked, 1);
    // One attachment: the argument after the only "--attach".
    std::vector<std::string> arguments;
    std::istringstream lines(mailer.log());
    for (std::string line; std::getline(lines, line);)
        arguments.push_back(line);
    ASSERT_EQ(std::count(arguments.begin(), arguments.end(), "--attach"), 1) << mailer.log();
    const auto attach = std::find(arguments.begin(), arguments.end(), "--attach");
    ASSERT_NE(attach + 1, arguments.end());
    const std::string size = tavtest::run_Shell("identify -format '%wx%h' '" + *(attach + 1) + "'");
    EXPECT_NE(size.find('x'), std::string::npos) << size;
    EXPECT_NE(size.rfind("0x", 0), 0u) << size;
}

// Hears menus and answers with a fixed result.
class CMenuListener final : public com::ComObject<IMenuSink> {
public:
    explicit CMenuListener(HRESULT answer) : answer_(answer) {}
    HRESULT on_Menu(IUnknown* menu) override {
        heard.push_back(menu);
        return answer_;
    }
    std::vector<IUnknown*> heard;

private:
    HRESULT answer_;
};

// A menu handed to the chart control goes to its listeners, the first of which is its dialog, which hands
// it on to the tree's menu listeners; a listener that fails makes the control's answer.
TEST_F(ChartDialogOnKennedy, TheControlsMenusReachTheTreesMenuListenersThroughItsDialog) {
    show_Chart();
    auto onTree = com::make_object<CMenuListener>(S_OK);
    ComPtr<IConnectionPointContainer> treePoints;
    ComPtr<IConnectionPoint> treePoint;
    DWORD treeCookie = 0;
    ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&treePoints)), S_OK);
    ASSERT_EQ(treePoints->FindConnectionPoint(com::iid_of<IMenuSink>, &treePoint), S_OK);
    ASSERT_EQ(treePoint->Advise(static_cast<IMenuSink*>(onTree.Get()), &treeCookie), S_OK);
    ComPtr<IMenuSink> control;
    ASSERT_EQ(dialog_->chart().QueryInterface(IID_PPV_ARGS(&control)), S_OK);
    auto menu = com::make_object<CMenuListener>(S_OK);
    IUnknown* menuObject = static_cast<IMenuSink*>(menu.Get());
    EXPECT_EQ(control->on_Menu(menuObject), S_OK);
    EXPECT_EQ(onTree->heard, std::vector<IUnknown*>{menuObject});

    ComPtr<IConnectionPointContainer> controlPoints;
    ComPtr<IConnectionPoint> controlPoint;
    DWORD controlCookie = 0;
    ASSERT_EQ(control.As(&controlPoints), S_OK);
    ASSERT_EQ(controlPoints->FindConnectionPoint(com::iid_of<IMenuSink>, &controlPoint), S_OK);
    auto failing = com::make_object<CMenuListener>(E_ACCESSDENIED);
    ASSERT_EQ(controlPoint->Advise(static_cast<IMenuSink*>(failing.Get()), &controlCookie), S_OK);
    EXPECT_EQ(control->on_Menu(menuObject), E_ACCESSDENIED);
    EXPECT_EQ(onTree->heard.size(), 2u);
    EXPECT_EQ(failing->heard.size(), 1u);
    controlPoint->Unadvise(controlCookie);
    treePoint->Unadvise(treeCookie);
}

TEST_F(ChartDialogOnKennedy, TheBranchToggleHidesAndShowsTheChildrenOfANode) {
    show_Chart(1);
    CGraphCtrl& chart = dialog_->chart();
    CanvasRect box{};
    ASSERT_EQ(chart.chart()->get_ObjectRect(person_.Get(), &box), S_OK);
    int ox = 0, oy = 0;
    chart.get_ScrollPos(&ox, &oy);
    ComPtr<IGraphObject> node;
    ASSERT_EQ(
        chart.hit_Test(POINT{box.x + box.width / 2 + ox, box.y + box.height / 2 + oy}, IID_PPV_ARGS(&node)),
        S_OK);
    ASSERT_EQ(node->has_Children(), S_OK);
    ASSERT_EQ(chart.place_NodeButton(node.Get()), S_OK);
    CCheckBoxDlg* toggle = chart.node_Button();
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->wx()->IsShown());
    EXPECT_TRUE(toggle->is_Checked());
    LONG width = 0, height = 0;
    chart.chart()->get_Size(&width, &height);
    // Unchecked: the branch below goes and the chart shrinks; checked again, it comes back.
    auto* check = dynamic_cast<wxCheckBox*>(ui::window_Of(toggle->GetDlgItem(CCheckBoxDlg::kCheck)));
    ASSERT_NE(check, nullptr);
    check->SetValue(false);
    toggle->on_Clicked();
    LONG hiddenWidth = 0, hiddenHeight = 0;
    chart.chart()->get_Size(&hiddenWidth, &hiddenHeight);
    EXPECT_LT(static_cast<long long>(hiddenWidth) * hiddenHeight, static_cast<long long>(width) * height);
    // Laid out again, the chart let the toggle go; over the new node it shows the hidden branch unchecked.
    EXPECT_FALSE(toggle->wx()->IsShown());
    EXPECT_EQ(toggle->object(), nullptr);
    ASSERT_EQ(chart.chart()->get_ObjectRect(person_.Get(), &box), S_OK);
    chart.get_ScrollPos(&ox, &oy);
    node = nullptr;
    ASSERT_EQ(
        chart.hit_Test(POINT{box.x + box.width / 2 + ox, box.y + box.height / 2 + oy}, IID_PPV_ARGS(&node)),
        S_OK);
    ASSERT_EQ(chart.place_NodeButton(node.Get()), S_OK);
    EXPECT_FALSE(toggle->is_Checked());
    check->SetValue(true);
    toggle->on_Clicked();
    LONG againWidth = 0, againHeight = 0;
    chart.chart()->get_Size(&againWidth, &againHeight);
    EXPECT_EQ(againWidth, width);
    EXPECT_EQ(againHeight, height);
}

// The status line names the chart's kind, its start person and its size: a shallower depth chosen in the
// depth list shows the smaller size at once; hourglass, bow tie and T-shirt charts name their kind too.
TEST_F(ChartDialogOnKennedy, TheStatusLineFollowsTheDepthAndNamesEveryKind) {
    show_Chart(1);
    auto* depths = dynamic_cast<wxChoice*>(ui::window_Of(dialog_->GetDlgItem(CGraphDlg::kDepthList)));
    ASSERT_NE(depths, nullptr);
    ASSERT_GE(depths->GetCount(), 2u);
    const auto size_Shown = [&] {
        LONG w = 0, h = 0;
        dialog_->chart().chart()->get_Size(&w, &h);
        return text::from_Utf8("(" + std::to_string(w) + " x " + std::to_string(h) + ")");
    };
    const std::u16string before = dialog_->status_Text();
    EXPECT_NE(before.find(size_Shown()), std::u16string::npos) << text::to_Utf8(before);
    // The first entry is the shallowest.
    depths->SetSelection(0);
    wxCommandEvent chosen(wxEVT_CHOICE, depths->GetId());
    chosen.SetEventObject(depths);
    chosen.SetInt(0);
    depths->ProcessWindowEvent(chosen);
    const std::u16string after = dialog_->status_Text();
    EXPECT_NE(after, before);
    EXPECT_NE(after.find(size_Shown()), std::u16string::npos) << text::to_Utf8(after);
    for (UINT kind = CGraphDlg::kFirstKind; kind <= CGraphDlg::kLastKind; ++kind) {
        ASSERT_TRUE(dialog_->execute_Command(kind));
        const std::u16string status = dialog_->status_Text();
        EXPECT_GT(status.find(u", "), 0u) << kind << ": " << text::to_Utf8(status);
        EXPECT_NE(status.find(size_Shown()), std::u16string::npos) << kind << ": " << text::to_Utf8(status);
    }
}

// The context menu and the menu button's menu show the language's texts in every submenu's caption, not
// the resource's placeholders ("0x3007" for the settings, "0x300C" for rotation and mirror), in German and
// in English.
TEST_F(ChartDialogOnKennedy, TheMenusShowTextsInEveryLanguage) {
    CAppContext* context = get_AppContext();
    IBabel* babel = context ? context->get_Language() : nullptr;
    ASSERT_NE(babel, nullptr);
    struct German {
        IBabel* babel;
        ~German() { babel->set_Language(0); }
    } german{babel};
    for (const int language : {0, 1}) {
        ASSERT_TRUE(babel->set_Language(language));
        // The menu button takes its menu when the dialog is made: a dialog of the language.
        dialog_->DestroyWindow();
        dialog_ = std::make_unique<CGraphDlg>(nullptr);
        ASSERT_TRUE(dialog_->Create(kGraphTemplate, ui::hwnd_Of(frame_)));
        dialog_->wx()->SetSize(frame_->GetClientSize());
        show_Chart();
        std::vector<std::vector<std::string>> shown;
        ui::testing::ExpectPopup look([&](wxMenu& menu) {
            shown.push_back(ui::testing::placeholder_Labels(menu));
            // The rotation submenu is there under a caption of its own.
            EXPECT_NE(menu.FindItem(CGraphDlg::kRotateLeft), nullptr);
            return 0u;
        });
        wxContextMenuEvent event(wxEVT_CONTEXT_MENU, dialog_->wx()->GetId(), wxPoint(40, 40));
        event.SetEventObject(dialog_->wx());
        dialog_->wx()->ProcessWindowEvent(event);
        auto* button =
            dynamic_cast<CHoverButton*>(ui::window_Of(dialog_->GetDlgItem(CGraphDlg::kMenuButton)));
        ASSERT_NE(button, nullptr);
        button->on_Click();
        ASSERT_EQ(shown.size(), 2u) << language;
        for (const auto& labels : shown)
            EXPECT_TRUE(labels.empty()) << "language " << language << ": " << labels.front();
    }
}

TEST_F(ChartDialogOnKennedy, ChartKindsAndTheModeRerootTheChart) {
    show_Chart(0);
    EXPECT_EQ(dialog_->chart().chart_Kind(), 0);
    EXPECT_EQ(dialog_->query_Command(CGraphDlg::kFirstKind, true).check, 1);
    EXPECT_TRUE(dialog_->execute_Command(CGraphDlg::kFirstKind + 2));
    EXPECT_EQ(dialog_->chart().chart_Kind(), 2);
    EXPECT_EQ(dialog_->query_Command(CGraphDlg::kFirstKind + 2, true).check, 1);
    EXPECT_EQ(dialog_->query_Command(CGraphDlg::kFirstKind, true).check, 0);
}

TEST_F(ChartDialogOnKennedy, ObjectsWithoutAPersonLeaveTheWindowEmpty) {
    // A tree alone has no start person: refused, and no chart is made.
    EXPECT_EQ(dialog_->chart().set_Objects(tree_, nullptr), E_INVALIDARG);
    ComPtr<IGraphTree> chart;
    EXPECT_TRUE(FAILED(dialog_->chart().get_Object(IID_PPV_ARGS(&chart))));
    EXPECT_EQ(chart, nullptr);
    // With a chart, a change event without its flag is refused and a flagged one lays the chart out again.
    show_Chart();
    ComPtr<IPersonListEvents> changes;
    ASSERT_EQ(dialog_->chart().QueryInterface(IID_PPV_ARGS(&changes)), S_OK);
    EXPECT_EQ(changes->OnPersonListChanged(nullptr), E_INVALIDARG);
    EXPECT_EQ(changes->OnPersonListChanged(tree_), S_OK);
    EXPECT_NE(dialog_->chart().chart(), nullptr);
}

TEST_F(ChartDialogOnKennedy, PrintingHoldsTheBusyStateUntilItEndsOrFails) {
    show_Chart();
    CGraphCtrl& chart = dialog_->chart();
    ComPtr<IPrintable> printing;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&printing)), S_OK);
    // A page that cannot be printed ends the busy state, and the chart paints again.
    chart.set_Busy(true);
    EXPECT_TRUE(FAILED(printing->PrintPage(nullptr, nullptr, 1)));
    EXPECT_EQ(chart.busy_Count(), 0);
    // The document's end ends it whatever came before.
    chart.set_Busy(true);
    chart.set_Busy(true);
    printing->end_Print(nullptr, nullptr);
    EXPECT_EQ(chart.busy_Count(), 0);
}

// The Ghostscript view's PostScript goes into a new file, never over a "tmp.ps" someone left in the shared
// temporary folder.
TEST_F(ChartDialogOnKennedy, PostScriptForViewingGoesIntoANewTemporaryFile) {
    show_Chart();
    const char16_t* folder = linked::general().get_TempPath();
    ASSERT_NE(folder, nullptr);
    const std::filesystem::path planted = std::filesystem::path(text::to_Utf8(folder)) / "tmp.ps";
    std::ofstream(planted) << "keep";
    std::u16string path;
    ASSERT_EQ(dialog_->export_Temporary(nullptr, &path), S_OK);
    const std::filesystem::path written(text::to_Utf8(path));
    EXPECT_NE(written, planted);
    std::ifstream in(written);
    std::string head;
    in >> head;
    EXPECT_EQ(head.substr(0, 2), "%!");
    std::ifstream kept(planted);
    std::string old;
    kept >> old;
    EXPECT_EQ(old, "keep");
    std::filesystem::remove(written);
    std::filesystem::remove(planted);
}

TEST(ChartDialog, WithoutObjectsCommandsAreOffAndTheTemplatesLayOut) {
    const bool entered = dlgxtest::enter_Library();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "chart", wxPoint(20, 20), wxSize(400, 360));
    {
        CGraphDlg dialog(nullptr);
        ASSERT_TRUE(dialog.Create(kGraphTemplate, ui::hwnd_Of(frame)));
        dialog.wx()->SetSize(frame->GetClientSize());
        frame->Show();
        ui::testing::pump();
        for (UINT id : {CGraphDlg::kCopy, CGraphDlg::kFind, CGraphDlg::kExport, CGraphDlg::kZoomFit})
            EXPECT_FALSE(dialog.query_Command(id, true).enabled) << id;
        EXPECT_EQ(dialog.chart().get_Object(com::iid_of<IGraphTree>, nullptr), E_POINTER);
        ComPtr<IGraphTree> chart;
        EXPECT_EQ(dialog.chart().get_Object(IID_PPV_ARGS(&chart)), E_INVALIDARG);
        EXPECT_EQ(chart, nullptr);
        EXPECT_TRUE(ui::testing::check_Layout(dialog.wx()));
        CCheckBoxDlg popup(ui::hwnd_Of(frame));
        ASSERT_TRUE(popup.Create(kCheckBoxTemplate, ui::hwnd_Of(frame)));
        EXPECT_TRUE(ui::testing::check_Layout(popup.wx()));
        popup.DestroyWindow();
        dialog.DestroyWindow();
    }
    frame->Destroy();
    ui::testing::pump();
    if (entered) ui::ModuleApp::exit_All();
}

}  // namespace

TEST_F(ChartDialogOnKennedy, PersonDataAndFontCommandsOpenTheirHosts) {
    show_Chart();
    // Each opens its modal host over the chart's configuration; cancelled, the chart is laid out again.
    for (const auto& [command, host] :
         {std::pair{CGraphDlg::kConfigurePersons, 8547}, std::pair{CGraphDlg::kConfigureFamilies, 8547},
          std::pair{CGraphDlg::kConfigureFont, 8417}}) {
        ASSERT_TRUE(dialog_->query_Command(command, true).enabled) << command;
        ui::testing::ExpectModal<wxDialog> cancel([host = host](wxDialog& dialog) {
            EXPECT_NE(dialog.FindWindow(host), nullptr);
            return wxID_CANCEL;
        });
        EXPECT_TRUE(dialog_->execute_Command(command));
        EXPECT_NE(dialog_->chart().chart(), nullptr);
    }
}

TEST_F(ChartDialogOnKennedy, PrintOutputShowsTheTilesAndGivesTheChosenOutput) {
    show_Chart();
    ComPtr<ITilePrint> tiles;
    ASSERT_EQ(dialog_->chart().get_TilePrint(&tiles), S_OK);
    ASSERT_EQ(tiles->set_FontSize(95), S_OK);
    CPrintDlg output(tiles.Get(), nullptr, ui::hwnd_Of(frame_));
    ASSERT_TRUE(output.Create(kPrintOutputTemplate, ui::hwnd_Of(frame_)));
    output.wx()->SetSize(output.wx()->GetBestSize());
    // 9.5 points show as 9.
    const std::u16string text = ui::get_WindowText(output.GetDlgItem(CPrintDlg::kConfigText));
    EXPECT_NE(text.find(u": 9 pt"), std::u16string::npos) << text::to_Utf8(text);
    EXPECT_TRUE(ui::testing::check_Layout(output.wx()));
    output.wx()->Show();
    ui::testing::pump();
    ui::testing::screenshot(output.wx(), "print_output");
    // "&Start" at once is the printer; the PDF choice is 3.
    EXPECT_TRUE(ui::testing::click(output.wx(), IDOK));
    EXPECT_EQ(output.output_Choice(), 0);
    EXPECT_TRUE(ui::testing::click(output.wx(), CPrintDlg::kPdf));
    EXPECT_TRUE(ui::testing::click(output.wx(), IDOK));
    EXPECT_EQ(output.output_Choice(), 3);
    output.DestroyWindow();
}
