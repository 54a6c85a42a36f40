// The month calendar: one month as a grid of day buttons (Monday first) under a year spin and an info list,
// with the month and year written upwards in a band at its left. A click picks a day; the band, the grid's
// background, the wheel, the spin and a menu of the month names step through months and years.
#pragma once

#include <array>
#include <memory>

#include <wx/window.h>

#include "TavDlgX/fields/DateText.h"

class wxChoice;
class wxSpinButton;

class CCalendarCtrl : public wxWindow {
public:
    static constexpr int kYearSpin = 1280, kInfoList = 1281, kFirstMonthCommand = 1282, kFirstDay = 1294;
    static constexpr int kCells = 42;

    CCalendarCtrl(wxWindow* parent, int id, const wxPoint& at = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);
    ~CCalendarCtrl() override;

    // An empty date or one that is no real day shows today.
    void set_Date(const CJulianDate& date);
    const CJulianDate& get_Date() const { return date_; }

    void next_Month();
    void previous_Month();
    // +1 the next year, -1 the previous; day and month stay as they are.
    void step_Year(int step);
    // 1 to 12: that month of the shown year.
    void choose_Month(int month);
    // Picks the cell's day (0 to 41); cells outside the month cannot be picked.
    bool pick_Cell(int cell);

    bool is_LaidOut() const { return laidOut_; }
    // The cell of the selected day, and each cell's button (null before the layout).
    int selected_Cell() const { return selected_; }
    wxWindow* day_Button(int cell) const;
    // The Julian day of the first cell.
    long first_Day() const { return firstDay_; }
    wxRect title_Rect() const { return titleRect_; }
    wxRect grid_Rect() const { return gridRect_; }

private:
    class CDayButton;
    struct Drawing;

    void lay_Out();
    void refresh();
    // The date through its Julian day: a day the month lacks runs over into the next.
    void normalise();
    void select(int cell);
    void on_Paint();
    void on_Click(const wxPoint& at);
    void on_Wheel(int rotation);
    void show_MonthMenu(const wxPoint& screen);

    CJulianDate date_;
    bool laidOut_ = false;
    wxRect gridRect_, headerRect_, titleRect_;
    int unit_ = 0;
    long firstDay_ = 0;
    int selected_ = -1;
    std::array<CDayButton*, kCells> buttons_{};
    wxSpinButton* yearSpin_ = nullptr;
    wxChoice* infoList_ = nullptr;
    std::unique_ptr<Drawing> drawing_;
};
