// The statistics view on a computed table: selector filled, pie takes its series from the columns, a data
// point answers its persons, export writes beside the target and keeps the old file on failure.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <wx/bmpcbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "TavCore/foundation/collections/CCollection.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/statistics/CStatInfoDlg.h"
#include "TavDlgX/statistics/CStatsDlg.h"
#include "model/IClipboardCommands.h"
#include "model/ICommandTarget.h"
#include "model/IEnumStatisticTypes.h"
#include "model/IExport.h"
#include "model/IObjectFactory.h"
#include "model/IStatisticType.h"
#include "model/IStatisticTypeList.h"
#include "model/IStatisticsTable.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/scopes.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/images/ImageStrip.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/testing/ExpectPopup.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/file.h"
#include "platform/win/module.h"

namespace {

// Tests the statistics view and its information dialog against a small fixed table held in memory.
// The fakes form a chain: the person set makes the calculator, the calculator answers one
// statistic, and the statistic answers types, labels, values and cells. A fixture test hands the
// person set to the view and can then look back through the chain at what the view asked for. The
// view has no result until its objects are set, so several tests check the same command before and
// after that call. Other results are read back from the clipboard, from drawn pixels or from files
// in a temporary folder.
class CType final : public com::ComObject<IStatisticType> {
public:
    CType(std::u16string name, LONG value) : name_(std::move(name)), value_(value) {}
    // The caller gets a pointer into name_, not a copy, so it is valid only as long as this object
    // lives.
    HRESULT get_Name(const char16_t** name) override {
        *name = name_.c_str();
        return S_OK;
    }
    HRESULT get_Value(LONG* value) override {
        *value = value_;
        return S_OK;
    }

private:
    std::u16string name_;
    LONG value_;
};

// The item source that CCollection reads the type list through. It holds a pointer to the vector,
// not a copy, so the statistic owning the vector has to outlive the list.
struct TypeItems {
    const std::vector<ComPtr<CType>>* types;
    LONG count() const { return static_cast<LONG>(types->size()); }
    // The index is not checked and must be below count(). The pointer is converted to
    // IStatisticType before it goes into the untyped out parameter, since no conversion can happen
    // after that; the added reference belongs to the caller.
    HRESULT get(LONG index, void** out) const {
        IStatisticType* type = (*types)[static_cast<size_t>(index)].Get();
        type->AddRef();
        *out = type;
        return S_OK;
    }
};

// A person set that serves only as an object to hand out: asking it for its persons fails with
// E_NOTIMPL.
class CPersons final : public com::ComObject<IPersonManager> {
public:
    HRESULT get_Persons(IObjectCollection**) override { return E_NOTIMPL; }
};

// Two statistics of 2 rows by 3 columns; cells answer a person set each.
class CStatistics final : public com::ComObject<IStatistics, IStatisticsTable> {
public:
    std::vector<ComPtr<CType>> types{com::make_object<CType>(u"Geburten", 0),
                                     com::make_object<CType>(u"Alter", 1)};
    // Index into types, and so 0 or 1; set_Type stores what it is given without a check, and
    // get_Type and get_Title rely on it.
    LONG current = 0;
    // Counts the calls of set_Type, including those that set the type already current. A caller
    // that wants to avoid a recomputation has to compare before it calls.
    int recomputed = 0;
    // The last cell asked for. -9 is no valid index, so a test that finds 2 and 1 here knows that
    // get_Cell was really called.
    LONG cellColumn = -9, cellRow = -9;

    HRESULT get_Type(IStatisticType** type) override {
        *type = types[static_cast<size_t>(current)].Get();
        (*type)->AddRef();
        return S_OK;
    }
    HRESULT set_Type(LONG type) override {
        current = type;
        ++recomputed;
        return S_OK;
    }
    HRESULT get_Types(IStatisticTypeList** out) override {
        using List = core::CCollection<IStatisticTypeList, TypeItems>;
        // The list's items point at the types vector inside this object.
        return com::create_object<List>(out, static_cast<IStatistics*>(this), TypeItems{&types});
    }
    // Has to agree with the arrays below: 3 columns by 2 rows need six values, three column labels
    // and two row labels.
    HRESULT get_Size(LONG* columns, LONG* rows) override {
        *columns = 3;
        *rows = 2;
        return S_OK;
    }
    HRESULT get_Title(const char16_t** title) override {
        *title = current ? u"Alter" : u"Geburten";
        return S_OK;
    }
    HRESULT get_TableText1(const char16_t** text) override {
        *text = u"Fußnote";
        return S_OK;
    }
    HRESULT get_TableText2(const char16_t** text) override {
        *text = u"Jahrzehnt";
        return S_OK;
    }
    HRESULT get_TableText3(const char16_t** text) override {
        *text = u"Anzahl";
        return S_OK;
    }
    HRESULT get_Values(const double** values) override {
        *values = values_;
        return S_OK;
    }
    HRESULT get_ColumnLabels(const char16_t* const** labels) override {
        *labels = columns_;
        return S_OK;
    }
    HRESULT get_RowLabels(const char16_t* const** labels) override {
        *labels = rows_;
        return S_OK;
    }
    // Notes the cell and answers a fresh person set. Detach gives the only reference to the
    // caller, who has to release it.
    HRESULT get_Cell(LONG column, LONG row, IPersonManager** persons) override {
        cellColumn = column;
        cellRow = row;
        *persons = com::make_object<CPersons>().Detach();
        return S_OK;
    }

private:
    // Column by column, so a cell lies at column * 2 + row. Column 1, row 1 is index 3 and holds
    // 5; row 0 reads 1, 2, 3 and row 1 reads 4, 5, 6.
    const double values_[6] = {1, 4, 2, 5, 3, 6};  // [column][row]
    const char16_t* const columns_[3] = {u"1910", u"1920", u"1930"};
    const char16_t* const rows_[2] = {u"Männer", u"Frauen"};
};

// Answers the same statistic on each call instead of a new one, so a test can inspect through made
// the very object the view works with. Each answer adds a reference for the caller while made
// keeps its own.
class CCalculator final : public com::ComObject<IStatisticsFactory> {
public:
    ComPtr<CStatistics> made = com::make_object<CStatistics>();
    HRESULT create_Statistics(IStatistics** out, IUnknown*) override {
        *out = made.Get();
        (*out)->AddRef();
        return S_OK;
    }
};

// The object the view is given: a person set whose factory makes the calculator.
class CPersonSet final : public com::ComObject<IPersonManager, IObjectFactory> {
public:
    // Public so that tests reach the statistic as persons->calculator->made.
    ComPtr<CCalculator> calculator = com::make_object<CCalculator>();
    HRESULT get_Persons(IObjectCollection**) override { return E_NOTIMPL; }
    // Knows one interface only. For another id it returns E_NOINTERFACE and leaves the out
    // parameter untouched.
    HRESULT create_Object(REFIID id, IUnknown** out) override {
        if (id != com::iid_of<IStatisticsFactory>) return E_NOINTERFACE;
        *out = static_cast<IStatisticsFactory*>(calculator.Get());
        (*out)->AddRef();
        return S_OK;
    }
};

// Reads a whole file unchanged, in binary mode so that no line ends are translated. A file that
// cannot be opened gives an empty string, which lets a caller check for absence as well. Each
// UTF-16 unit of the path becomes one char, so the path has to be plain ASCII.
std::string read_Bytes(const std::u16string& path) {
    std::ifstream in(std::string(path.begin(), path.end()), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class StatsDialogTest : public ::testing::Test {
protected:
    // The frame comes first because the dialog is created as its child. The result of Create is
    // only stored: a fatal assertion returns from the function it stands in and cannot be used in
    // a constructor, so each test of the fixture starts by asserting created_.
    StatsDialogTest()
        : frame_(new wxFrame(nullptr, wxID_ANY, "Statistik", wxPoint(20, 20), wxSize(1000, 600))) {
        dialog_ = std::make_unique<CStatsDlg>(nullptr);
        created_ = dialog_->Create(kStatsTemplate, ui::hwnd_Of(frame_));
        frame_->Show();
        ui::testing::pump();
    }
    // Takes things down in the reverse order: the dialog's window, then the dialog object, then
    // the frame that was its parent.
    ~StatsDialogTest() override {
        dialog_->DestroyWindow();
        dialog_.reset();
        frame_->Destroy();
    }
    // Null when the control is no wxChoice, so a test has to check the result before using it.
    wxChoice* selector(int id) { return dynamic_cast<wxChoice*>(ui::window_Of(dialog_->GetDlgItem(id))); }

    // A plain pointer because wxWidgets deletes a top-level window itself after Destroy.
    wxFrame* frame_;
    std::unique_ptr<CStatsDlg> dialog_;
    bool created_ = false;
};

TEST_F(StatsDialogTest, ObjectsFillTheSelectorAndAnUnchangedStatisticIsNotRecomputed) {
    ASSERT_TRUE(created_);
    EXPECT_TRUE(ui::testing::check_Layout(dialog_->wx()));
    ComPtr<CPersonSet> persons = com::make_object<CPersonSet>();
    ASSERT_EQ(dialog_->set_Objects(static_cast<IPersonManager*>(persons.Get()), nullptr), S_OK);
    wxChoice* statistics = selector(CStatsDlg::kStatisticSelector);
    ASSERT_NE(statistics, nullptr);
    ASSERT_EQ(statistics->GetCount(), 2u);
    EXPECT_EQ(statistics->GetString(1), "Alter");
    EXPECT_EQ(statistics->GetSelection(), 0);
    EXPECT_EQ(dialog_->chart().get_Title(), u"Geburten");
    EXPECT_EQ(dialog_->chart().rows(), 2);
    EXPECT_EQ(dialog_->chart().columns(), 3);
    EXPECT_TRUE(ui::window_Of(dialog_->GetDlgItem(CStatsDlg::kChart))->IsEnabled());

    CStatistics& result = *persons->calculator->made.Get();
    // Only the difference from here on is checked, so it does not matter how often set_Objects has
    // set the type.
    const int before = result.recomputed;
    // Statistic 0 is already current: the call succeeds but must not reach set_Type, which would
    // count it.
    EXPECT_EQ(dialog_->select_Statistic(0), S_OK);
    EXPECT_EQ(result.recomputed, before);
    EXPECT_EQ(dialog_->select_Statistic(1), S_OK);
    EXPECT_EQ(result.recomputed, before + 1);
    EXPECT_EQ(dialog_->chart().get_Title(), u"Alter");
    frame_->Refresh();
    ui::testing::pump();
    ui::testing::screenshot(frame_, "statistics_8900");
}

TEST_F(StatsDialogTest, PieTakesItsSeriesFromColumnsAndADataPointAnswersItsCell) {
    ASSERT_TRUE(created_);
    ComPtr<CPersonSet> persons = com::make_object<CPersonSet>();
    dialog_->set_Objects(static_cast<IPersonManager*>(persons.Get()), nullptr);
    // The bars come last on purpose: the data point selected further down is read with the series
    // in rows, which would be swapped under the pie.
    for (int type : {int(ui::ChartCtrl::pie), int(ui::ChartCtrl::bars3d)}) {
        dialog_->set_ChartType(type);
        EXPECT_EQ(dialog_->chart().series_InRows(), type != ui::ChartCtrl::pie) << type;
    }
    LONG row = -1, column = -1;
    // A selected legend entry belongs to a series but to no cell, so both the point and its
    // persons are refused.
    dialog_->chart().select(ui::ChartCtrl::Part{ui::ChartCtrl::legend, 1});
    EXPECT_EQ(dialog_->get_SelectedPoint(&row, &column), E_FAIL);
    ComPtr<IPersonManager> none;
    EXPECT_EQ(dialog_->get_PointPersons(&none), E_FAIL);
    // Series and point count from 1 in the chart, row and column from 0 in the table. With the
    // series in rows, series 2 and point 3 become row 1 and column 2.
    dialog_->chart().select(ui::ChartCtrl::Part{ui::ChartCtrl::point, 2, 3});
    ASSERT_EQ(dialog_->get_SelectedPoint(&row, &column), S_OK);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 2);
    ComPtr<ISelection> selection;
    // The same persons through the selection interface; the statistic's notes then show that the
    // request arrived as column 2, row 1, in that order.
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&selection)), S_OK);
    ComPtr<IPersonManager> point;
    EXPECT_EQ(selection->get_Selected(IID_PPV_ARGS(&point)), S_OK);
    EXPECT_EQ(persons->calculator->made->cellColumn, 2);
    EXPECT_EQ(persons->calculator->made->cellRow, 1);
}

TEST_F(StatsDialogTest, PictureFaceIsEmptyUntilAStatisticIsShownAndDrawsTheChart) {
    ASSERT_TRUE(created_);
    ComPtr<IDisplayImage> image;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&image)), S_OK);
    // S_OK means empty and S_FALSE means not empty. Both are success codes, so the exact value has
    // to be compared; SUCCEEDED would accept either.
    EXPECT_EQ(image->is_Empty(), S_OK);
    ComPtr<CPersonSet> persons = com::make_object<CPersonSet>();
    dialog_->set_Objects(static_cast<IPersonManager*>(persons.Get()), nullptr);
    EXPECT_EQ(image->is_Empty(), S_FALSE);
    int width = 0, height = 0;
    ASSERT_EQ(image->get_Dimensions(&width, &height), S_OK);
    // The picture's own size is the dialog's client area; draw_Scaled below fits it into a
    // different rectangle.
    EXPECT_EQ(wxSize(width, height), dialog_->wx()->GetClientSize());
    CMemoryDC dc(CreateCompatibleDC(nullptr));
    CGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(dc.get(), 400, 300));
    CSelectObject selected(dc.get(), bitmap.get());
    const RECT bounds{0, 0, 400, 300};
    ASSERT_EQ(image->draw_Scaled(dc.get(), &bounds), S_OK);
    // Some pixel is a series colour, not the backdrop.
    bool coloured = false;
    // Every second pixel in both directions is enough, and the search ends at the first hit.
    for (int y = 0; y < 300 && !coloured; y += 2)
        for (int x = 0; x < 400 && !coloured; x += 2) {
            const COLORREF c = GetPixel(dc.get(), x, y);
            // A grey has three equal channels, so one unequal pair proves a colour: 200, 200, 200
            // does not count, 29, 53, 87 does. GetPixel's failure value CLR_INVALID has equal
            // channels too and is not taken for a colour.
            coloured = (c & 0xFF) != ((c >> 8) & 0xFF) || ((c >> 8) & 0xFF) != ((c >> 16) & 0xFF);
        }
    EXPECT_TRUE(coloured);
}

TEST_F(StatsDialogTest, MenuCommandsFollowPersonsResultAndDataPoint) {
    ASSERT_TRUE(created_);
    const auto enabled = [&](UINT id) { return dialog_->query_Command(id, true).enabled; };
    // The commands that need a result. Refresh is left out because it is enabled even without one.
    const UINT shown[] = {CStatsDlg::kCopy,           CStatsDlg::kExport,         CStatsDlg::kPersonList,
                          CStatsDlg::kCountedPersons, CStatsDlg::kIgnoredPersons, CStatsDlg::kInformation,
                          CStatsDlg::kPointPersons};
    for (UINT id : shown)
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(CStatsDlg::kRefresh));
    ComPtr<CPersonSet> persons = com::make_object<CPersonSet>();
    dialog_->set_Objects(static_cast<IPersonManager*>(persons.Get()), nullptr);
    // With a result but no selection, all of them are enabled except the one that needs a data
    // point.
    for (UINT id : shown)
        EXPECT_EQ(enabled(id), id != CStatsDlg::kPointPersons) << id;
    // A legend is no data point; a point is.
    dialog_->chart().select(ui::ChartCtrl::Part{ui::ChartCtrl::legend, 1});
    EXPECT_FALSE(enabled(CStatsDlg::kPointPersons));
    dialog_->chart().select(ui::ChartCtrl::Part{ui::ChartCtrl::point, 1, 1});
    EXPECT_TRUE(enabled(CStatsDlg::kPointPersons));
}

// Needs no dialog, only the menu resource, and so does without the fixture.
TEST(StatsMenu, HoldsTheChartCommandsInOrder) {
    HMENU menu = ui::LoadMenu(win::this_Module(), kStatsMenu);
    ASSERT_NE(menu, nullptr);
    HMENU popup = ui::GetSubMenu(menu, 0);
    // The order is part of the check. A separator has the id 0.
    const UINT ids[] = {CStatsDlg::kCopy,
                        CStatsDlg::kExport,
                        0,
                        CStatsDlg::kPersonList,
                        CStatsDlg::kPointPersons,
                        CStatsDlg::kCountedPersons,
                        CStatsDlg::kIgnoredPersons,
                        0,
                        CStatsDlg::kRefresh,
                        CStatsDlg::kInformation,
                        57670};
    // Fatal, because comparing the ids one by one makes sense only with equal counts.
    ASSERT_EQ(ui::GetMenuItemCount(popup), static_cast<int>(std::size(ids)));
    for (int i = 0; i < static_cast<int>(std::size(ids)); ++i)
        EXPECT_EQ(ui::GetMenuItemID(popup, i), ids[i]) << i;
    // Destroys the popup along with the menu that holds it, so the popup needs no call of its own.
    ui::DestroyMenu(menu);
}

TEST_F(StatsDialogTest, ExportWritesByExtensionAndKeepsTheOldFileOnFailure) {
    ASSERT_TRUE(created_);
    ComPtr<CPersonSet> persons = com::make_object<CPersonSet>();
    dialog_->set_Objects(static_cast<IPersonManager*>(persons.Get()), nullptr);
    win::CTempFolder folder(u"statsexport");
    struct Case {
        const char16_t* name;
        std::string start;
    };
    // The lengths are given because a string made from a bare literal would end at the first zero
    // byte. The upper-case extension checks that case does not matter in choosing the writer.
    const Case cases[] = {
        {u"chart.EMF", std::string("\x01\x00\x00\x00", 4)},  // EMR_HEADER
        {u"chart.png", std::string("\x89PNG", 4)},
        {u"chart.wmf", std::string("\x01\x00\x09\x00", 4)},  // a Windows metafile's header
    };
    for (const Case& c : cases) {
        const std::u16string path = folder.get_Path(c.name);
        ASSERT_EQ(dialog_->export_Picture(path), S_OK) << std::string(path.begin(), path.end());
        // Four bytes tell the formats apart. For an empty file substr gives an empty string and
        // the comparison fails without an exception.
        EXPECT_EQ(read_Bytes(path).substr(0, 4), c.start);
    }
    // An extension no writer knows: the old file stays as it was.
    const std::u16string old = folder.get_Path(u"chart.xyz");
    {
        // The inner block closes the stream, so the text is on disk before the export is tried.
        std::ofstream out(std::string(old.begin(), old.end()));
        out << "old";
    }
    EXPECT_EQ(dialog_->export_Picture(old), E_INVALIDARG);
    EXPECT_EQ(read_Bytes(old), "old");
}

TEST_F(StatsDialogTest, ChartTypesCarryTheirImagesAndBarsAreChosenFirst) {
    ASSERT_TRUE(created_);
    auto* types =
        dynamic_cast<wxBitmapComboBox*>(ui::window_Of(dialog_->GetDlgItem(CStatsDlg::kTypeSelector)));
    ASSERT_NE(types, nullptr);
    // The same strip loaded separately, cut into images 16 pixels wide with white as the
    // transparent colour, as the reference for the selector's items.
    const std::vector<wxBitmap> strip =
        ui::load_ImageStrip(win::this_Module(), kChartTypeImages, 16, RGB(255, 255, 255));
    ASSERT_EQ(strip.size(), 3u);
    // Five chart types share three images: the flat and the 3D form of bars use image 0, both
    // forms of lines image 1, and the pie image 2. The rows stand in the selector's order.
    const struct {
        int type;
        size_t image;
    } expected[] = {{ui::ChartCtrl::bars, 0},
                    {ui::ChartCtrl::bars3d, 0},
                    {ui::ChartCtrl::pie, 2},
                    {ui::ChartCtrl::lines, 1},
                    {ui::ChartCtrl::lines3d, 1}};
    ASSERT_EQ(types->GetCount(), std::size(expected));
    for (unsigned i = 0; i < types->GetCount(); ++i) {
        // Each item carries its chart type as client data, so the position in the list need not
        // equal the type's number.
        EXPECT_EQ(reinterpret_cast<long>(types->GetClientData(i)), expected[i].type) << i;
        const wxBitmap shown = types->GetItemBitmap(i);
        ASSERT_TRUE(shown.IsOk()) << i;
        const wxImage pixels = shown.ConvertToImage(), wanted = strip[expected[i].image].ConvertToImage();
        // Equal sizes are required before the pixels are compared, since the loop reads both
        // images at the same coordinates.
        ASSERT_EQ(pixels.GetSize(), wanted.GetSize()) << i;
        int differing = 0;
        // Only pixels that are opaque in the reference are compared; the colour stored under a
        // transparent one has no meaning. Counting them gives one failure per image instead of up
        // to 256.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (!wanted.IsTransparent(x, y))
                    differing += wxColour(pixels.GetRed(x, y), pixels.GetGreen(x, y), pixels.GetBlue(x, y)) !=
                                 wxColour(wanted.GetRed(x, y), wanted.GetGreen(x, y), wanted.GetBlue(x, y));
        EXPECT_EQ(differing, 0) << i;
        // White is the transparent colour.
        EXPECT_TRUE(pixels.HasMask() || pixels.HasAlpha()) << i;
    }
    EXPECT_EQ(types->GetSelection(), 0);
    // Choosing the pie as a user does switches the chart's series.
    ComPtr<CPersonSet> persons = com::make_object<CPersonSet>();
    dialog_->set_Objects(static_cast<IPersonManager*>(persons.Get()), nullptr);
    // Position 2 is the pie in the table above. This goes through the control, unlike
    // set_ChartType, and so also tests that the selection reaches the chart.
    ASSERT_TRUE(ui::testing::choose(dialog_->wx(), CStatsDlg::kTypeSelector, 2));
    EXPECT_EQ(dialog_->chart().chart_Type(), ui::ChartCtrl::pie);
    EXPECT_FALSE(dialog_->chart().series_InRows());
}

TEST_F(StatsDialogTest, ClipboardFaceCopiesTheChartAndPastesValues) {
    ASSERT_TRUE(created_);
    ComPtr<IClipboardCommands> clipboard;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&clipboard)), S_OK);
    // Nothing shown: nothing to copy.
    EXPECT_EQ(clipboard->copy(), E_FAIL);
    EXPECT_EQ(clipboard->can_Paste(), E_FAIL);
    ComPtr<CPersonSet> persons = com::make_object<CPersonSet>();
    dialog_->set_Objects(static_cast<IPersonManager*>(persons.Get()), nullptr);
    // Cut is expected to do the same as copy: the chart stays and its picture lands on the
    // clipboard.
    for (auto call : {&IClipboardCommands::copy, &IClipboardCommands::cut}) {
        {
            // Emptied in each round, otherwise the bitmap left by copy would let cut pass without
            // doing anything. The block ends the lock before the command runs, which has to open
            // the clipboard itself.
            wxClipboardLocker locked;
            ASSERT_FALSE(!locked);
            wxTheClipboard->Clear();
        }
        // A member function pointer needs the plain interface pointer, hence Get().
        ASSERT_EQ((clipboard.Get()->*call)(), S_OK);
        wxClipboardLocker locked;
        ASSERT_FALSE(!locked);
        ASSERT_TRUE(wxTheClipboard->IsSupported(wxDF_BITMAP));
        wxBitmapDataObject data;
        ASSERT_TRUE(wxTheClipboard->GetData(data));
        EXPECT_EQ(data.GetBitmap().GetSize(), dialog_->wx()->GetClientSize());
    }
    {
        wxClipboardLocker locked;
        ASSERT_FALSE(!locked);
        // The clipboard takes ownership of the data object. Tabs separate columns and line breaks
        // rows, so the text holds 9 and 8 for row 0 and only 7 for row 1.
        wxTheClipboard->SetData(new wxTextDataObject("9\t8\n7"));
    }
    EXPECT_EQ(clipboard->paste(), S_OK);
    // Read as row, column. The short second line leaves the cell at row 1, column 1 with the value
    // it had in the table.
    EXPECT_EQ(dialog_->chart().get_Value(0, 0), 9);
    EXPECT_EQ(dialog_->chart().get_Value(0, 1), 8);
    EXPECT_EQ(dialog_->chart().get_Value(1, 0), 7);
    EXPECT_EQ(dialog_->chart().get_Value(1, 1), 5);  // not pasted over
}

TEST_F(StatsDialogTest, TheMenuButtonOpensTheChartMenuAndItsChoiceRuns) {
    ASSERT_TRUE(created_);
    auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(dialog_->GetDlgItem(CStatsDlg::kMenuButton)));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->shown_Image().IsOk());
    ComPtr<CPersonSet> persons = com::make_object<CPersonSet>();
    dialog_->set_Objects(static_cast<IPersonManager*>(persons.Get()), nullptr);
    {
        wxClipboardLocker locked;
        ASSERT_FALSE(!locked);
        wxTheClipboard->Clear();
    }
    // Set only inside the popup's callback, so a true value also proves that the menu was opened.
    bool shownWhileOpen = false;
    {
        // The callback runs while the menu is open and returns the id of the command to choose. It
        // has to be in place before the click, which opens the menu.
        ui::testing::ExpectPopup pick([&](wxMenu& menu) {
            shownWhileOpen = button->is_MenuShown();
            EXPECT_NE(menu.FindItem("Datenpunkt"), wxNOT_FOUND);
            return CStatsDlg::kCopy;
        });
        button->on_Click();
    }
    EXPECT_TRUE(shownWhileOpen);
    EXPECT_FALSE(button->is_MenuShown());
    // Lets pending messages run, so that a command delivered through the queue has been carried
    // out before the clipboard is examined.
    ui::testing::pump();
    wxClipboardLocker locked;
    ASSERT_FALSE(!locked);
    EXPECT_TRUE(wxTheClipboard->IsSupported(wxDF_BITMAP));
}

TEST_F(StatsDialogTest, CommandTargetRunsAndUpdatesTheChartCommands) {
    ASSERT_TRUE(created_);
    ComPtr<ICommandTarget> target;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&target)), S_OK);
    // Starts as the opposite of what is expected, here and before the second query, so a call that
    // writes nothing fails the test.
    BOOL enabled = TRUE, checked = FALSE;
    ASSERT_EQ(target->OnCommandUI(CStatsDlg::kCopy, &enabled, &checked), S_OK);
    EXPECT_FALSE(enabled);
    ComPtr<CPersonSet> persons = com::make_object<CPersonSet>();
    dialog_->set_Objects(static_cast<IPersonManager*>(persons.Get()), nullptr);
    enabled = FALSE;
    ASSERT_EQ(target->OnCommandUI(CStatsDlg::kCopy, &enabled, &checked), S_OK);
    EXPECT_TRUE(enabled);
    {
        wxClipboardLocker locked;
        ASSERT_FALSE(!locked);
        wxTheClipboard->Clear();
    }
    // Any success code will do here; the bitmap on the clipboard shows whether the command really
    // ran.
    EXPECT_TRUE(SUCCEEDED(target->OnCommand(0, CStatsDlg::kCopy, 0)));
    wxClipboardLocker locked;
    ASSERT_FALSE(!locked);
    EXPECT_TRUE(wxTheClipboard->IsSupported(wxDF_BITMAP));
}

TEST_F(StatsDialogTest, ExportWithoutAPathAsksWithTheSaveDialog) {
    ASSERT_TRUE(created_);
    ComPtr<CPersonSet> persons = com::make_object<CPersonSet>();
    dialog_->set_Objects(static_cast<IPersonManager*>(persons.Get()), nullptr);
    ComPtr<IExport> exporter;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&exporter)), S_OK);
    win::CTempFolder folder(u"statssave");
    const std::u16string target = folder.get_Path(u"picked.png");
    wxString wildcard;
    long style = 0;
    {
        // Plays the user: notes the dialog's filter and style for the checks below, picks the
        // target and confirms. The notes are copied out because the dialog is gone by the time
        // they are compared.
        ui::testing::ExpectModal<wxFileDialog> choose([&](wxFileDialog& files) {
            wildcard = files.GetWildcard();
            style = files.GetWindowStyle();
            ui::testing::choose_Path(&files, ui::to_Wx(target));
            return wxID_OK;
        });
        EXPECT_EQ(exporter->Export(u"", 0, nullptr), S_OK);
    }
    EXPECT_TRUE(style & wxFD_SAVE);
    // The picture types in the save dialog's order.
    size_t at = 0;
    // Each search starts where the last pattern was found, so a type that stands too early in the
    // filter is not found and fails the test. With "*.wmf" ahead of "*.emf", for instance, the
    // second search would miss.
    for (const char* pattern : {"*.emf", "*.wmf", "*.jpg", "*.png", "*.tif", "*.pcx", "*.bmp"}) {
        const size_t found = wildcard.find(pattern, at);
        ASSERT_NE(found, wxString::npos) << pattern << " in " << wildcard;
        at = found;
    }
    // The extension of the picked name decides the format, as it does for a path given directly.
    EXPECT_EQ(read_Bytes(target).substr(0, 4), std::string("\x89PNG", 4));
    // Cancelled: nothing is written.
    const std::u16string untouched = folder.get_Path(u"never.png");
    {
        // Answers the dialog with Cancel for both ways of exporting, through the interface and
        // directly; each reports E_FAIL.
        ui::testing::ExpectModal<wxFileDialog> cancel([](wxFileDialog&) { return wxID_CANCEL; });
        EXPECT_EQ(exporter->Export(nullptr, 0, nullptr), E_FAIL);
        EXPECT_EQ(dialog_->export_Picture({}), E_FAIL);
    }
    EXPECT_TRUE(read_Bytes(untouched).empty());
}

TEST(StatInfoDialog, OpensOnRowAndColumnZeroAt30By60PercentOfTheWorkArea) {
    ComPtr<CStatistics> result = com::make_object<CStatistics>();
    ComPtr<CPersons> persons = com::make_object<CPersons>();
    // Has to exist before show_StatInfo is called, because that call returns only once the dialog
    // has been closed with the callback's result.
    ui::testing::ExpectModal<CStatInfoDlg> script(
        [&](CStatInfoDlg& d) {
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            auto* rows = dynamic_cast<wxListBox*>(ui::window_Of(d.GetDlgItem(CStatInfoDlg::kRows)));
            auto* columns = dynamic_cast<wxListBox*>(ui::window_Of(d.GetDlgItem(CStatInfoDlg::kColumns)));
            // The callback returns a value, which rules out the fatal assertions. A missing
            // control is therefore reported by hand, and the dialog is cancelled so that the test
            // can end.
            if (!rows || !columns) {
                ADD_FAILURE() << "no lists";
                return IDCANCEL;
            }
            EXPECT_EQ(rows->GetCount(), 2u);
            EXPECT_EQ(columns->GetCount(), 3u);
            EXPECT_EQ(rows->GetSelection(), 0);
            EXPECT_EQ(columns->GetSelection(), 0);
            for (int id : {CStatInfoDlg::kInfoHeading, CStatInfoDlg::kPersonsHeading}) {
                wxWindow* heading = ui::window_Of(d.GetDlgItem(id));
                // A missing heading is reported and skipped, so that the other one is still
                // checked.
                if (!heading) {
                    ADD_FAILURE() << "no heading " << id;
                    continue;
                }
                EXPECT_EQ(heading->GetFont().GetWeight(), wxFONTWEIGHT_BOLD) << id;
                EXPECT_EQ(heading->GetForegroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT))
                    << id;
                EXPECT_GT(heading->GetSize().y, ui::window_Of(d.GetDlgItem(8644))->GetSize().y) << id;
            }
            EXPECT_EQ(ui::get_WindowText(d.GetDlgItem(CStatInfoDlg::kRowCount)), u"2");
            EXPECT_EQ(ui::get_WindowText(d.GetDlgItem(CStatInfoDlg::kColumnCount)), u"3");
            // rfind with position 0 looks for the text at the very start only. Column 0, row 0
            // holds 1, hence 1.00; what follows the comma is left open.
            EXPECT_EQ(ui::get_WindowText(d.GetDlgItem(CStatInfoDlg::kCell)).rfind(u"Wert = 1.00, ", 0), 0u);
            const wxRect area = wxDisplay(0u).GetClientArea();
            const wxSize size = d.wx()->GetSize();
            // Worked out in whole pixels, with 2 allowed for rounding: a work area of 1920 by 1040
            // gives 576 by 624.
            EXPECT_NEAR(size.x, area.GetWidth() * 30 / 100, 2);
            EXPECT_NEAR(size.y, area.GetHeight() * 60 / 100, 2);
            ui::testing::pump();
            ui::testing::screenshot(d.wx(), "statistics_info_8901");
            return IDOK;
        },
        ui::testing::ModalMode::live);
    // Passes the statistic and the persons directly, without a view. S_OK is the answer to the
    // callback's IDOK.
    EXPECT_EQ(show_StatInfo(result.Get(), persons.Get(), nullptr, nullptr), S_OK);
}

}  // namespace
