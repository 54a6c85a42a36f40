// The statistics view of a set of persons (kind 24, template 8900): the core's calculator computes the
// statistics, the user picks one and a chart type, and the chart shows it. The chart exports as a picture
// (metafile or raster, written beside the target and put in its place only when complete) and answers the
// selected data point.
#pragma once

#include <string>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IExport.h"
#include "model/IPersonManager.h"
#include "model/ISelection.h"
#include "model/IStatistics.h"
#include "model/IStatisticsFactory.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/widgets/ChartCtrl.h"

inline constexpr UINT kStatsTemplate = 8900;
inline constexpr UINT kStatsMenu = 9092;
// The chart-type selector's images, 16 pixels wide each; the menu button's icons.
inline constexpr int kChartTypeImages = 9093, kMenuIcon = 9004, kMenuIconAway = 9005;

struct IOptions;

class CStatsDlg : public CEditDlg {
public:
    static constexpr int kStatisticSelector = 8690, kStatisticLabel = 8691, kTypeSelector = 8716,
                         kTypeLabel = 8717, kChart = 8263, kMenuButton = 8355, kFootnote = 8309;
    // Commands of the chart's menu.
    static constexpr UINT kCopy = ui::commands::kEditCopy, kExport = 16743, kPersonList = 16644,
                          kPointPersons = 16645, kCountedPersons = 16643, kIgnoredPersons = 16642,
                          kRefresh = 16683, kInformation = 16682, kPrint = ui::commands::kFilePrint,
                          kPrintPreview = ui::commands::kFilePrintPreview;

    // The pixel height of the chart's legend and axis titles.
    static int chart_FontHeight();

    explicit CStatsDlg(IUnknown* context);
    ~CStatsDlg() override;

    void* walk_Faces(REFIID iid) override;
    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"StatsDlg"; }
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;

    HRESULT set_Persons(IPersonManager* persons);
    HRESULT set_Statistics(IStatistics* result);
    HRESULT select_Statistic(LONG number);
    HRESULT show_Table(IStatistics* table);
    HRESULT set_ChartType(int type);
    // The selected data point: row and column from 0; E_FAIL for anything else.
    HRESULT get_SelectedPoint(LONG* row, LONG* column);
    // The persons of the selected data point.
    HRESULT get_PointPersons(IPersonManager** out);
    void update_Enabling();
    // The chart as a bitmap on the clipboard.
    HRESULT copy_Chart();
    // Shows persons with the object display; the data point's persons (E_FAIL without a data point).
    HRESULT show_Persons(IPersonManager* persons);
    HRESULT show_PointPersons();
    // The chart as a picture: an enhanced or Windows metafile by the extension, else a raster file. An empty
    // path asks for one with the save dialog.
    HRESULT export_Picture(const std::u16string& path);

    ui::ChartCtrl& chart() { return chart_; }
    IStatistics* result() const { return result_.Get(); }
    int shows_Statistic() const { return shown_; }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;

private:
    class CFaces;
    bool has_Statistic() const { return personSet_ && calculator_ && result_; }
    HRESULT export_Raster(const std::u16string& path, const std::u16string& extension);
    std::u16string ask_ExportPath();
    RECT client_Rect() const;
    void add_Commands();
    IUnknown* get_AppContextObject();
    // The options library's object through the application context; null without one.
    ComPtr<IOptions> make_Options();

    ComPtr<IPersonManager> personSet_;
    ComPtr<IStatisticsFactory> calculator_;
    ComPtr<IStatistics> result_;
    ui::ChartCtrl chart_;
    int shown_ = -1;  // the statistic the chart shows
    std::unique_ptr<CFaces> faces_;
    ComPtr<IUnknown> context_;
};
