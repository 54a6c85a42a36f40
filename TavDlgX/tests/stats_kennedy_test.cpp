// The statistics view (kind 24) on a real family file: the core's calculator fills the selector, a pie takes
// its series from the columns, a data point enables "Datenpunkt", exports decode; and the same kind made by
// the library's entry point inside a dialog-hosting control.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/statistics/CStatsDlg.h"
#include "TavDlgX/style/DialogStyle.h"
#include "TavOpt/dialogs/SizeDialogs.h"
#include "appcontext/CAppContext.h"
#include "model/IDocumentFile.h"
#include "model/IEditDialog.h"
#include "model/IFamilyTree.h"
#include "model/ISelection.h"
#include "model/IStatistics.h"
#include "model/IWindowProvider.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/testing/RunTool.h"
#include "platform/text/text.h"
#include "platform/ui/ControlRequests.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/file.h"
#include "platform/win/module.h"
#include "platform/win/registered_names.h"

// Opens a family file as a tree and drives the statistics view over it, once inside a modal host
// dialog and otherwise as a dialog in a plain frame. Data runs from the tree through set_Objects
// into the selector and the chart, and the tests read both back, along with the exported pictures.
// Scripts for modal questions have to exist before the call that opens the question, since that
// call blocks until it is answered. In the frame tests the dialog's window is destroyed before its
// frame, and process-wide state such as the splash hook or the working folder is put back at the
// end.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// kControlId links the template to host(): the item with this id is the control that receives the
// view.
constexpr int kHostTemplate = 7712, kControlId = 8306;
// The first item is made from a class id and not from a built-in control type. Ids 1 and 2 are the
// standard OK and Cancel, which is why the script below can leave with 2.
constexpr ui::Item kHostItems[] = {
    {kControlId, ui::Ctl::Control, u"", {7, 7, 620, 250}, 0, 0, {}, &kPanelnubClsid},
    {1, ui::Ctl::DefButton, u"OK", {523, 262, 50, 14}},
    {2, ui::Ctl::Button, u"Abbrechen", {577, 262, 50, 14}},
};
constexpr ui::DialogTemplate kHost{
    kHostTemplate, {634, 283}, DS_MODALFRAME | WS_CAPTION | WS_SYSMENU, 0, u"Statistik", u"MS Sans Serif", 8,
    kHostItems};
RES_DIALOG(kHost);

class HostDialog : public ui::Dialog {
public:
    HostDialog() : Dialog(kHostTemplate, win::this_Module()) {}
    HWND host() { return GetDlgItem(kControlId); }
};

// Returns null for a missing file and also for a failed creation or a failed open, so callers skip
// in all three cases. The tests that assert each step separately do not use it.
ComPtr<IFamilyTree> open_Kennedy() {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    ComPtr<IFamilyTree> tree;
    if (!std::filesystem::exists(file) || FAILED(CreateFamilyTreeW(&tree))) return nullptr;
    ComPtr<IDocumentFile> document;
    // The tree and the document are two faces of one object, so opening through the document face
    // fills the tree that is returned.
    if (FAILED(tree.As(&document)) || FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
        return nullptr;
    return tree;
}

TEST(StatsOnKennedy, KindTwentyFourComesIntoTheHostAndShowsTheTree) {
    ComPtr<IFamilyTree> tree = open_Kennedy();
    if (!tree) GTEST_SKIP() << "no kennedy.ged";
    // No first-dialog splash in a test.
    tavdlgx::set_FirstSplash([](unsigned) { return S_OK; });
    HostDialog host;
    // Set up before DoModal, which blocks: the lambda runs while the host dialog is open. It
    // captures the tree by reference, so the tree has to outlive the modal loop.
    ui::testing::ExpectModal<HostDialog> script(
        [&](HostDialog& d) {
            const HWND control = d.host();
            EXPECT_EQ(InitPanelnubW(24, control, nullptr), S_OK);
            // Registering the same string gives the same message number throughout the session, so
            // the test can address the control without sharing a constant with it.
            static const UINT controlQI = RegisterWindowMessageW(u"Panelnub:ControlQI");
            ComPtr<IEditDialog> edit;
            EXPECT_EQ(ui::send_ControlQI(control, controlQI, IID_IEditDialog, com::void_pp(&edit)), S_OK);
            // A plain return, because the gtest ASSERT macros need a function returning void and
            // this lambda returns the dialog's result. Without it the next line would go through a
            // null pointer.
            if (!edit) return 2;
            EXPECT_EQ(edit->set_Objects(tree.Get(), nullptr), S_OK);
            // The statistic is shown: a picture and a selected statistic.
            ComPtr<IDisplayImage> image;
            EXPECT_EQ(edit->QueryInterface(IID_PPV_ARGS(&image)), S_OK);
            if (image) {
                // S_FALSE is a success code too, so the exact value is compared; SUCCEEDED could
                // not tell an empty picture from a drawn one.
                EXPECT_EQ(image->is_Empty(), S_FALSE);
            }
            ComPtr<ISelection> selection;
            EXPECT_EQ(edit->QueryInterface(IID_PPV_ARGS(&selection)), S_OK);
            ComPtr<IStatistics> shown;
            if (selection) {
                EXPECT_EQ(selection->get_Selected(IID_PPV_ARGS(&shown)), S_OK);
            }
            EXPECT_NE(shown, nullptr);
            // The view lies in the control, its selector filled.
            ComPtr<IWindowProvider> window;
            // Stays null if the window face is missing, and then the parent check below reports
            // the failure.
            HWND view = nullptr;
            if (SUCCEEDED(edit->QueryInterface(IID_PPV_ARGS(&window)))) window->get_Window(&view);
            EXPECT_EQ(ui::GetParent(view), control);
            // The cast gives null for a missing window as well as for one of another type; the
            // check after it covers both before it asks for the count.
            auto* selector =
                dynamic_cast<wxChoice*>(ui::window_Of(ui::GetDlgItem(view, CStatsDlg::kStatisticSelector)));
            EXPECT_TRUE(selector && selector->GetCount() > 1);
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            // Lets pending layout and paint events run, so that the screenshot shows the finished
            // view.
            ui::testing::pump();
            ui::testing::screenshot(d.wx(), "statistics_host_kind24");
            return 2;
        },
        ui::testing::ModalMode::live);
    host.DoModal();
    // The hook belongs to the library and not to this test, so the stub is taken out again for
    // whatever runs next.
    tavdlgx::set_FirstSplash(nullptr);
}

TEST(StatsOnKennedy, CalculatorFillsTheViewAndExportsDecode) {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no " << file;
    ComPtr<IFamilyTree> tree;
    ASSERT_EQ(CreateFamilyTreeW(&tree), S_OK);
    ComPtr<IDocumentFile> document;
    ASSERT_EQ(tree.As(&document), S_OK);
    ASSERT_EQ(document->FileOpen(text::from_Utf8(file).c_str(), nullptr), S_OK);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "kennedy.ged", wxPoint(20, 20), wxSize(1000, 640));
    {
        // The inner block ends the dialog's life before the frame is destroyed. The null argument
        // means no application context; the export below then takes the window's own size, while
        // the size test further down passes a context and gets a question.
        CStatsDlg dialog(nullptr);
        ASSERT_TRUE(dialog.Create(kStatsTemplate, ui::hwnd_Of(frame)));
        frame->Show();
        ASSERT_EQ(dialog.set_Objects(tree.Get(), nullptr), S_OK);
        auto* selector =
            dynamic_cast<wxChoice*>(ui::window_Of(dialog.GetDlgItem(CStatsDlg::kStatisticSelector)));
        ASSERT_NE(selector, nullptr);
        EXPECT_GT(selector->GetCount(), 1u);
        // Stops here if nothing was calculated, as the chart checks below need a result.
        ASSERT_NE(dialog.result(), nullptr);
        EXPECT_GT(dialog.chart().rows(), 0);
        EXPECT_FALSE(dialog.chart().get_Title().empty());

        dialog.set_ChartType(ui::ChartCtrl::pie);
        EXPECT_FALSE(dialog.chart().series_InRows());
        // The command depends on a selected data point, and nothing has been clicked yet.
        EXPECT_FALSE(dialog.query_Command(CStatsDlg::kPointPersons, true).enabled);
        // A click on a data point of the chart.
        ui::testing::pump();
        wxWindow* chart = dialog.chart().window();
        const wxSize size = chart->GetClientSize();
        // A default wxPoint is (0,0) and serves as the mark for "nothing found", so both loops
        // stop at the first point that differs from it. A hit exactly at (0,0) would not count and
        // the scan would go on.
        wxPoint at;
        for (int y = 0; y < size.y && at == wxPoint(); y += 4)
            for (int x = 0; x < size.x && at == wxPoint(); x += 4)
                if (dialog.chart().hit_Test(RECT{0, 0, size.x, size.y}, POINT{x, y}).type ==
                    ui::ChartCtrl::point)
                    at = wxPoint(x, y);
        ASSERT_NE(at, wxPoint());
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        click.SetPosition(at);
        click.SetEventObject(chart);
        // The event goes straight to the chart's handler and is finished on return, so neither a
        // real pointer nor a pump is needed before the next check.
        chart->GetEventHandler()->ProcessEvent(click);
        EXPECT_TRUE(dialog.query_Command(CStatsDlg::kPointPersons, true).enabled);
        ui::testing::pump();
        ui::testing::screenshot(frame, "statistics_kennedy");

        win::CTempFolder folder(u"kennedystats");
        const std::u16string emf = folder.get_Path(u"chart.emf"), png = folder.get_Path(u"chart.png");
        // Both exports use the same call; the file name's extension is what differs between them.
        ASSERT_EQ(dialog.export_Picture(emf), S_OK);
        ASSERT_EQ(dialog.export_Picture(png), S_OK);
        std::ifstream in(text::to_Utf8(emf), std::ios::binary);
        // Starts as zeros, so a short or failed read leaves bytes that do not match the expected
        // signature.
        char header[4] = {};
        in.read(header, 4);
        // The length is given explicitly because the literal contains zero bytes; without it the
        // string would end after the first byte.
        EXPECT_EQ(std::string(header, 4), std::string("\x01\x00\x00\x00", 4));  // EMR_HEADER
        wxImage decoded;
        EXPECT_TRUE(decoded.LoadFile(ui::to_Wx(png), wxBITMAP_TYPE_PNG));
        EXPECT_EQ(decoded.GetWidth(), dialog.wx()->GetClientSize().GetWidth());
        dialog.DestroyWindow();
    }
    frame->Destroy();
}

// Every statistic of the file, in bars and as a pie, in a chart of a maximised statistics view: the legend
// names every series inside the chart, in a font a little smaller than the dialog's, as the chart takes it.
TEST(StatsOnKennedy, EveryStatisticShowsItsWholeLegend) {
    ComPtr<IFamilyTree> tree = open_Kennedy();
    if (!tree) GTEST_SKIP() << "no kennedy.ged";
    auto* frame = new wxFrame(nullptr, wxID_ANY, "kennedy.ged", wxPoint(0, 0), wxSize(1000, 700));
    {
        CStatsDlg dialog(nullptr);
        ASSERT_TRUE(dialog.Create(kStatsTemplate, ui::hwnd_Of(frame)));
        frame->Show();
        ASSERT_EQ(dialog.set_Objects(tree.Get(), nullptr), S_OK);
        // The height times the pixels per inch / 144 in points: 8/9 of the dialog font at 96 pixels per inch.
        const int dialogFont = std::abs(dialog_LogFont().lfHeight);
        EXPECT_LT(dialog.chart().font_Height(), dialogFont);
        // Integer arithmetic: a dialog font of 12 allows chart heights from 8 up to 11.
        EXPECT_GE(dialog.chart().font_Height(), dialogFont * 2 / 3);
        auto* selector =
            dynamic_cast<wxChoice*>(ui::window_Of(dialog.GetDlgItem(CStatsDlg::kStatisticSelector)));
        ASSERT_NE(selector, nullptr);
        ASSERT_GT(selector->GetCount(), 1u);
        for (unsigned item = 0; item < selector->GetCount(); ++item) {
            // The selector's order need not be that of the statistics, so each entry carries its
            // number in its client data. The step through intptr_t is needed because a pointer
            // cannot be cast directly to a narrower LONG.
            const auto number =
                static_cast<LONG>(reinterpret_cast<std::intptr_t>(selector->GetClientData(item)));
            for (int type : {ui::ChartCtrl::bars, ui::ChartCtrl::pie}) {
                // The type is set after the selection on each pass, so the check does not rely on
                // a type surviving a change of statistic. The pump then lets the chart settle
                // before it is measured.
                dialog.select_Statistic(number);
                dialog.set_ChartType(type);
                ui::testing::pump();
                // A pie names its wedges, the rows, as bars name their series.
                const ui::ChartCtrl& chart = dialog.chart();
                const wxSize size = chart.window()->GetClientSize();
                const RECT bounds{0, 0, size.x, size.y};
                // Many sample points fall on the same legend entry; the set counts it once.
                std::set<int> entries;
                // Samples the right third in steps of 3 pixels: at a width of 900 the scan starts
                // at 600. Only points inside the client area are tried, so an entry pushed out of
                // the chart is missing from the count.
                for (int y = 0; y < size.y; y += 3)
                    for (int x = size.x * 2 / 3; x < size.x; x += 3)
                        if (const ui::ChartCtrl::Part part = chart.hit_Test(bounds, POINT{x, y});
                            part.type == ui::ChartCtrl::legend && part.index1 > 0)
                            entries.insert(part.index1);
                EXPECT_EQ(static_cast<int>(entries.size()), chart.rows())
                    << selector->GetString(item) << ", type " << type << ": entries outside the chart";
            }
            // Taken after the inner loop, so the picture shows the second statistic as a pie, the
            // last type set.
            if (item == 1) ui::testing::screenshot(frame, "statistics_legend_ages");
        }
        dialog.DestroyWindow();
    }
    frame->Destroy();
}

// The picture export asks the options library's size question: the chosen width, the height of the
// window's proportions, drawn large and smoothed down; a cancelled question writes nothing.
TEST(StatsOnKennedy, ThePictureExportTakesTheChosenSizeSmoothed) {
    // The size check below runs this command in a shell.
    TAV_NEED_TOOLS("identify");
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no " << file;
    ComPtr<IFamilyTree> tree;
    ASSERT_EQ(CreateFamilyTreeW(&tree), S_OK);
    ComPtr<IDocumentFile> document;
    ASSERT_EQ(tree.As(&document), S_OK);
    ASSERT_EQ(document->FileOpen(text::from_Utf8(file).c_str(), nullptr), S_OK);
    // The options library loads from the program folder.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(TAV_BINARY_DIR) / "bin");
    CAppContext context;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "kennedy.ged", wxPoint(20, 20), wxSize(800, 500));
    {
        CStatsDlg dialog(static_cast<IAppContext*>(&context));
        ASSERT_TRUE(dialog.Create(kStatsTemplate, ui::hwnd_Of(frame)));
        frame->Show();
        ASSERT_EQ(dialog.set_Objects(tree.Get(), nullptr), S_OK);
        ui::testing::pump();
        const wxSize client = dialog.wx()->GetClientSize();
        win::CTempFolder folder(u"statssize");
        const std::u16string png = folder.get_Path(u"chart.png"), kept = folder.get_Path(u"kept.png");
        {
            // Its own block ends this script before the cancelling one is installed, so each
            // export meets just one answer.
            ui::testing::ExpectModal<> size(
                [](wxDialog& d) {
                    // Chooses the option for a given width first, then fills in that width; 1 is
                    // the OK button.
                    ui::testing::click(&d, opt::CBitmapSizeDlg::kWidthGiven);
                    ui::testing::type(&d, opt::CBitmapSizeDlg::kWidth, "400");
                    ui::testing::click(&d, 1);
                    return 0;
                },
                ui::testing::ModalMode::live);
            ASSERT_EQ(dialog.export_Picture(png), S_OK);
        }
        // Multiplies before dividing, in 64 bits, and drops the fraction: a client area of 800 by
        // 451 gives 400 * 451 / 800 = 225.
        const int height = static_cast<int>(int64_t{400} * client.y / client.x);
        EXPECT_EQ(tavtest::run_Shell("identify -format '%wx%h' '" + text::to_Utf8(png) + "'"),
                  "400x" + std::to_string(height));
        {
            ui::testing::ExpectModal<> cancel([](wxDialog&) { return wxID_CANCEL; });
            // Cancelling comes back as E_ABORT, distinct from success, and the check below makes
            // sure that no file was left behind.
            EXPECT_EQ(dialog.export_Picture(kept), E_ABORT);
        }
        EXPECT_FALSE(std::filesystem::exists(text::to_Utf8(kept)));
        dialog.DestroyWindow();
    }
    frame->Destroy();
    std::filesystem::current_path(previous);
}

}  // namespace
