// The statistics view (kind 24) in a host window on a real family file: the core's calculator fills the
// selector, a pie takes its series from the columns, a data point enables "Datenpunkt", exports decode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "TavDlgX/statistics/CStatsDlg.h"
#include "model/IDocumentFile.h"
#include "model/IFamilyTree.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/file.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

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
        CStatsDlg dialog(nullptr);
        ASSERT_TRUE(dialog.Create(kStatsTemplate, ui::hwnd_Of(frame)));
        frame->Show();
        ASSERT_EQ(dialog.set_Objects(tree.Get(), nullptr), S_OK);
        auto* selector =
            dynamic_cast<wxChoice*>(ui::window_Of(dialog.GetDlgItem(CStatsDlg::kStatisticSelector)));
        ASSERT_NE(selector, nullptr);
        EXPECT_GT(selector->GetCount(), 1u);
        ASSERT_NE(dialog.result(), nullptr);
        EXPECT_GT(dialog.chart().rows(), 0);
        EXPECT_FALSE(dialog.chart().get_Title().empty());

        dialog.set_ChartType(ui::ChartCtrl::pie);
        EXPECT_FALSE(dialog.chart().series_InRows());
        EXPECT_FALSE(dialog.query_Command(CStatsDlg::kPointPersons, true).enabled);
        // A click on a data point of the chart.
        ui::testing::pump();
        wxWindow* chart = dialog.chart().window();
        const wxSize size = chart->GetClientSize();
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
        chart->GetEventHandler()->ProcessEvent(click);
        EXPECT_TRUE(dialog.query_Command(CStatsDlg::kPointPersons, true).enabled);
        ui::testing::pump();
        ui::testing::screenshot(frame, "statistics_kennedy");

        win::CTempFolder folder(u"kennedystats");
        const std::u16string emf = folder.get_Path(u"chart.emf"), png = folder.get_Path(u"chart.png");
        ASSERT_EQ(dialog.export_Picture(emf), S_OK);
        ASSERT_EQ(dialog.export_Picture(png), S_OK);
        std::ifstream in(text::to_Utf8(emf), std::ios::binary);
        char header[4] = {};
        in.read(header, 4);
        EXPECT_EQ(std::string(header, 4), std::string("\x01\x00\x00\x00", 4));  // EMR_HEADER
        wxImage decoded;
        EXPECT_TRUE(decoded.LoadFile(ui::to_Wx(png), wxBITMAP_TYPE_PNG));
        EXPECT_EQ(decoded.GetWidth(), dialog.wx()->GetClientSize().GetWidth());
        dialog.DestroyWindow();
    }
    frame->Destroy();
}

}  // namespace
