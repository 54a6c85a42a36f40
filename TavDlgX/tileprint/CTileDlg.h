// The tile print dialog "Druckausgabe in Kacheln" (template 8911): sheets, print font size, exact fit,
// printer and a grid of copies of a chart printed over several sheets, with a preview of the tiled paper.
// Every change goes into the tile object at once; "&Abbruch" keeps them.
#pragma once

#include <wx/font.h>

#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/tileprint/TileTexts.h"
#include "model/IGridLayout.h"
#include "model/ITilePrint.h"
#include "platform/ui/StandardCommands.h"

inline constexpr UINT kTilePrintTemplate = 8911;
inline constexpr UINT kTilePrintMenu = 9098;

class CTileDlg : public CEditDlg {
public:
    static constexpr int kPreview = 8593, kSummary = 8736, kMenuButton = 8355, kPaper = 8596,
                         kSheetsLabel = 8552, kSheets = 8309, kSheetsSpin = 8686, kSizeLabel = 8419,
                         kSize = 8417, kSizeUnit = 8600, kFill = 8372, kInfo = 8470, kFirstLabel = 8285,
                         kFirst = 8284, kFirstSpin = 8687, kSecondLabel = 8642, kSecond = 8641,
                         kSecondSpin = 8688, kCoverageLabel = 8595, kCoverage = 8589, kCoverageText = 8567;
    // Menu commands.
    static constexpr UINT kPrinterSetup = ui::commands::kFilePrintSetup, kReset = 16672, kFit = 16700,
                          kMorePages = 16792, kFewerPages = 16793, kHelpIndex = ui::commands::kHelpIndex;

    CTileDlg(ITilePrint* tiles, IUnknown* context, HWND parent);
    ~CTileDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"TileDlg"; }
    HRESULT get_MenuId(int* out) override;

    // Reads the tile object and the grid into the controls and redraws the preview.
    void update();
    // An up-down step: negative (the upper arrow) means more.
    void step_Pages(int delta);
    // which 0: the copies across, 1: down.
    void step_Grid(int which, int delta);
    // The size list's picked entry, and the size field's text when it loses the focus.
    void size_Picked();
    void size_Typed();
    void fill_Toggled();

    // The preview of the tiled paper into a rectangle of a context.
    void draw_Preview(HDC dc, const RECT& area);
    IGridLayout* grid() const { return grid_.Get(); }
    TileFigures figures() const;

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnHelpIndex() override { show_Help(); }

private:
    void add_Commands();
    void bind_Controls();
    void paint_Preview();

    ComPtr<ITilePrint> tiles_;
    ComPtr<IUnknown> context_;
    ComPtr<IGridLayout> grid_;
    wxFont bold_;
};

// ConfigureObjectW for ITilePrint: the dialog on the object's tile object, else the other's; S_OK after
// "&OK", else E_FAIL.
HRESULT show_TilePrint(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);
