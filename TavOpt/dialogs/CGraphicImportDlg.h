// The graphic import dialog (template 8830, menu 9052): the person and the kind of family-tree chart that the
// picture server renders for another program's graphic import. The person comes from the dialog library's
// person finder in the dialog-hosting control; the chart object, made by the source's factory, names the
// chart kinds and keeps the chart settings that go with the choice into "filter.sfg" in the temporary folder.
// The dialog works on a copy of the caller's record, which the caller takes back only after OK.
#pragma once

#include <string>

#include "TavOpt/dialogs/CLayoutDialog.h"
#include "model/IGraphTree.h"
#include "model/IOptions.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/StandardCommands.h"

namespace opt {

inline constexpr UINT kGraphicImportTemplate = 8830, kGraphicImportMenu = 9052;

class CGraphicImportDlg : public CLayoutDialog {
public:
    static constexpr int kSettingsLabel = 8657, kChartKinds = 8516, kMenuButton = 8353, kPersonLabel = 8400,
                         kPersons = 8399;
    // The menu's commands: open and save chart settings, edit the chart's frame.
    static constexpr UINT kOpen = ui::commands::kFileOpen, kSave = ui::commands::kFileSave, kGraphics = 12309;
    // The dialog library's embedded person finder.
    static constexpr int kPersonFinderKind = 20;
    // The chart kinds the list offers, and the configuration's text of a kind's name.
    static constexpr int kChartKindCount = 5, kChartKindNameText = 7;

    CGraphicImportDlg(IUnknown* source, const GraphicImportResult& result);

    const GraphicImportResult& get_Result() const { return result_; }
    // The chart object the source made; null without one.
    IGraphTree* get_Chart() const { return chart_.Get(); }

    bool OnInitDialog() override;
    void OnOK() override;

    // The menu's commands.
    void OnOpen();
    void OnSave();
    void OnGraphics();
    // Menu 9052 at the screen point.
    void show_Menu(POINT at);

private:
    void create_Chart();
    // The list's five chart kinds by the chart's names, the selection kept.
    void fill_ChartKinds();
    void select_ChartKind(int kind);
    // The item data of the selected entry; -1 without one.
    int selected_ChartKind() const;
    // The chart's settings saved to the temporary settings file; its path, or empty when nothing was saved.
    std::u16string save_ChartSettings();

    ComPtr<IUnknown> source_;
    ComPtr<IGraphTree> chart_;
    GraphicImportResult result_;
};

// The file the chosen chart settings go to: "filter.sfg" in the temporary folder.
std::u16string graphic_SettingsPath();

// The dialog on a copy of the record: S_OK with the record written back when the user confirmed, else
// E_FAIL and the record untouched.
HRESULT select_GraphicImport(HWND parent, IUnknown* source, GraphicImportResult& result);

}  // namespace opt
