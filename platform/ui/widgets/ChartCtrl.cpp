/*
 * Draws a table of numbers as a bar, line or pie chart inside a wxWidgets window and reports which
 * part of it the user clicks. The numbers sit row by row in one vector, and a flag decides whether
 * rows or columns form the series. Painting and clicking both run layout afresh on the current
 * client size and keep nothing of it between calls, so the hit areas match the picture as long as
 * both measure text alike. A click goes through hit_Test into the stored selection, then a
 * repaint, then the callbacks. New data clears labels and selection, so labels have to be set
 * after the data.
 */
#include "platform/ui/widgets/ChartCtrl.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <optional>
#include <string_view>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "platform/gdi/drawtext.h"
#include "platform/gdi/scopes.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/ControlClasses.h"
#include "platform/ui/paint/PaintDC.h"

namespace ui {

namespace {

constexpr int kGap = 6;
constexpr int kDepth = 6;  // the offset of the third dimension
constexpr int kSwatch = 10;
constexpr int kMarker = 3;

// A cell that holds a number and nothing else but spaces.
std::optional<double> parse_Number(std::string_view cell) {
    // Spaces have to go first: from_chars accepts none in front, and any behind would leave its
    // end pointer short of the cell's end.
    while (!cell.empty() && cell.front() == ' ')
        cell.remove_prefix(1);
    while (!cell.empty() && cell.back() == ' ')
        cell.remove_suffix(1);
    double number = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), number);
    // Demanding that the whole cell is consumed turns away "12 kg", and the finite check turns
    // away "inf" and "nan", which from_chars does parse. The decimal separator is a point whatever
    // the locale.
    if (cell.empty() || error != std::errc() || end != cell.data() + cell.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

const COLORREF kPalette[] = {RGB(0x4E, 0x79, 0xA7), RGB(0xF2, 0x8E, 0x2B), RGB(0xE1, 0x57, 0x59),
                             RGB(0x76, 0xB7, 0xB2), RGB(0x59, 0xA1, 0x4F), RGB(0xED, 0xC9, 0x48),
                             RGB(0xB0, 0x7A, 0xA1), RGB(0xFF, 0x9D, 0xA7), RGB(0x9C, 0x75, 0x5F),
                             RGB(0xBA, 0xB0, 0xAC)};

// Each series its own colour: after the palette come its darker, then its lighter shades, so that no two
// entries of a long legend look alike.
COLORREF colour_Of(int index) {
    const size_t count = std::size(kPalette);
    const COLORREF base = kPalette[static_cast<size_t>(index) % count];
    // Moves each channel towards the given end by the fraction. For the first palette entry, red
    // 0x4E is 78: index 10 gives 78 * 3 / 5 = 46, and index 20 gives 255 + (78 - 255) / 2 = 167.
    const auto shade = [&](int numerator, int denominator, int toward) {
        const auto part = [&](int shift) {
            const int value = static_cast<int>((base >> shift) & 0xFF);
            return static_cast<BYTE>(toward + (value - toward) * numerator / denominator);
        };
        return RGB(part(0), part(8), part(16));
    };
    // Blocks of ten indices take turns as plain, darker and lighter, so index 30 has the colour of
    // index 0 again. The index must not be negative.
    switch ((static_cast<size_t>(index) / count) % 3) {
        case 1:
            return shade(3, 5, 0);  // darker
        case 2:
            return shade(1, 2, 0xFF);  // lighter
        default:
            return base;
    }
}

COLORREF darker(COLORREF colour) {
    const auto part = [&](int shift) { return static_cast<BYTE>(((colour >> shift) & 0xFF) * 2 / 3); };
    return RGB(part(0), part(8), part(16));
}

// Right and bottom edges are outside, so neighbouring rectangles never both claim a pixel and an
// empty rectangle, such as that of a missing title, contains nothing.
bool contains(const RECT& rect, POINT at) {
    return at.x >= rect.left && at.x < rect.right && at.y >= rect.top && at.y < rect.bottom;
}

CGdiObject<HFONT> make_Font(const std::u16string& face, int height) {
    LOGFONTW font{};
    // A negative height asks GDI for the character height without internal leading. The floor of 6
    // keeps small sizes, such as the halved footnote font, from shrinking further.
    font.lfHeight = -std::max(height, 6);
    // One place stays free for the terminating zero, which the zeroed struct already supplies; a
    // longer face name is cut.
    const size_t length = std::min(face.size(), std::size(font.lfFaceName) - 1);
    std::copy_n(face.begin(), length, font.lfFaceName);
    return CGdiObject<HFONT>(CreateFontIndirectW(&font));
}

SIZE text_Size(HDC dc, const std::u16string& text) {
    SIZE size{};
    if (!text.empty()) GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

// DT_NOPREFIX makes an ampersand in a label appear as itself instead of underlining the next
// letter.
void draw_Text(HDC dc, const std::u16string& text, RECT rect, UINT format) {
    if (!text.empty())
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_NOPREFIX);
}

}  // namespace

// The geometry of one chart at one size, in the coordinates of the bounds given to layout. Parts
// that the chart does not show keep an empty rectangle, which draws nothing and catches no click.
struct ChartCtrl::Layout {
    RECT title{}, footnote{}, legend{}, plot{}, xTitle{}, yTitle{};
    std::vector<RECT> legendEntries;
    struct Point {
        int series, point;
        RECT box;                 // bars and markers; a pie's bounding square
        double from = 0, to = 0;  // a pie wedge's angles (radians, counter-clockwise from 3 o'clock)
    };
    std::vector<Point> points;
    // These starting values are part of the result: layout only widens them, so the value axis
    // covers at least 0 to 1 and zero is on it in every case.
    double low = 0, high = 1;
    // The values written beside the value axis, at their heights.
    struct Tick {
        int y;
        std::u16string text;
    };
    std::vector<Tick> ticks;
};

namespace {

// A step of 1, 2 or 5 times a power of ten that divides the range into about five parts.
double tick_Step(double range) {
    const double raw = range / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0})
        if (raw <= factor * power) return factor * power;
    return 10 * power;
}

// The value with as many decimals as the step needs.
std::u16string tick_Text(double value, double step) {
    // A step of 0.5 gives one decimal and a step of 0.02 gives two, just enough to tell
    // neighbouring marks apart.
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step)));
    char buffer[32];
    // Values nearer to zero than half a step are the zero mark with some rounding error or a
    // negative sign; writing 0.0 instead avoids a label of "-0".
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::abs(value) < step / 2 ? 0.0 : value);
    return std::u16string(buffer, buffer + std::strlen(buffer));
}

}  // namespace

// Templates name the chart by its window class.
const ControlClassRegistration kChartClass(u"ChartCtrl", [](wxWindow* parent, int id, const Item&) {
    return ChartCtrl::create_Owned(parent, id);
});

// Hands out only the window, which belongs to its parent like any other child; the chart object
// lives exactly as long and is deleted from the window's destroy event. Returns null when creation
// fails, with the chart already freed.
wxWindow* ChartCtrl::create_Owned(wxWindow* parent, int id) {
    auto* chart = new ChartCtrl;
    if (!chart->Create(parent, id)) {
        delete chart;
        return nullptr;
    }
    wxWindow* window = chart->window();
    window->Bind(wxEVT_DESTROY, [chart, window](wxWindowDestroyEvent& event) {
        // Destroy events travel up to parent windows, so the end of a child window would arrive
        // here too and must not delete the chart.
        if (event.GetEventObject() == window) {
            // The window is on its way out already: the chart only lets go of it.
            chart->window_ = nullptr;
            delete chart;
        }
        event.Skip();
    });
    return window;
}

// Takes the window along when the chart goes first. The destroy handler of create_Owned clears
// window_ beforehand, as a second Destroy would hit a window already being torn down.
ChartCtrl::~ChartCtrl() {
    if (window_) window_->Destroy();
}

bool ChartCtrl::Create(wxWindow* parent, int id) {
    if (!parent) return false;
    // Every part's place depends on the client size, so a resize has to repaint the whole window
    // and not just the newly exposed strip.
    window_ = new wxWindow(parent, id, wxDefaultPosition, wxSize(200, 150), wxFULL_REPAINT_ON_RESIZE);
    // Painted off screen in one piece, then copied: no separate erase.
    window_->SetBackgroundStyle(wxBG_STYLE_PAINT);
    window_->SetDoubleBuffered(true);
    window_->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        PaintDC dc(window_.get());
        const wxSize size = window_->GetClientSize();
        draw(dc, RECT{0, 0, size.x, size.y});
    });
    window_->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        on_Click(event.GetPosition(), false);
        // Skipping lets the default mouse handling go on, such as giving the window the focus.
        event.Skip();
    });
    window_->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
        on_Click(event.GetPosition(), true);
        event.Skip();
    });
    return true;
}

void ChartCtrl::Refresh() {
    if (window_) window_->Refresh();
}

// Negative counts become zero, and the values are fitted to the table: 2 rows by 3 columns with
// only 4 values leaves the last two cells of the second row at 0, while surplus values are
// dropped. It does not repaint; that takes a call to Refresh.
void ChartCtrl::set_Data(int rows, int columns, std::vector<double> values) {
    rows_ = std::max(rows, 0);
    columns_ = std::max(columns, 0);
    values.resize(static_cast<size_t>(rows_) * static_cast<size_t>(columns_));
    values_ = std::move(values);
    rowLabels_.assign(static_cast<size_t>(rows_), {});
    columnLabels_.assign(static_cast<size_t>(columns_), {});
    selected_ = {};
}

void ChartCtrl::set_RowLabel(int row, std::u16string label) {
    if (row >= 0 && row < rows_) rowLabels_[static_cast<size_t>(row)] = std::move(label);
}

void ChartCtrl::set_ColumnLabel(int column, std::u16string label) {
    if (column >= 0 && column < columns_) columnLabels_[static_cast<size_t>(column)] = std::move(label);
}

// A position outside the table reads as 0, which a caller cannot tell from a stored zero.
double ChartCtrl::get_Value(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return 0;
    return values_[static_cast<size_t>(row * columns_ + column)];
}

// Fills the table from its top left corner with lines of tab-separated cells and returns how many
// numbers were stored. A cell that is no number keeps its old value but still uses up its column:
// with two columns, "5", tab, "x" on the first line and tab, "7" on the second store 5 at the top
// left and 7 at the bottom right, and return 2. Rows and columns beyond the table are ignored, and
// an empty line skips a row.
int ChartCtrl::paste_Values(std::u16string_view text) {
    int taken = 0;
    int row = 0;
    for (std::u16string_view rest = text; row < rows_ && !rest.empty(); ++row) {
        const size_t end = std::min(rest.find(u'\n'), rest.size());
        std::u16string_view line = rest.substr(0, end);
        // The last line may have no line break, in which case end + 1 would reach past the text.
        rest.remove_prefix(std::min(end + 1, rest.size()));
        // Lines ending in CR LF would otherwise carry the CR into their last cell, and
        // parse_Number strips spaces only.
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        int column = 0;
        for (; column < columns_ && !line.empty(); ++column) {
            const size_t tab = std::min(line.find(u'\t'), line.size());
            const std::string cell(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(tab));
            line.remove_prefix(std::min(tab + 1, line.size()));
            const std::optional<double> number = parse_Number(cell);
            if (!number) continue;
            values_[static_cast<size_t>(row * columns_ + column)] = *number;
            ++taken;
        }
    }
    return taken;
}

int ChartCtrl::paste() {
    // The clipboard has to be open before it is asked for formats or data; when another program
    // holds it, nothing is pasted.
    wxClipboardLocker locked;
    if (!locked || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) return 0;
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data)) return 0;
    const int taken = paste_Values(from_Wx(data.GetText()));
    if (taken) Refresh();
    return taken;
}

void ChartCtrl::set_AxisTitles(std::u16string x, std::u16string y) {
    xTitle_ = std::move(x);
    yTitle_ = std::move(y);
}

void ChartCtrl::allow_Selections(bool parts, bool series) {
    partSelections_ = parts;
    seriesSelections_ = series;
}

// An empty face or a height of zero or less leaves the current setting alone, so either can be
// changed by itself. The title uses one and a half times this height and the footnote half of it.
void ChartCtrl::set_Font(std::u16string face, int height) {
    if (!face.empty()) face_ = std::move(face);
    if (height > 0) fontHeight_ = height;
}

// Unlike get_Value this checks no range, so callers must stay within the series and point counts.
// With series in rows, series 1 and point 2 read row 1, column 2; otherwise row 2, column 1.
double ChartCtrl::value(int series, int point) const {
    const int row = seriesInRows_ ? series : point;
    const int column = seriesInRows_ ? point : series;
    return values_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)];
}

const std::u16string& ChartCtrl::series_Label(int series) const {
    return seriesInRows_ ? rowLabels_[static_cast<size_t>(series)]
                         : columnLabels_[static_cast<size_t>(series)];
}

int ChartCtrl::legend_Count() const {
    // A pie's wedges are its points, each in its own colour.
    return type_ == pie ? point_Count() : series_Count();
}

const std::u16string& ChartCtrl::legend_Label(int entry) const {
    return type_ == pie ? point_Label(entry) : series_Label(entry);
}

const std::u16string& ChartCtrl::point_Label(int point) const {
    return seriesInRows_ ? columnLabels_[static_cast<size_t>(point)] : rowLabels_[static_cast<size_t>(point)];
}

// Cuts the parts off the free rectangle from the outside in: title, footnote, legend, axis titles,
// and what remains is the plot. The order matters, since each part sees only the space left by
// those before it. The device context serves for measuring text only.
ChartCtrl::Layout ChartCtrl::layout(HDC dc, const RECT& bounds) const {
    Layout out;
    RECT free{bounds.left + kGap, bounds.top + kGap, bounds.right - kGap, bounds.bottom - kGap};
    {
        // The same font sizes are chosen again in draw and must stay in step, or the text would
        // not fit the height measured here.
        CGdiObject<HFONT> font = make_Font(face_, fontHeight_ * 3 / 2);
        CSelectObject selected(dc, font.get());
        const int height = title_.empty() ? 0 : text_Size(dc, title_).cy;
        out.title = RECT{free.left, free.top, free.right, free.top + height};
        // The gap is spent only when there is a title, so an absent one costs no space.
        free.top += height + (height ? kGap : 0);
    }
    {
        CGdiObject<HFONT> font = make_Font(face_, fontHeight_ / 2);
        CSelectObject selected(dc, font.get());
        const int height = footnote_.empty() ? 0 : text_Size(dc, footnote_).cy;
        out.footnote = RECT{free.left, free.bottom - height, free.right, free.bottom};
        free.bottom -= height + (height ? kGap : 0);
    }
    CGdiObject<HFONT> font = make_Font(face_, fontHeight_);
    CSelectObject selected(dc, font.get());
    // A line is at least as high as a swatch, so the swatches of entries under each other cannot
    // overlap.
    const int line = std::max<int>(text_Size(dc, u"Xg").cy, kSwatch);
    if (legendShown_ && legend_Count() > 0) {
        const int count = legend_Count();
        int entryWidth = 0;
        for (int s = 0; s < count; ++s)
            entryWidth = std::max<int>(entryWidth, text_Size(dc, legend_Label(s)).cx);
        // Three gaps: before the swatch, between swatch and label, and after the label.
        entryWidth += kSwatch + 3 * kGap;
        // Entries that do not fit under each other in the chart's height go on in further columns.
        const int perColumn = std::max(1, (free.bottom - free.top - kGap) / line);
        const int columns = (count + perColumn - 1) / perColumn;
        // Spreads the entries evenly over the columns: 25 entries with room for 10 in a column
        // need 3 columns, which then hold 9, 9 and 7.
        const int rows = (count + columns - 1) / columns;
        // The legend takes at most a third of the width left. Three columns of 90 in a width of
        // 600 shrink from 270 to 200, which makes each 66 wide and cuts long labels.
        const int width = std::min<int>(entryWidth * columns, (free.right - free.left) / 3);
        const int column = width / columns;
        out.legend = RECT{free.right - width, free.top, free.right, free.top + rows * line + kGap};
        for (int s = 0; s < count; ++s) {
            const int left = out.legend.left + (s / rows) * column;
            const int top = out.legend.top + kGap / 2 + (s % rows) * line;
            out.legendEntries.push_back(RECT{left, top, left + column, top + line});
        }
        free.right -= width + kGap;
    }
    if (!xTitle_.empty()) {
        out.xTitle = RECT{free.left, free.bottom - line, free.right, free.bottom};
        free.bottom -= line + kGap;
    }
    if (!yTitle_.empty()) {
        out.yTitle = RECT{free.left, free.top, free.right, free.top + line};
        free.top += line + kGap;
    }
    out.plot = free;
    // An empty table or a window too small ends here with no points, which also keeps the
    // divisions by the series and point counts below away from zero. Title, legend and plot area
    // are already set by then.
    if (rows_ == 0 || columns_ == 0 || free.right <= free.left || free.bottom <= free.top) return out;

    for (double v : values_) {
        out.low = std::min(out.low, v);
        out.high = std::max(out.high, v);
    }
    if (out.high <= out.low) out.high = out.low + 1;
    const int series = series_Count(), points = point_Count();
    if (type_ == pie) {
        // One pie a series, side by side.
        const int cell = (free.right - free.left) / series;
        // The smaller of the cell's width and the height decides, so the pies stay round and do
        // not touch each other.
        const int diameter = std::max(4, std::min(cell, free.bottom - free.top) - kGap);
        for (int s = 0; s < series; ++s) {
            const int cx = free.left + cell * s + cell / 2, cy = (free.top + free.bottom) / 2;
            const RECT box{cx - diameter / 2, cy - diameter / 2, cx + diameter / 2, cy + diameter / 2};
            // Negative values count as nothing, both in the total and in their own wedge.
            double total = 0;
            for (int p = 0; p < points; ++p)
                total += std::max(0.0, value(s, p));
            // Starts at 12 o'clock, and falling angles run clockwise. Values 1 and 3 give a first
            // wedge from pi/2 to 0, a quarter turn, and a second from 0 to -3pi/2. A zero value
            // still gets an entry, with both angles equal.
            double angle = std::numbers::pi / 2;
            for (int p = 0; p < points; ++p) {
                const double share = total > 0 ? std::max(0.0, value(s, p)) / total : 0;
                const double to = angle - share * 2 * std::numbers::pi;
                out.points.push_back({s, p, box, angle, to});
                angle = to;
            }
        }
        return out;
    }
    // Axes: the value's room is the plot less the labels below it and the values beside it.
    const double step = tick_Step(out.high - out.low);
    std::vector<double> marks;
    // Starts at the first multiple of the step not below the low end: -7 to 20 with step 10 gives
    // marks at 0, 10 and 20. The small tolerance saves a mark right at the top from the rounding
    // errors of repeated addition.
    for (double v = std::ceil(out.low / step) * step; v <= out.high + step * 1e-9; v += step)
        marks.push_back(v);
    int valueWidth = 0;
    // The widest mark text decides where the plot begins, so the marks must be known before the
    // plot area.
    for (double v : marks)
        valueWidth = std::max<int>(valueWidth, text_Size(dc, tick_Text(v, step)).cx);
    const int labelHeight = line + kGap;
    const RECT area{free.left + kGap + valueWidth + kGap, free.top, free.right - kDepth,
                    free.bottom - labelHeight};
    out.plot = area;
    // Maps the low end to the bottom edge and the high end to the top. For an area from 10 to 210
    // and a range of 0 to 20, the value 5 lands at 210 - 50 = 160.
    const auto y_Of = [&](double v) {
        return area.bottom -
               static_cast<int>(std::lround((v - out.low) / (out.high - out.low) * (area.bottom - area.top)));
    };
    for (double v : marks)
        out.ticks.push_back({y_Of(v), tick_Text(v, step)});
    // Kept as a fraction, so that rounding does not add up across many points and push the last
    // ones out of place.
    const double slot = static_cast<double>(area.right - area.left) / points;
    const bool isBars = type_ == bars || type_ == bars3d;
    for (int p = 0; p < points; ++p) {
        const int left = area.left + static_cast<int>(slot * p);
        for (int s = 0; s < series; ++s) {
            // Bars grow from the zero line, so negative values hang below it.
            const int y = y_Of(value(s, p)), base = y_Of(std::max(out.low, 0.0));
            RECT box;
            if (isBars) {
                // The bars of a point share 80 percent of its slot, with a tenth free on either
                // side. A slot of 100 and four series give bars 20 wide at offsets 10, 30, 50 and
                // 70.
                const double width = slot * 0.8 / series;
                const int x = left + static_cast<int>(slot * 0.1 + width * s);
                // At least two pixels wide and one high, so even a zero value stays visible and
                // can be clicked.
                box = RECT{x, std::min(y, base), x + std::max(2, static_cast<int>(width)),
                           std::max(y, base) + 1};
            } else {
                const int x = left + static_cast<int>(slot / 2);
                // The box is 7 pixels square with the value in its middle; draw gets the line's
                // corner back by averaging its edges.
                box = RECT{x - kMarker, y - kMarker, x + kMarker + 1, y + kMarker + 1};
            }
            out.points.push_back({s, p, box});
        }
    }
    return out;
}

// Paints from back to front: backdrop, texts, legend, then the chart itself. Nothing is drawn
// without a device context.
void ChartCtrl::draw(HDC dc, const RECT& bounds) const {
    if (!dc) return;
    CSaveDC saved(dc);
    CGdiObject<HBRUSH> back(CreateSolidBrush(backdrop_));
    FillRect(dc, &bounds, back.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    const Layout shape = layout(dc, bounds);
    {
        CGdiObject<HFONT> font = make_Font(face_, fontHeight_ * 3 / 2);
        CSelectObject selected(dc, font.get());
        draw_Text(dc, title_, shape.title, DT_CENTER | DT_SINGLELINE);
    }
    {
        CGdiObject<HFONT> font = make_Font(face_, fontHeight_ / 2);
        CSelectObject selected(dc, font.get());
        draw_Text(dc, footnote_, shape.footnote, DT_LEFT | DT_SINGLELINE);
    }
    CGdiObject<HFONT> font = make_Font(face_, fontHeight_);
    CSelectObject selectedFont(dc, font.get());
    draw_Text(dc, xTitle_, shape.xTitle, DT_CENTER | DT_SINGLELINE);
    draw_Text(dc, yTitle_, shape.yTitle, DT_LEFT | DT_SINGLELINE);
    for (size_t s = 0; s < shape.legendEntries.size(); ++s) {
        const RECT& entry = shape.legendEntries[s];
        // The entry's index picks the colour just as the series does for bars and lines and the
        // point does for a pie, which keeps legend and chart in agreement.
        CGdiObject<HBRUSH> swatch(CreateSolidBrush(colour_Of(static_cast<int>(s))));
        const int middle = (entry.top + entry.bottom) / 2;
        const RECT box{entry.left + kGap, middle - kSwatch / 2, entry.left + kGap + kSwatch,
                       middle + kSwatch / 2};
        FillRect(dc, &box, swatch.get());
        draw_Text(dc, legend_Label(static_cast<int>(s)),
                  RECT{box.right + kGap, entry.top, entry.right, entry.bottom}, DT_LEFT | DT_SINGLELINE);
    }
    if (shape.points.empty()) return;

    CGdiObject<HPEN> axisPen(CreatePen(PS_SOLID, 1, RGB(0x40, 0x40, 0x40)));
    CSelectObject selectedPen(dc, axisPen.get());
    if (type_ == pie) {
        for (const Layout::Point& p : shape.points) {
            if (p.to == p.from) continue;
            const RECT& box = p.box;
            const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
            // A point 1000 pixels out on the wedge's edge. Pie uses only the direction from the
            // centre, and a distant point gives a finer angle than a rounded one on the rim.
            // Screen y grows downwards, hence the minus.
            const auto at = [&](double a) {
                return POINT{cx + static_cast<int>(std::lround(std::cos(a) * 1000)),
                             cy - static_cast<int>(std::lround(std::sin(a) * 1000))};
            };
            CGdiObject<HBRUSH> fill(CreateSolidBrush(colour_Of(p.point)));
            CSelectObject selectedFill(dc, fill.get());
            // The wedges run clockwise in layout while Pie goes the other way round, so the
            // wedge's end angle becomes its start.
            const POINT start = at(p.to), end = at(p.from);  // counter-clockwise from start to end
            // A point holding the whole total makes a full turn, where both directions coincide
            // and could not tell a whole pie from an empty one.
            if (p.from - p.to >= 2 * std::numbers::pi - 1e-9)
                Ellipse(dc, box.left, box.top, box.right, box.bottom);
            else
                Pie(dc, box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y);
        }
        return;
    }
    // Axes and the point labels below the plot.
    const RECT& plot = shape.plot;
    MoveToEx(dc, plot.left, plot.top, nullptr);
    LineTo(dc, plot.left, plot.bottom);
    LineTo(dc, plot.right + kDepth, plot.bottom);
    const int line = text_Size(dc, u"Xg").cy;
    for (const Layout::Tick& tick : shape.ticks) {
        MoveToEx(dc, plot.left - kGap / 2, tick.y, nullptr);
        LineTo(dc, plot.left, tick.y);
        // The label is centred on its mark; halving the height once and subtracting the rest keeps
        // the full height when it is odd, as with 15: from 7 above to 8 below.
        draw_Text(dc, tick.text,
                  RECT{bounds.left, tick.y - line / 2, plot.left - kGap, tick.y + line - line / 2},
                  DT_RIGHT | DT_SINGLELINE);
    }
    const int points = point_Count();
    // Has to be the same division as in layout, so that each label stands below its own bars or
    // markers.
    const double slot = static_cast<double>(plot.right - plot.left) / points;
    for (int p = 0; p < points; ++p) {
        const int left = plot.left + static_cast<int>(slot * p);
        draw_Text(dc, point_Label(p),
                  RECT{left, plot.bottom + 2, left + static_cast<int>(slot), plot.bottom + 200},
                  DT_CENTER | DT_SINGLELINE);
    }
    const bool isBars = type_ == bars || type_ == bars3d;
    const bool deep = type_ == bars3d || type_ == lines3d;
    if (isBars) {
        for (const Layout::Point& p : shape.points) {
            CGdiObject<HBRUSH> fill(CreateSolidBrush(colour_Of(p.series)));
            if (deep) {
                CGdiObject<HBRUSH> side(CreateSolidBrush(darker(colour_Of(p.series))));
                CSelectObject selectedSide(dc, side.get());
                // The top and right faces form a single six-cornered shape in the darker shade. It
                // is drawn before the front, which then covers the outline along the shared edges.
                const POINT depth[] = {{p.box.left, p.box.top},
                                       {p.box.left + kDepth, p.box.top - kDepth},
                                       {p.box.right + kDepth, p.box.top - kDepth},
                                       {p.box.right + kDepth, p.box.bottom - kDepth},
                                       {p.box.right, p.box.bottom},
                                       {p.box.right, p.box.top}};
                Polygon(dc, depth, static_cast<int>(std::size(depth)));
            }
            FillRect(dc, &p.box, fill.get());
        }
        return;
    }
    for (int s = 0; s < series_Count(); ++s) {
        std::vector<POINT> line;
        // Layout stores the points in rising order with all series of one point together, so
        // picking out one series yields its corners from left to right.
        for (const Layout::Point& p : shape.points)
            if (p.series == s)
                line.push_back(POINT{(p.box.left + p.box.right) / 2, (p.box.top + p.box.bottom) / 2});
        if (deep) {
            CGdiObject<HPEN> shadow(CreatePen(PS_SOLID, 3, darker(colour_Of(s))));
            CSelectObject selectedShadow(dc, shadow.get());
            // The shadow is the same line moved 3 pixels right and up, drawn first so that the
            // coloured line lies over it.
            std::vector<POINT> behind = line;
            for (POINT& at : behind)
                at = POINT{at.x + kDepth / 2, at.y - kDepth / 2};
            Polyline(dc, behind.data(), static_cast<int>(behind.size()));
        }
        CGdiObject<HPEN> pen(CreatePen(PS_SOLID, 2, colour_Of(s)));
        CSelectObject selectedLine(dc, pen.get());
        Polyline(dc, line.data(), static_cast<int>(line.size()));
        CGdiObject<HBRUSH> fill(CreateSolidBrush(colour_Of(s)));
        // Markers come after the line so that they sit on top of it; a series with a single point
        // shows through its marker alone.
        for (const Layout::Point& p : shape.points)
            if (p.series == s) FillRect(dc, &p.box, fill.get());
    }
}

// Goes from the specific to the general: data points, legend entries, then the enclosing areas,
// and the first match wins. Turning the order round would let the plot swallow its bars. Series,
// points and legend entries are numbered from 1 in the result. Axis titles have no part of their
// own and count as the chart.
ChartCtrl::Part ChartCtrl::hit_Test(const RECT& bounds, POINT at) const {
    CMemoryDC dc(CreateCompatibleDC(nullptr));
    const Layout shape = layout(dc.get(), bounds);
    for (const Layout::Point& p : shape.points) {
        if (type_ == pie) {
            const int cx = (p.box.left + p.box.right) / 2, cy = (p.box.top + p.box.bottom) / 2;
            const double dx = at.x - cx, dy = cy - at.y, radius = (p.box.right - p.box.left) / 2.0;
            if (dx * dx + dy * dy > radius * radius || p.from == p.to) continue;
            double angle = std::atan2(dy, dx);
            // atan2 yields -pi to pi, while wedges reach down to -3pi/2, so the angle is shifted
            // by full turns. For a wedge from 0 to -3pi/2, a click at 3pi/4 becomes -5pi/4 and
            // hits. If the second loop lifts it above the start again, the click lies outside this
            // wedge.
            while (angle > p.from)
                angle -= 2 * std::numbers::pi;
            while (angle < p.to)
                angle += 2 * std::numbers::pi;
            if (angle <= p.from && angle >= p.to) return Part{point, p.series + 1, p.point + 1};
        } else if (contains(p.box, at)) {
            return Part{point, p.series + 1, p.point + 1};
        }
    }
    for (size_t s = 0; s < shape.legendEntries.size(); ++s)
        if (contains(shape.legendEntries[s], at)) return Part{legend, static_cast<int>(s) + 1};
    if (contains(shape.legend, at)) return Part{legend};
    if (contains(shape.title, at)) return Part{title};
    if (contains(shape.footnote, at)) return Part{footnote};
    if (contains(shape.plot, at)) return Part{plot};
    if (contains(bounds, at)) return Part{chart};
    return Part{};
}

// A disabled window ignores clicks. A double click reports the selection again before its own
// callback, since it arrives as a separate event after the first press.
void ChartCtrl::on_Click(wxPoint at, bool doubleClick) {
    if (!window_ || !window_->IsEnabled()) return;
    const wxSize size = window_->GetClientSize();
    Part hit = hit_Test(RECT{0, 0, size.x, size.y}, POINT{at.x, at.y});
    // With part selection off, a click on a bar, marker or wedge counts as one on the plot; the
    // other parts stay selectable.
    if (!partSelections_ && hit.type == point) hit = Part{plot};
    // Stored before the callbacks run, so that they already find the new selection.
    selected_ = hit;
    Refresh();
    if (on_Selected) on_Selected();
    if (doubleClick && on_DoubleClick) on_DoubleClick();
}

}  // namespace ui
