/*
 * Runs the modal dialog that edits a tile print object and previews its sheets. User input ends in
 * a small method that calls the tile object or the copy grid and then update(), which reads the
 * state back, so the controls show what was accepted rather than what was asked for. The dialog
 * keeps no copy of the figures; figures() collects them afresh for the texts and for the preview.
 * OnInitDialog() must get the grid and fill the controls before the first update(), and it
 * connects commands and events last. Both the tile object and the grid may be absent, so the
 * methods test for them.
 */
#include "TavDlgX/tileprint/CTileDlg.h"

#include <algorithm>
#include <functional>
#include <string>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/spinbutt.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "TavCore/printing/IPrintable.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dialogs/DialogHelpers.h"
#include "TavDlgX/windows/MemDC.h"
#include "TavDlgX/windows/WorkArea.h"
#include "model/IObjectFactory.h"
#include "platform/com/bstr.h"
#include "platform/gdi/scopes.h"
#include "platform/gdi/syscolor.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/images/Icons.h"
#include "platform/ui/paint/PaintDC.h"
#include "platform/win/module.h"

namespace {

// The first two are the pair of images for the menu button, the third is the icon of the title
// bar.
constexpr int kTileIcon = 9009, kTileIconAway = 9010, kSmallIcon = 8995;
// The spin buttons stay at 0 inside a wide range so that both arrows always report a step.
constexpr int kSpinRange = 1000;

// Gives null when the dialog has no window, the id has no control or the control is of another
// class, so callers test the result instead of assuming the template.
template <class T>
T* control(CTileDlg& dialog, int id) {
    return dialog.IsWindow() ? dynamic_cast<T*>(ui::window_Of(dialog.GetDlgItem(id))) : nullptr;
}

void set_Text(CTileDlg& dialog, int id, const std::u16string& text) {
    if (dialog.IsWindow()) ui::SetWindowText(dialog.GetDlgItem(id), text);
}

std::u16string number(long long value) {
    return text::widen(std::to_string(value));
}

// The preview area: a plain sunken window the dialog paints.
class CPreviewArea : public wxWindow {
public:
    // The paint background style stops the system from erasing the window first, which would
    // flicker; in return the paint handler has to cover the whole area. The full repaint flag is
    // needed because the drawing is scaled to the window size, so a resize changes more than the
    // newly exposed strip.
    CPreviewArea(wxWindow* parent, int id)
        : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
    }
};

// LineTo leaves out the end point, so a line from y to y + cy covers exactly cy pixels and stays
// inside its rectangle.
void draw_Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

}  // namespace

CTileDlg::CTileDlg(ITilePrint* tiles, IUnknown* context, HWND parent)
    : CEditDlg(kTilePrintTemplate, context, parent, true), tiles_(tiles), context_(context) {}

CTileDlg::~CTileDlg() = default;

HRESULT CTileDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kTilePrintMenu);
    return S_OK;
}

// Without tiles the defaults come back: one sheet, one copy, 0 percent. The grid is read into
// locals first, so a failed call keeps the 1 by 1 default instead of a half-written pair.
TileFigures CTileDlg::figures() const {
    TileFigures f;
    if (grid_) {
        int first = 1, second = 1;
        if (SUCCEEDED(grid_->get_Grid(&first, &second))) {
            f.first = first;
            f.second = second;
        }
    }
    if (!tiles_) return f;
    tiles_->get_Coverage(&f.coverage);
    tiles_->get_Pages(&f.across, &f.down);
    tiles_->get_PrintSizeMM(&f.printX, &f.printY);
    tiles_->get_CoveredMM(&f.coveredX, &f.coveredY);
    tiles_->get_PaperRunMM(&f.runX, &f.runY);
    tiles_->get_OverlapMM(&f.overlapX, &f.overlapY);
    return f;
}

// Does nothing before the window exists or without tiles. It is also the way back after a refused
// change, since it overwrites the controls with the stored values.
void CTileDlg::update() {
    if (!tiles_ || !IsWindow()) return;
    const TileFigures f = figures();
    set_Text(*this, kInfo, tile_InfoText(f));
    if (ui::IsWindow(GetDlgItem(kSummary))) set_Text(*this, kSummary, tile_Summary(f));
    LONG count = 0, size = 0;
    if (SUCCEEDED(tiles_->get_PageCount(&count))) set_Text(*this, kSheets, number(count));
    // ChangeValue sets the text without sending a text event, so refreshing the field does not
    // look like typing.
    if (SUCCEEDED(tiles_->get_FontSize(&size)))
        if (auto* sizes = control<wxComboBox>(*this, kSize))
            sizes->ChangeValue(ui::to_Wx(tile_FontSizeText(size)));
    // The text shows the value as it is while the gauge needs it within 0 to 100: a coverage of
    // 130 reads "130%" beside a full bar.
    set_Text(*this, kCoverageText, number(f.coverage) + u"%");
    if (auto* gauge = control<wxGauge>(*this, kCoverage))
        gauge->SetValue(std::clamp<int>(f.coverage, 0, 100));
    BSTR raw = nullptr;
    tiles_->get_Name(&raw);
    // Takes over the returned string and frees it at the end of the method; raw stays readable
    // until then, which the paper text below relies on.
    const com::Bstr name = com::Bstr::attach(raw);
    LONG width = 0, height = 0;
    tiles_->get_PaperMM(&width, &height);
    set_Text(*this, kPaper, tile_PaperText(text::view(raw), width, height));
    bool fill = false;
    if (SUCCEEDED(tiles_->get_FillPages(&fill)))
        if (auto* check = control<wxCheckBox>(*this, kFill)) check->SetValue(fill);
    set_Text(*this, kFirst, number(f.first));
    set_Text(*this, kSecond, number(f.second));
    if (wxWindow* preview = control<wxWindow>(*this, kPreview)) preview->Refresh();
}

// Only the sign of delta counts: -1 asks the tiles for more pages, 1 for fewer, and one call makes
// one step however large delta is.
void CTileDlg::step_Pages(int delta) {
    if (!tiles_ || delta == 0) return;
    (void)tiles_->change_Pages(delta < 0);  // a count it cannot reach leaves the pages, as the update shows
    update();
}

// Reads both counts, changes one and writes both back, since the grid takes them as a pair. From 2
// by 3, which 0 and delta -1 give 3 by 3; delta 1 gives 1 by 3, and a further 1 would give 0 and
// is not passed on.
void CTileDlg::step_Grid(int which, int delta) {
    if (!grid_ || delta == 0) return;
    int first = 1, second = 1;
    if (FAILED(grid_->get_Grid(&first, &second))) return;
    int& count = which == 0 ? first : second;
    count += delta < 0 ? 1 : -1;
    // The grid refuses 0; a count never goes below 1. A grid it refuses stays, and the update shows it.
    if (count >= 1) (void)grid_->set_Grid(first, second);
    update();
}

// Reads the entry through its index, not the field's text, and takes it as whole points: "12" is
// set as 120 tenths.
void CTileDlg::size_Picked() {
    auto* sizes = control<wxComboBox>(*this, kSize);
    if (!sizes || !tiles_) return;
    const int picked = sizes->GetSelection();
    // GetString needs a valid index, so an empty selection has to stop here.
    if (picked == wxNOT_FOUND) return;
    // A size the tiles refuse leaves the one they have, which the update shows.
    if (const auto tenths = tile_SizeOfChoice(ui::from_Wx(sizes->GetString(static_cast<unsigned>(picked)))))
        (void)tiles_->set_FontSize(*tenths);
    update();
}

// Called when the field loses the focus, even if nothing was typed. Text without a leading number
// sets nothing, and the update then replaces it with the current size.
void CTileDlg::size_Typed() {
    auto* sizes = control<wxComboBox>(*this, kSize);
    if (!sizes || !tiles_) return;
    // A size the tiles refuse leaves the one they have, which the update shows.
    if (const auto tenths = tile_SizeOfText(ui::from_Wx(sizes->GetValue())))
        (void)tiles_->set_FontSize(*tenths);
    update();
}

void CTileDlg::fill_Toggled() {
    auto* check = control<wxCheckBox>(*this, kFill);
    if (!check || !tiles_) return;
    (void)tiles_->set_FillPages(check->GetValue());  // refused, the update sets the box back
    update();
}

// Draws from back to front: background, shadow, paper, printed area, copy grid, sheet borders,
// outline. Later steps paint over earlier ones, so the order matters. One pixel is left free on
// each side, and an area with nothing left inside is skipped.
void CTileDlg::draw_Preview(HDC dc, const RECT& area) {
    const RECT r{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
    if (!tiles_ || r.right <= r.left || r.bottom <= r.top) return;
    CMemDC buffer(dc, &r);
    const HDC out = buffer.hdc();
    const int width = r.right - r.left, height = r.bottom - r.top;
    // The shadow's thickness, which is 0 in a preview narrower than 64 pixels.
    const int s = width / 64;
    FillRect(out, &r, GetSysColorBrush(COLOR_APPWORKSPACE));
    LONG paperW = 0, paperH = 0;
    // These values become the divisor of the scale, so zero or negative ones must not get past
    // this point; just the background is drawn then.
    if (FAILED(tiles_->get_PaperRun(&paperW, &paperH)) || paperW <= 0 || paperH <= 0) return;
    // The room for the paper without its shadow, which lies to the right and below.
    const int c = width - s, d = height - s;
    // The paper fills the width or the height, whichever is tighter.
    const bool byWidth = static_cast<long long>(c) * paperH < static_cast<long long>(d) * paperW;
    // One ratio serves both directions and keeps the proportions. In a room of 315 by 235 pixels,
    // a paper run of 4200 by 2970 gives 315 * 2970 = 935550 against 235 * 4200 = 987000, so the
    // width decides: w is 315 and h is 2970 * 315 / 4200, rounded to 223.
    const int numerator = byWidth ? c : d, denominator = byWidth ? paperW : paperH;
    const auto scaled = [&](LONG value) { return MulDiv(value, numerator, denominator); };
    const int w = scaled(paperW), h = scaled(paperH);
    // Centres the paper in the direction that has room to spare; in the other the difference is 0.
    const int left = r.left + (c - w) / 2, top = r.top + (d - h) / 2;

    const auto fill = [out](int x, int y, int cx, int cy, HBRUSH brush) {
        const RECT rect{x, y, x + cx, y + cy};
        FillRect(out, &rect, brush);
    };
    const auto dark = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
    // Both strips are shifted by s, so the shadow starts a little below the top right corner and
    // right of the bottom left one.
    fill(left + s, top + h, w, s, dark);
    fill(left + w, top + s, s, h, dark);
    fill(left, top, w, h, GetSysColorBrush(COLOR_WINDOW));

    LONG sizeX = 0, sizeY = 0, originX = 0, originY = 0;
    tiles_->get_PrintSize(&sizeX, &sizeY);
    tiles_->get_Origin(&originX, &originY);
    // Origin and size go through the same scale as the paper, which keeps the printed area in its
    // true place on it.
    const int x = left + scaled(originX), y = top + scaled(originY), cx = scaled(sizeX), cy = scaled(sizeY);
    fill(x, y, cx, cy, GetSysColorBrush(COLOR_BTNFACE));

    // With the hollow brush the closing Rectangle draws just its outline; a filled one would cover
    // the whole preview.
    CSelectObject hollow(out, GetStockObject(NULL_BRUSH));
    const TileFigures f = figures();
    {
        // The pen is declared before its selection, so it is deselected first and deleted
        // afterwards; GDI does not delete a pen that is still selected. Dotted and dashed styles
        // need a width of 1.
        CGdiObject<HPEN> dotted(CreatePen(PS_DOT, 1, GetSysColor(COLOR_BTNSHADOW)));
        CSelectObject pen(out, dotted.get());
        // One line more than there are copies, both edges included. The cx - 1 keeps the last one
        // inside: 3 copies over 100 pixels give lines at 0, 33, 66 and 99.
        for (int i = 0; f.first > 0 && i <= f.first; ++i) {
            const int at = x + MulDiv(i, cx - 1, f.first);
            draw_Line(out, at, y, at, y + cy);
        }
        for (int j = 0; f.second > 0 && j <= f.second; ++j) {
            const int at = y + MulDiv(j, cy - 1, f.second);
            draw_Line(out, x, at, x + cx, at);
        }
    }
    {
        CGdiObject<HPEN> dashed(CreatePen(PS_DASH, 1, GetSysColor(COLOR_3DLIGHT)));
        CGdiObject<HPEN> dotted(CreatePen(PS_DOT, 1, GetSysColor(COLOR_3DLIGHT)));
        // Two pens alternate below, so the earlier one is remembered and put back before the block
        // deletes both.
        const HGDIOBJ before = SelectObject(out, dashed.get());
        LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // Borders run over the full paper, so the first row is enough for the vertical ones and
        // the first column for the horizontal ones. A sheet's start is dashed and its end dotted;
        // where sheets overlap, the next start lies before the previous end. A failed call ends
        // its own loop and leaves the lines drawn so far.
        for (LONG k = 0; k < f.across; ++k) {
            if (FAILED(tiles_->get_TilePos(k, 0, &x1, &y1, &x2, &y2))) break;
            SelectObject(out, dashed.get());
            draw_Line(out, left + scaled(x1), top, left + scaled(x1), top + h);
            SelectObject(out, dotted.get());
            draw_Line(out, left + scaled(x2), top, left + scaled(x2), top + h);
        }
        for (LONG k = 0; k < f.down; ++k) {
            if (FAILED(tiles_->get_TilePos(0, k, &x1, &y1, &x2, &y2))) break;
            SelectObject(out, dashed.get());
            draw_Line(out, left, top + scaled(y1), left + w, top + scaled(y1));
            SelectObject(out, dotted.get());
            draw_Line(out, left, top + scaled(y2), left + w, top + scaled(y2));
        }
        SelectObject(out, before);
    }
    CSelectObject black(out, GetStockObject(BLACK_PEN));
    Rectangle(out, left, top, left + w, top + h);
}

// The paint DC is made inside the paint event, which is what tells the system that the area has
// been redrawn.
void CTileDlg::paint_Preview() {
    wxWindow* preview = control<wxWindow>(*this, kPreview);
    if (!preview) return;
    ui::PaintDC dc(preview);
    if (!dc.IsOk()) return;
    const wxSize size = preview->GetClientSize();
    draw_Preview(dc.hdc(), RECT{0, 0, size.x, size.y});
}

// Has the button and the preview built as the classes this dialog needs in place of the template's
// plain ones. OnInitDialog() looks the button up as a CHoverButton and would skip its icon and
// menu otherwise.
void CTileDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kMenuButton, [](wxWindow* parent, int id, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, id, ui::to_Wx(item.text));
    });
    builder.custom(kPreview, [](wxWindow* parent, int id, const ui::Item&) -> wxWindow* {
        return new CPreviewArea(parent, id);
    });
}

bool CTileDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    translate_Dialog(static_cast<int>(kTilePrintTemplate));
    // The grid comes from the tile object's own factory. If any step fails, grid_ stays empty, the
    // grid arrows do nothing and the figures show 1 by 1.
    ComPtr<IObjectFactory> factory;
    ComPtr<IUnknown> made;
    if (tiles_ && SUCCEEDED(tiles_.As(&factory)) &&
        SUCCEEDED(factory->create_Object(com::iid_of<IGridLayout>, &made)) && made)
        made.As(&grid_);
    if (auto* button = control<CHoverButton>(*this, kMenuButton)) {
        button->set_IconResource(win::this_Module(), kTileIcon, kTileIconAway);
        button->set_Menu(win::this_Module(), kTilePrintMenu, hwnd());
    }
    if (create_DerivedFont(bold_, hwnd(), true, false, false, 1, 1))
        for (int id : {kSummary, kPaper})
            if (wxWindow* window = control<wxWindow>(*this, id)) window->SetFont(bold_);
    if (auto* sizes = control<wxComboBox>(*this, kSize)) {
        sizes->Clear();
        // Whole sizes from 6 to 15, then 16 plus a square for growing gaps: 16, 17, 20, 25, 32,
        // 41, 52 and 65.
        for (int points = 6; points <= 15; ++points)
            sizes->Append(ui::to_Wx(number(points)));
        for (int i = 0; i < 8; ++i)
            sizes->Append(ui::to_Wx(number(i * i + 16)));
    }
    for (int id : {kSheetsSpin, kFirstSpin, kSecondSpin})
        if (auto* spin = control<wxSpinButton>(*this, id)) {
            spin->SetRange(-kSpinRange, kSpinRange);
            spin->SetValue(0);
        }
    // Comes after the list and spin buttons are set up and before the handlers are bound, so these
    // first values cannot trigger a change.
    update();
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wx()))
        top->SetIcon(ui::LoadIcon(win::this_Module(), kSmallIcon, 16).GetIcon(wxSize(16, 16)));
    const auto field = [](int label, int edit, int spin) {
        return ui::vpane(2) << ui::item(label) << (ui::hpane(0) << ui::item(edit) << ui::item(spin));
    };
    // Two columns: the preview takes the spare room on the left, the settings stand on the right.
    // Entries with id 0 are stretching gaps that push the buttons to the bottom right.
    ui::apply_Panes(
        wx(), ui::hpane(7) << (ui::vpane(4)
                               << (ui::hpane(4) << ui::item(kSummary, ui::grow_h) << ui::item(kMenuButton))
                               << ui::item(kPreview, ui::grow))
                           << (ui::vpane(4)
                               << ui::item(kPaper, ui::grow_h)
                               << (ui::hpane(7) << field(kSheetsLabel, kSheets, kSheetsSpin)
                                                << (ui::vpane(2) << ui::item(kSizeLabel)
                                                                 << (ui::hpane(2) << ui::item(kSize)
                                                                                  << ui::item(kSizeUnit))))
                               << ui::item(kFill) << ui::item(kInfo, ui::grow_h)
                               << (ui::hpane(7) << field(kFirstLabel, kFirst, kFirstSpin)
                                                << field(kSecondLabel, kSecond, kSecondSpin))
                               << ui::item(kCoverageLabel)
                               << (ui::hpane(4) << ui::item(kCoverage, ui::grow_h) << ui::item(kCoverageText))
                               << ui::item(0, ui::grow_v)
                               << (ui::hpane(4)
                                   << ui::item(0, ui::grow_h) << ui::item(IDOK) << ui::item(IDCANCEL))));
    // Unless OnSizeInit() reports S_OK, the dialog takes 60 percent of the work area in each
    // direction.
    if (OnSizeInit() != S_OK) size_ToWorkArea(hwnd(), 60, 60);
    add_Commands();
    bind_Controls();
    return true;
}

// The page commands share step_Pages() with the arrows, with the same signs. Setting up the
// printer may change the paper, so the update runs after it as well.
void CTileDlg::add_Commands() {
    ui::CommandMap& map = commands();
    const auto always = [](ui::CmdUI& state) { state.Enable(true); };
    map.on(kPrinterSetup, [this] {
        ComPtr<IPrintable> printer;
        if (tiles_ && SUCCEEDED(tiles_.As(&printer))) printer->show_PrinterProperties(context_.Get(), hwnd());
        update();
    });
    map.on(kReset, [this] {
        if (tiles_) (void)tiles_->reset();  // the update shows whatever layout the tiles kept
        update();
    });
    map.on(kFit, [this] {
        // A count that cannot be met exactly still changes the size; the dialog shows what came of it.
        if (tiles_) tiles_->fit_Pages();
        update();
    });
    map.on(kMorePages, [this] { step_Pages(-1); });
    map.on(kFewerPages, [this] { step_Pages(1); });
    for (UINT id : {kPrinterSetup, kReset, kFit, kMorePages})
        map.on_update(id, always);
    // Fewer pages is offered while there is more than one sheet: 1 by 2 enables it, 1 by 1 or a
    // failed query disables it.
    map.on_update(kFewerPages, [this](ui::CmdUI& state) {
        LONG across = 1, down = 1;
        state.Enable(tiles_ && SUCCEEDED(tiles_->get_Pages(&across, &down)) && across * down > 1);
    });
}

void CTileDlg::bind_Controls() {
    // The step function is captured by value because the handlers outlive this call.
    const auto spin = [this](int id, std::function<void(int)> step) {
        Bind(
            wxEVT_SPIN_UP,
            [step](wxSpinEvent& event) {
                // The veto keeps the button at 0. If it moved, it would reach the end of its range
                // after enough clicks and stop reporting steps.
                event.Veto();
                step(-1);
            },
            id);
        Bind(
            wxEVT_SPIN_DOWN,
            [step](wxSpinEvent& event) {
                event.Veto();
                step(1);
            },
            id);
    };
    spin(kSheetsSpin, [this](int delta) { step_Pages(delta); });
    spin(kFirstSpin, [this](int delta) { step_Grid(0, delta); });
    spin(kSecondSpin, [this](int delta) { step_Grid(1, delta); });
    Bind(
        wxEVT_COMBOBOX, [this](wxCommandEvent&) { size_Picked(); }, kSize);
    // Focus events do not travel up to the parent, so this is bound to the control itself, as is
    // the paint event below. Skip() lets the control do its own focus handling too.
    if (auto* sizes = control<wxComboBox>(*this, kSize))
        sizes->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            event.Skip();
            size_Typed();
        });
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { fill_Toggled(); }, kFill);
    if (wxWindow* preview = control<wxWindow>(*this, kPreview))
        preview->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { paint_Preview(); });
    // A menu opened from the keyboard has no position; the mouse position stands in for it.
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kTilePrintMenu, &point);
    });
}

// The result tells how the dialog was closed, not whether anything changed, since edits are
// already in the tile object. E_INVALIDARG means that neither object offers the interface.
HRESULT show_TilePrint(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    ComPtr<ITilePrint> tiles;
    // Attach takes over the reference the query returned without adding another, so it is released
    // once.
    tiles.Attach(static_cast<ITilePrint*>(query_ObjectOrOther(com::iid_of<ITilePrint>, object, other)));
    if (!tiles) return E_INVALIDARG;
    CTileDlg dialog(tiles.Get(), context, parent);
    return dialog.DoModal() == IDOK ? S_OK : E_FAIL;
}
