/*
 * Shows one month as a grid of day cells and lets the user move through months and years, with
 * everything on display derived from a single date. Clicks on the band or grid, the wheel and the
 * month menu change its month and pass it through normalise(), while the year spin changes only
 * the year; both then reach refresh(), which renumbers and enables the cells. Picking a day runs
 * the other way, as select() reads the cell's number back into the date. The child windows are
 * made by the first lay_Out() that finds a non-empty client area, and until then laidOut_ keeps
 * date changes away from refresh().
 */
#include "TavDlgX/fields/CCalendarCtrl.h"

#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>

#include <vector>

#include "TavDlgX/app/DlgXModule.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/menus/PopupMenu.h"

namespace {

constexpr UINT kTextFirstWeekday = 4571;  // Monday; Sunday is 4577
constexpr UINT kTextFirstMonth = 4299;    // January; December is 4310
constexpr UINT kTextInfo = 4706;

// A text that cannot be loaded becomes an empty string, so the callers can draw or append it
// without a null check.
std::u16string text_Of(UINT id) {
    LPCWSTR text = load_String(id);
    return text ? std::u16string(text) : std::u16string();
}

// The weekday names, read once for the process.
const std::vector<std::u16string>& weekday_Names() {
    // The list is kept from the first call on, whereas the month names are loaded again at each
    // use. Index 0 is the text for column 0 of the grid.
    static const std::vector<std::u16string> names = [] {
        std::vector<std::u16string> read;
        for (UINT id = kTextFirstWeekday; id < kTextFirstWeekday + 7; ++id)
            read.push_back(text_Of(id));
        return read;
    }();
    return names;
}

long julian_Day(int day, int month, int year) {
    return CJulianDate(static_cast<BYTE>(day), static_cast<BYTE>(month), static_cast<WORD>(year))
        .to_JulianDay();
}

}  // namespace

// The fonts shared by the calendar and its day buttons. lay_Out() derives them again from the
// parent's font at each layout, so they follow the control's height.
struct CCalendarCtrl::Drawing {
    wxFont font, boldFont, titleFont;
};

// One day of the grid: its number, drawn by the calendar's rules; a click picks it.
class CCalendarCtrl::CDayButton final : public wxWindow {
public:
    // The window id encodes the cell, so cell 0 has id 1294 and cell 41 has id 1335. The owner is
    // also the parent window, which deletes its children, so owner_ stays valid for the button's
    // lifetime.
    CDayButton(CCalendarCtrl* owner, int cell, const wxRect& place)
        : wxWindow(owner, kFirstDay + cell, place.GetPosition(), place.GetSize(), wxWANTS_CHARS),
          owner_(owner),
          cell_(cell) {
        // wxAutoBufferedPaintDC requires this style; paint() therefore has to clear the whole
        // background itself.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { paint(); });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { owner_->pick_Cell(cell_); });
        // The focus frame follows the mouse over the days of the shown month; the disabled cells
        // of the neighbouring months do not take part.
        Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
            if (IsEnabled()) SetFocus();
            event.Skip();
        });
        Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { Refresh(); });
        Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent&) { Refresh(); });
    }
    bool AcceptsFocus() const override { return IsEnabled(); }

    // More than a label: refresh() writes it and select() parses it back as the day of the month,
    // so it must stay a plain decimal number.
    wxString number;

private:
    void paint() {
        wxAutoBufferedPaintDC dc(this);
        const wxRect all(GetClientSize());
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        const bool selected = owner_->selected_ == cell_;
        const Drawing& drawing = *owner_->drawing_;
        if (selected) {
            // Sunken: shadow above and left, face below and right.
            dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
            // DrawLine leaves out its end point, so each line starts where the one before ended
            // and the frame closes without missing corners.
            dc.DrawLine(all.GetLeft(), all.GetBottom(), all.GetLeft(), all.GetTop());
            dc.DrawLine(all.GetLeft(), all.GetTop(), all.GetRight(), all.GetTop());
            dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
            dc.DrawLine(all.GetRight(), all.GetTop(), all.GetRight(), all.GetBottom());
            dc.DrawLine(all.GetRight(), all.GetBottom(), all.GetLeft(), all.GetBottom());
        }
        dc.SetFont(selected ? drawing.boldFont : drawing.font);
        // Disabled is tested before selected because a cell can be both: after a year step from 29
        // February the selected cell may lie in March. It is then bold and sunken but grey.
        if (!IsEnabled())
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE).ChangeLightness(80));
        else if (selected)
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION));
        else
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.DrawLabel(number, all, wxALIGN_CENTER);
        if (HasFocus()) {
            dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(wxRect(all).Deflate(2));
        }
    }

    CCalendarCtrl* owner_;
    int cell_;
};

CCalendarCtrl::CCalendarCtrl(wxWindow* parent, int id, const wxPoint& at, const wxSize& size)
    : wxWindow(parent, id, at, size, wxTAB_TRAVERSAL), drawing_(std::make_unique<Drawing>()) {
    // The date must be set before lay_Out() below, whose refresh() works out the grid from it.
    date_.set_Today();
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { on_Paint(); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        lay_Out();
        event.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { on_Click(event.GetPosition()); });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) { on_Wheel(event.GetWheelRotation()); });
    // A menu opened from the keyboard carries no position, so the mouse position stands in; both
    // are screen coordinates, as show_MonthMenu() expects.
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        show_MonthMenu(event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition());
    });
    lay_Out();
}

// Defined here because the unique_ptr needs the complete Drawing type to delete it, and the header
// only declares that type.
CCalendarCtrl::~CCalendarCtrl() = default;

void CCalendarCtrl::set_Date(const CJulianDate& date) {
    date_ = date;
    if (!date_.packed() || !is_RealDay(date_)) {
        date_ = CJulianDate();
        date_.set_Today();
    }
    // refresh() uses the buttons without a null check, so it may run only after a layout. A date
    // set earlier is picked up when lay_Out() calls refresh().
    if (laidOut_) refresh();
}

// Gives null for a cell out of range, which lets callers pass the initial selected_ of -1, and
// also for cells whose button is not yet made.
wxWindow* CCalendarCtrl::day_Button(int cell) const {
    return cell >= 0 && cell < kCells ? buttons_[static_cast<std::size_t>(cell)] : nullptr;
}

void CCalendarCtrl::next_Month() {
    int month = date_.get_Month() + 1, year = date_.get_Year();
    // The month wraps before the date is built, so December 2023 gives month 1 of 2024 and not
    // month 13.
    if (month > 12) {
        month = 1;
        ++year;
    }
    date_ = CJulianDate(date_.get_Day(), static_cast<BYTE>(month), static_cast<WORD>(year),
                        date_.get_Qualifier());
    normalise();
}

void CCalendarCtrl::previous_Month() {
    int month = date_.get_Month() - 1, year = date_.get_Year();
    if (month < 1) {
        month = 12;
        --year;
    }
    date_ = CJulianDate(date_.get_Day(), static_cast<BYTE>(month), static_cast<WORD>(year),
                        date_.get_Qualifier());
    normalise();
}

// Does not call normalise(), so that the month stays put: 29 February 2024 stepped by +1 is held
// as 29 February 2025, the title still says February, and a step back returns to the 29th.
void CCalendarCtrl::step_Year(int step) {
    date_ = CJulianDate(date_.get_Day(), date_.get_Month(), static_cast<WORD>(date_.get_Year() + step),
                        date_.get_Qualifier());
    if (laidOut_) refresh();
}

void CCalendarCtrl::choose_Month(int month) {
    if (month < 1 || month > 12) return;
    date_ = CJulianDate(date_.get_Day(), static_cast<BYTE>(month), date_.get_Year(), date_.get_Qualifier());
    normalise();
}

// The round trip through the day number turns a day the month lacks into a real one: choosing
// April while the 31st is selected gives 31 April, which becomes 1 May, and the grid then shows
// May.
void CCalendarCtrl::normalise() {
    date_.from_JulianDay(date_.to_JulianDay());
    if (laidOut_) refresh();
}

// Returns false and leaves the date alone for a cell out of range, before the layout, or outside
// the shown month.
bool CCalendarCtrl::pick_Cell(int cell) {
    wxWindow* button = day_Button(cell);
    if (!button || !button->IsEnabled()) return false;
    select(cell);
    return true;
}

// Expects a cell already checked by pick_Cell(), as it indexes buttons_ directly. Since only
// enabled cells get here, the number read belongs to the shown month, and month, year and
// qualifier can be kept.
void CCalendarCtrl::select(int cell) {
    const int previous = selected_;
    selected_ = cell;
    if (wxWindow* old = day_Button(previous)) old->Refresh();
    CDayButton* button = buttons_[static_cast<std::size_t>(cell)];
    button->SetFocus();
    button->Refresh();
    long number = 0;
    button->number.ToLong(&number);
    date_ =
        CJulianDate(static_cast<BYTE>(number), date_.get_Month(), date_.get_Year(), date_.get_Qualifier());
}

void CCalendarCtrl::lay_Out() {
    const wxSize client = GetClientSize();
    // An empty client area leaves everything as it was; a later size event tries again.
    if (client.x <= 0 || client.y <= 0) return;
    // All proportions hang on this unit, a twelfth of the height. A height of 240 gives 20: day
    // text of 20 pixels, title text of 25, a band 41 wide and a weekday row 30 high.
    unit_ = std::max(client.y / 12, 1);
    const wxFont parentFont = GetParent()->GetFont();
    drawing_->font = parentFont;
    drawing_->font.SetPixelSize(wxSize(0, unit_));
    drawing_->boldFont = drawing_->font.Bold();
    drawing_->titleFont = drawing_->boldFont;
    drawing_->titleFont.SetPixelSize(wxSize(0, unit_ * 5 / 4));
    const int b = 2 * unit_;
    // Created once and only moved by later layouts. The parent window owns these controls, so the
    // members are plain pointers.
    if (!yearSpin_) {
        yearSpin_ = new wxSpinButton(this, kYearSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        yearSpin_->SetRange(0, 100);
        yearSpin_->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { step_Year(+1); });
        yearSpin_->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { step_Year(-1); });
        infoList_ = new wxChoice(this, kInfoList);
        infoList_->Append(ui::to_Wx(text_Of(kTextInfo)));
        infoList_->SetSelection(0);
    }
    const int top = infoList_->GetBestSize().y;
    // The toolkit's spin cannot be narrower than its arrows.
    const int spin = std::max(b, yearSpin_->GetBestSize().x);
    yearSpin_->SetSize(0, 0, spin, top);
    infoList_->SetSize(spin, 0, std::max(client.x - spin, 1), top);
    titleRect_ = wxRect(0, top, b + 1, std::max(client.y - top, 0));
    headerRect_ = wxRect(b + 1, top, std::max(client.x - b - 1, 0), unit_ * 3 / 2);
    gridRect_ = wxRect(b + 1, headerRect_.GetBottom() + 1, headerRect_.width,
                       std::max(client.y - headerRect_.GetBottom() - 1, 0));
    for (int cell = 0; cell < kCells; ++cell) {
        const int column = cell % 7, row = cell / 7;
        // Each size is the difference of two rounded edges, so the cells fill the grid without
        // gaps. A width of 100 has its edges at 0, 14, 28, 42, 57, 71, 85 and 100, making some
        // columns 14 wide and others 15.
        const wxRect place(gridRect_.x + gridRect_.width * column / 7,
                           gridRect_.y + gridRect_.height * row / 6,
                           gridRect_.width * (column + 1) / 7 - gridRect_.width * column / 7,
                           gridRect_.height * (row + 1) / 6 - gridRect_.height * row / 6);
        auto& button = buttons_[static_cast<std::size_t>(cell)];
        if (!button)
            button = new CDayButton(this, cell, place);
        else
            button->SetSize(place);
    }
    // Set only when all 42 buttons exist, because the date changes take it as leave to call
    // refresh().
    laidOut_ = true;
    refresh();
}

void CCalendarCtrl::refresh() {
    // Rounding down to a multiple of 7 finds the Monday on or before the 1st, as Julian day 0 was
    // a Monday. For January 2000 the 1st is day 2451545, the grid starts at 2451540, and the 1st
    // falls in column 5, Saturday. At most 6 leading days and 31 of the month make 37, so 42 cells
    // suffice.
    firstDay_ = julian_Day(1, date_.get_Month(), date_.get_Year()) / 7 * 7;
    for (int cell = 0; cell < kCells; ++cell) {
        CJulianDate day;
        day.from_JulianDay(firstDay_ + cell);
        CDayButton* button = buttons_[static_cast<std::size_t>(cell)];
        button->number = wxString::Format("%d", day.get_Day());
        button->Enable(day.get_Month() == date_.get_Month() && day.get_Year() == date_.get_Year());
        button->Refresh();
    }
    // A day the month lacks (the 29th of February after a year step) selects the cell it would have.
    const long cell = date_.to_JulianDay() - firstDay_;
    if (cell >= 0 && cell < kCells) {
        const int previous = selected_;
        selected_ = static_cast<int>(cell);
        if (wxWindow* old = day_Button(previous)) old->Refresh();
        // Focus moves only while the calendar is visible, so setting a date in a hidden one does
        // not take it from another control.
        if (IsShownOnScreen()) buttons_[static_cast<std::size_t>(cell)]->SetFocus();
    }
    Refresh();
}

void CCalendarCtrl::on_Paint() {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    if (!laidOut_) return;
    dc.SetPen(*wxBLACK_PEN);
    // The end point is not drawn, hence the + 1 to reach the right edge.
    dc.DrawLine(headerRect_.GetLeft(), headerRect_.GetBottom(), headerRect_.GetRight() + 1,
                headerRect_.GetBottom());
    dc.SetFont(drawing_->font);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const auto& names = weekday_Names();
    for (int column = 0; column < 7; ++column) {
        const wxRect place(headerRect_.x + headerRect_.width * column / 7, headerRect_.y,
                           headerRect_.width * (column + 1) / 7 - headerRect_.width * column / 7,
                           headerRect_.height);
        dc.DrawLabel(ui::to_Wx(names[static_cast<std::size_t>(column)]), place, wxALIGN_CENTER);
    }
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(titleRect_);
    const wxString title =
        wxString::Format("%s %04d", ui::to_Wx(text_Of(kTextFirstMonth + date_.get_Month() - 1)),
                         static_cast<int>(date_.get_Year()));
    dc.SetFont(drawing_->titleFont);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_CAPTIONTEXT));
    // Turned by 90 degrees, the text's height counts across the band and its width along it. In a
    // band 200 high, a title 80 wide starts 140 below the top and ends at 60.
    const wxSize extent = dc.GetTextExtent(title);
    // Written upwards: the text's start lies at the bottom of its centred place.
    dc.DrawRotatedText(title, titleRect_.x + (titleRect_.width - extent.y) / 2,
                       titleRect_.y + (titleRect_.height + extent.x) / 2, 90);
}

// The day buttons cover the grid, but on Windows a click on a disabled child goes to its parent,
// so clicks on the greyed days arrive here. The upper half of the grid steps back and the lower
// half forward.
void CCalendarCtrl::on_Click(const wxPoint& at) {
    if (titleRect_.Contains(at)) {
        next_Month();
    } else if (gridRect_.Contains(at)) {
        if (at.y < gridRect_.y + gridRect_.height / 2)
            previous_Month();
        else
            next_Month();
    }
}

// One event moves one month, however large the rotation; zero does nothing.
void CCalendarCtrl::on_Wheel(int rotation) {
    // Towards the user (a negative rotation) is the next month.
    if (rotation < 0)
        next_Month();
    else if (rotation > 0)
        previous_Month();
}

void CCalendarCtrl::show_MonthMenu(const wxPoint& screen) {
    HMENU menu = ui::CreatePopupMenu();
    for (int month = 1; month <= 12; ++month)
        ui::AppendMenuW(menu, 0, static_cast<UINT_PTR>(kFirstMonthCommand + month - 1),
                        text_Of(kTextFirstMonth + static_cast<UINT>(month) - 1).c_str());
    // With TPM_RETURNCMD the call returns the chosen command instead of posting it, and 0 when the
    // menu is dismissed, which the range test below rejects. Command 1284, for example, gives
    // month 3.
    const UINT chosen = static_cast<UINT>(ui::TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x,
                                                             screen.y, 0, ui::hwnd_Of(this), nullptr));
    ui::DestroyMenu(menu);
    if (chosen >= static_cast<UINT>(kFirstMonthCommand) &&
        chosen < static_cast<UINT>(kFirstMonthCommand + 12))
        choose_Month(static_cast<int>(chosen) - kFirstMonthCommand + 1);
}
