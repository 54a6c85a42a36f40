/*
 * Shows a delayed hint for the tool under the mouse and decides when it goes away. Owner events
 * enter through relay_Event, which finds a record with tool_At and starts the delay timer;
 * on_Timer then calls show, which gets the text, measures, places and displays the popup, and from
 * there the check timer keeps judging whether it may stay. These steps share current_, an index
 * into tools_, and dismissed_, which marks a hint that was hidden while its tool is still
 * remembered. Tools and settings may be set before create_Window, but nothing can be shown until
 * it has made the popup.
 */
#include "platform/ui/widgets/HintWindow.h"

#include <algorithm>
#include <cstdlib>

#include <wx/display.h>
#include <wx/popupwin.h>
#include <wx/settings.h>

#include "platform/gdi/drawtext.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scopes.h"
#include "platform/gdi/syscolor.h"
#include "platform/resources/resources.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Notify.h"
#include "platform/ui/Window.h"
#include "platform/ui/WxText.h"
#include "platform/ui/paint/PaintDC.h"

namespace ui {

namespace {

// Tabs expand to eight blanks; the drawing layer lays out tabs that way without being asked.
constexpr UINT kExpandTabs = 0x40;
// Room for the arrow of a two-part hint. show puts these blanks into the text and paint measures
// them to size the arrow, so both must use the same string.
constexpr std::u16string_view kTwoBlanks = u"  ";

// Resolved at each painting rather than when stored, so a change of the system colours shows at
// the next paint.
COLORREF resolved(COLORREF colour, int system) {
    return colour == kHintSystemColour ? GetSysColor(system) : colour;
}

// The system's status font: the drawing layer's dialog face at the status bar's size.
LOGFONTW system_StatusFont() {
    LOGFONTW logical{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof logical, &logical);
    // A negative height asks for the character height, here 12 pixels, without the internal
    // leading.
    logical.lfHeight = -12;
    return logical;
}

// Compares just the fields that tell whether a font is the system's. The face names are read up to
// their terminator, so leftover characters behind it make no difference.
bool same_Face(const LOGFONTW& a, const LOGFONTW& b) {
    return a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic && a.lfHeight == b.lfHeight &&
           a.lfCharSet == b.lfCharSet &&
           std::u16string_view(a.lfFaceName) == std::u16string_view(b.lfFaceName);
}

// A window counts as its own descendant; a null window is nobody's.
bool is_Descendant(wxWindow* window, wxWindow* ancestor) {
    for (; window; window = window->GetParent())
        if (window == ancestor) return true;
    return false;
}

}  // namespace

// The popup as a window of the message layer: its timers run on the process's timer service.
class HintWindow::Popup : public Window {
public:
    // The handlers hold a reference to the hint, so the popup must not outlive it; the hint owns
    // the popup through popup_.
    Popup(HintWindow& hint, wxWindow* owner) : hint_(hint) {
        auto* popup = new wxPopupWindow(owner, wxBORDER_NONE);
        attach(popup);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            PaintDC dc(wx());
            const wxSize size = wx()->GetClientSize();
            hint_.paint(dc, RECT{0, 0, size.x, size.y});
        });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            // The position is stored in screen coordinates, like those the owner relays, because
            // the owner gets no mouse events while the pointer is over the popup.
            hint_.cursor_ = wx()->ClientToScreen(event.GetPosition());
            hint_.on_Click();
        });
        Bind(wxEVT_MOTION,
             [this](wxMouseEvent& event) { hint_.cursor_ = wx()->ClientToScreen(event.GetPosition()); });
        Bind(wxEVT_LEAVE_WINDOW,
             [this](wxMouseEvent& event) { hint_.cursor_ = wx()->ClientToScreen(event.GetPosition()); });
        Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
            // Skip lets other handlers see the event as well.
            event.Skip();
            // A font set by the user of the hint is left alone; only one that matched the system's
            // is fetched again.
            if (hint_.systemFont_) hint_.use_SystemFont();
        });
    }
    ~Popup() override { DestroyWindow(); }

    wxPopupWindow* popup() const { return static_cast<wxPopupWindow*>(wx()); }

protected:
    void OnTimer(UINT_PTR id) override { hint_.on_Timer(id); }

private:
    HintWindow& hint_;
};

// measure and paint share these flags, so the measured size fits what is drawn. DT_NOPREFIX keeps
// an ampersand in a text as a plain character. set_Font is virtual, but during construction the
// version of this class runs, not a derived one.
HintWindow::HintWindow() : format_(DT_WORDBREAK | kExpandTabs | DT_EXTERNALLEADING | DT_NOPREFIX) {
    use_SystemFont();
}

// Defined here because destroying popup_ needs the complete Popup type, which the header only
// declares.
HintWindow::~HintWindow() = default;

bool HintWindow::create_Window(wxWindow* owner) {
    if (!owner) return false;
    // A second call replaces the popup: the old one is destroyed before the owner changes and the
    // new one is made.
    popup_.reset();
    owner_ = owner;
    popup_ = std::make_unique<Popup>(*this, owner);
    return popup_->IsWindow();
}

wxPopupWindow* HintWindow::popup() const {
    return popup_ ? popup_->popup() : nullptr;
}

// ---- tools

void HintWindow::add_Tool(wxWindow* tool, const char16_t* text, UINT_PTR id) {
    if (!tool) return;
    Tool record;
    record.window = hwnd_Of(tool);
    record.id = id;
    // The call-back mark is an address that must not be read, so it is compared as a pointer
    // before the text is copied.
    record.callback = text == kCallbackText;
    if (!record.callback && text) record.text = text;
    record.widthLimit = widthLimit_;
    record.textColour = textColour_;
    record.backColour = backColour_;
    // This may move the records in memory. current_ stays right because it is an index; a pointer
    // from find_Tool or tool_At does not survive it.
    tools_.push_back(std::move(record));
}

void HintWindow::add_Tool(wxWindow* tool, UINT textId, UINT_PTR id) {
    const WCHAR* text = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource text itself instead of
    // copying it. That text need not end with a null, so the length is used to copy it. A missing
    // string gives an empty text, and the tool is still added.
    const int length = LoadStringW(nullptr, textId, reinterpret_cast<LPWSTR>(&text), 0);
    const std::u16string loaded = length > 0 ? std::u16string(text, static_cast<std::size_t>(length)) : u"";
    add_Tool(tool, loaded.c_str(), id);
}

void HintWindow::remove_Tool(wxWindow* tool, UINT_PTR id) {
    const HWND window = hwnd_Of(tool);
    // Must come before the erase, while the index still names a record. It also clears current_,
    // so the search below runs only when another tool is current.
    if (current_ && tools_[*current_].window == window && tools_[*current_].id == id) hide();
    // The current tool is remembered by window and id, since erasing shifts the indices: with
    // current_ at 2 and record 0 removed, the loop finds it again at 1.
    const bool hadCurrent = current_.has_value();
    const HWND currentWindow = hadCurrent ? tools_[*current_].window : nullptr;
    const UINT_PTR currentId = hadCurrent ? tools_[*current_].id : 0;
    std::erase_if(tools_, [&](const Tool& record) { return record.window == window && record.id == id; });
    // The current tool keeps its record, which may have moved.
    current_.reset();
    if (hadCurrent)
        for (std::size_t i = 0; i < tools_.size(); ++i)
            if (tools_[i].window == currentWindow && tools_[i].id == currentId) current_ = i;
}

const HintWindow::Tool* HintWindow::find_Tool(HWND window, UINT_PTR id) const {
    for (const Tool& record : tools_)
        if (record.window == window && record.id == id) return &record;
    return nullptr;
}

HintWindow::Tool* HintWindow::find_Tool(HWND window, UINT_PTR id) {
    return const_cast<Tool*>(std::as_const(*this).find_Tool(window, id));
}

bool HintWindow::get_ToolInfo(wxWindow* tool, UINT_PTR id, HintToolInfo& info) const {
    const Tool* record = find_Tool(hwnd_Of(tool), id);
    if (!record) return false;
    info.size = sizeof(HintToolInfo);
    info.flags = record->flags;
    info.window = record->window;
    info.id = record->id;
    info.module = nullptr;
    // The pointer leads into the record, so it holds only until that tool's text changes or the
    // list of tools does.
    info.text = record->callback ? kCallbackText : record->text.c_str();
    info.param = record->param;
    info.widthLimit = record->widthLimit;
    info.textColour = record->textColour;
    info.backColour = record->backColour;
    return true;
}

bool HintWindow::set_ToolInfo(const HintToolInfo& info) {
    Tool* record = find_Tool(info.window, info.id);
    if (!record) return false;
    record->flags = info.flags;
    record->callback = info.text == kCallbackText;
    // The new string is built before the old one is replaced, so info may come straight from
    // get_ToolInfo with its text pointing into this record. A null text becomes an empty one.
    record->text = record->callback || !info.text ? u"" : std::u16string(info.text);
    record->param = info.param;
    record->widthLimit = info.widthLimit;
    record->textColour = info.textColour;
    record->backColour = info.backColour;
    return true;
}

std::u16string HintWindow::get_ToolText(wxWindow* tool, UINT_PTR id) {
    const Tool* record = find_Tool(hwnd_Of(tool), id);
    return record ? text_Of(*record) : std::u16string();
}

// ---- settings

void HintWindow::set_DelayTime(int type, UINT ms) {
    // Other types are ignored here and read back as 0. A new initial delay takes effect with the
    // next tracked tool, as a running timer keeps its own.
    if (type == kAutoPop) autoPop_ = ms;
    if (type == kInitial) initial_ = ms;
}

UINT HintWindow::get_DelayTime(int type) const {
    if (type == kAutoPop) return autoPop_;
    if (type == kInitial) return initial_;
    return 0;
}

void HintWindow::set_WidthLimit(int limit) {
    // Compared with the old default, so widthLimit_ may change only after the loop. With a default
    // of 0 and tools at 0 and 200, a new limit of 300 gives 300 and 200. A tool set on purpose to
    // the old default's value follows too.
    for (Tool& record : tools_)
        if (record.widthLimit == widthLimit_) record.widthLimit = limit;
    widthLimit_ = limit;
}

void HintWindow::set_BackColour(COLORREF colour) {
    // As with the width limit, the old default is needed for the comparison and is replaced last.
    for (Tool& record : tools_)
        if (record.backColour == backColour_) record.backColour = colour;
    backColour_ = colour;
}

void HintWindow::set_TextColour(COLORREF colour) {
    for (Tool& record : tools_)
        if (record.textColour == textColour_) record.textColour = colour;
    textColour_ = colour;
}

void HintWindow::set_Font(const wxFont& font) {
    if (!font.IsOk()) return;
    LOGFONTW logical{};
    const int pixels = font.GetPixelSize().GetHeight();
    // Falls back to 12 pixels, the system font's size here, when the font reports no height.
    logical.lfHeight = -(pixels > 0 ? pixels : 12);
    logical.lfWeight = font.GetNumericWeight();
    logical.lfItalic = font.GetStyle() == wxFONTSTYLE_NORMAL ? 0 : 1;
    const std::u16string face = from_Wx(font.GetFaceName());
    // At most LF_FACESIZE - 1 characters are copied; the zeroed structure supplies the terminator,
    // so a longer name is cut.
    std::copy_n(face.c_str(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), logical.lfFaceName);
    set_Font(logical, true);
}

void HintWindow::set_Font(const LOGFONTW& font, bool redraw) {
    logFont_ = font;
    // Decided by comparison, not by which overload was called: a font equal to the system's goes
    // on following it.
    systemFont_ = same_Face(font, system_StatusFont());
    font_.reset(CreateFontIndirectW(&logFont_));
    // The parameter hides the method's name, hence the explicit this.
    if (redraw) this->redraw();
}

void HintWindow::use_SystemFont() {
    set_Font(system_StatusFont(), true);
}

// ---- showing and hiding

bool HintWindow::is_Shown() const {
    return popup() && popup()->IsShown();
}

// Keeps current_ and the timers. The remembered tool stops relay_Event from bringing the hint back
// while the mouse is still on it, and the next check tick sees dismissed_ and ends its timer.
void HintWindow::hide_Window() {
    if (popup()) popup()->Hide();
    dismissed_ = true;
}

void HintWindow::hide() {
    kill_Timers();
    hide_Window();
    // hide_Window has just set the mark; it is cleared because no tool is left for it to belong
    // to.
    dismissed_ = false;
    current_.reset();
}

void HintWindow::kill_Timers() {
    if (!popup_) return;
    popup_->KillTimer(kDelayTimer);
    popup_->KillTimer(kCheckTimer);
}

// Only repaints: the popup keeps its size until show measures the text again.
void HintWindow::redraw() {
    if (is_Shown()) popup()->Refresh();
}

void HintWindow::relay_Event(wxEventType type, wxPoint screen) {
    if (type == wxEVT_MOTION || type == wxEVT_LEAVE_WINDOW || type == wxEVT_ENTER_WINDOW) {
        cursor_ = screen;
        // Entering and leaving only update the position; hiding after the mouse has left is up to
        // the check timer.
        if (type != wxEVT_MOTION) return;
        if (const Tool* found = tool_At(screen)) {
            // Moving within the current tool starts nothing, even after its hint was dismissed.
            // The mouse has to reach a place without a tool first, where the branch below forgets
            // the tool, or go to another tool.
            const bool same = current_ && &tools_[*current_] == found;
            // While the pointer is on the hint, a tool covered by it does not take over.
            if (same || over_Hint(screen)) return;
            track(*found);
        } else if (dismissed_) {
            current_.reset();
        }
        return;
    }
    if (type == wxEVT_LEFT_DOWN) {
        cursor_ = screen;
        // A click on the hint itself must not hide it, since on_Click may swap its parts.
        if (!over_Hint(screen)) hide_Window();
        return;
    }
    if (type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_DCLICK ||
        type == wxEVT_MIDDLE_DOWN || type == wxEVT_MIDDLE_DCLICK || type == wxEVT_KEY_DOWN ||
        type == wxEVT_KEY_UP || type == wxEVT_CHAR) {
        hide_Window();
    }
}

// The argument must be an element of tools_, because its index is worked out from its address.
void HintWindow::track(const Tool& tool) {
    kill_Timers();
    hide_Window();
    // Has to follow hide_Window, which sets the mark; otherwise the first check tick would take
    // the new hint away.
    dismissed_ = false;
    current_ = static_cast<std::size_t>(&tool - tools_.data());
    if (popup_) popup_->SetTimer(kDelayTimer, initial_);
}

void HintWindow::on_Timer(UINT_PTR id) {
    if (!popup_) return;
    if (id == kDelayTimer) {
        // The timer would repeat, but the delay is to run out once.
        popup_->KillTimer(kDelayTimer);
        // The mouse may have left the tool during the delay, perhaps without the owner relaying a
        // move.
        if (!current_ || !over_Tool(tools_[*current_], cursor_Pos())) return;
        show(cursor_Pos() + cursorOffset_, false);
        elapsed_ = 0;
        popup_->SetTimer(kCheckTimer, checkPeriod_);
        return;
    }
    if (id != kCheckTimer) return;
    // Time is counted in ticks, not read from a clock, so a late tick makes the hint stay longer.
    elapsed_ += checkPeriod_;
    const wxPoint cursor = cursor_Pos();
    if (!current_ || dismissed_) {
        popup_->KillTimer(kCheckTimer);
        hide_Window();
        return;
    }
    const Tool* under = tool_At(cursor);
    // Tested before over_Hint, so a different tool under the cursor ends the hint even where the
    // popup covers that tool.
    if (under && under != &tools_[*current_]) {
        popup_->KillTimer(kCheckTimer);
        hide_Window();
        return;
    }
    // With the defaults, the ninth tick gives 4500, below 5000, and the hint stays; the tenth
    // gives 5000, and it goes unless the cursor is on the hint.
    if (under && elapsed_ < autoPop_) return;
    // elapsed_ goes on growing here, so after a long rest on the hint, moving back to the tool
    // hides it at the next tick.
    if (over_Hint(cursor)) return;
    popup_->KillTimer(kCheckTimer);
    hide_Window();
}

void HintWindow::on_Click() {
    // Read before show, which hides and shows the popup again and may move the focus.
    wxWindow* focus = wxWindow::FindFocus();
    // Passing the popup's present position swaps the parts in place; position may still shift the
    // new size to fit the screen.
    if (current_ && !dismissed_ && twoPart_ && popup()) show(popup()->GetScreenPosition(), !expanded_);
    // The hint never keeps the focus.
    if (focus && wxWindow::FindFocus() != focus) focus->SetFocus();
}

std::u16string HintWindow::text_Of(const Tool& tool) {
    if (!tool.callback) return tool.text;
    // Without an owner there is nobody to ask, and the request needs the popup's handle as its
    // sender.
    if (!owner_ || !popup_) return {};
    // Zeroed, so that an owner that does not answer leaves a null text and an empty buffer, which
    // read as an empty string.
    ToolTextRequest request{};
    request.hdr.code = TTN_GETDISPINFOW;
    request.hdr.hwndFrom = popup_->hwnd();
    request.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(tool.window));
    const HWND owner = hwnd_Of(owner_);
    if (object_Of(owner))
        SendMessage(owner, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&request));
    else
        send_NotifyTo(owner, popup_->hwnd(), request.hdr);
    // Must be tested before text is read as a pointer: with a module given, text carries a number,
    // not an address.
    if (request.module) {
        // The text value is the string's id in that module.
        WCHAR loaded[512] = {};
        const auto textId = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(request.text));
        const int length = LoadStringW(request.module, textId, loaded, 512);
        return length > 0 ? std::u16string(loaded, static_cast<std::size_t>(length)) : std::u16string();
    }
    // A text pointer wins over the buffer, and the result is copied at once, while the owner's
    // string is still there.
    return request.text ? std::u16string(request.text) : std::u16string(request.buffer);
}

std::u16string HintWindow::tool_Text() {
    return current_ ? text_Of(tools_[*current_]) : std::u16string();
}

// Each way out before the Hide leaves the popup as it was, visible or not. The text is fetched
// anew on each call, so a call-back owner is asked again when a click swaps the parts.
void HintWindow::show(wxPoint at, bool expanded) {
    if (!active_ || !current_ || !popup()) return;
    const std::u16string text = tool_Text();
    if (!has_Content(text)) return;
    // The first carriage return divides the parts: "Save\rWrites the file" shows as "Save" and two
    // blanks, or expanded as two blanks and "Writes the file". Without one, expanded_ is forced to
    // false.
    const auto split = text.find(u'\r');
    twoPart_ = split != std::u16string::npos;
    expanded_ = twoPart_ && expanded;
    if (!twoPart_)
        shown_ = text;
    else if (expanded_)
        shown_ = std::u16string(kTwoBlanks) + text.substr(split + 1);
    else
        shown_ = text.substr(0, split) + std::u16string(kTwoBlanks);
    const RECT measured = measure(shown_, tools_[*current_].widthLimit);
    if (measured.right <= measured.left || measured.bottom <= measured.top) return;
    const wxRect placed =
        position(at, wxRect(0, 0, measured.right - measured.left, measured.bottom - measured.top));
    // Hidden first, so that the move copies no old bits; the hint stays with its tool.
    popup()->Hide();
    popup()->Show();
    popup()->SetSize(placed);
    popup()->Refresh();
}

// Works on a screen DC, as the popup need not be visible yet. The margins are added at the end, so
// a text of 100 by 13 with the default margins gives 105 by 18.
RECT HintWindow::measure(const std::u16string& text, int widthLimit) {
    HDC screen = GetDC(nullptr);
    if (!screen) return RECT{};
    RECT rect{0, 0, widthLimit, 0};
    {
        // The inner block ends the font's selection before the DC is released.
        CSelectObject font(screen, font_.get());
        if (widthLimit == 0) {
            // As wide as the widest line.
            std::size_t start = 0;
            // The comparison includes the end, so an empty text or last line is measured too;
            // start then becomes size + 1 and the loop stops. Two blanks are added to each line as
            // spare width, which keeps the word break from wrapping the widest one.
            while (start <= text.size()) {
                const auto end = std::min(text.find(u'\n', start), text.size());
                const std::u16string line = text.substr(start, end - start) + std::u16string(kTwoBlanks);
                SIZE extent{};
                GetTextExtentPoint32W(screen, line.c_str(), static_cast<int>(line.size()), &extent);
                rect.right = std::max<LONG>(rect.right, extent.cx);
                start = end + 1;
            }
        }
        // DT_CALCRECT draws nothing and only fits the rectangle to the text, which gives the
        // height.
        DrawTextW(screen, text.c_str(), static_cast<int>(text.size()), &rect, format_ | DT_CALCRECT);
    }
    ReleaseDC(nullptr, screen);
    rect.right += margins_.left + margins_.right;
    rect.bottom += margins_.top + margins_.bottom;
    return rect;
}

wxRect HintWindow::position(wxPoint screen, wxRect measured) {
    measured.SetPosition(screen);
    // A point on no display falls back to the first one.
    const int index = wxDisplay::GetFromPoint(screen);
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetGeometry();
    // On a display whose right edge is 1919, a hint 100 wide at x 1900 ends at 1999 and moves left
    // by 80 to 1820.
    if (measured.GetRight() >= area.GetRight()) measured.x -= measured.GetRight() - area.GetRight();
    if (measured.x < 0) measured.x = 0;
    if (measured.GetBottom() >= area.GetBottom()) {
        // Above the tool rather than off the screen.
        wxWindow* tool = current_ ? window_Of(tools_[*current_].window) : owner_;
        const int top = tool ? tool->GetScreenRect().GetTop() : screen.y;
        // The bottom edge meets the tool's top: a tool at 1060 and a hint 18 high give y 1042.
        // Without a tool window, the requested point takes the place of the tool's top.
        measured.y = top - measured.height;
    }
    return measured;
}

void HintWindow::paint(HDC dc, const RECT& client) {
    // The defaults serve a popup painted when no tool is current.
    const Tool* tool = current_ ? &tools_[*current_] : nullptr;
    const COLORREF back = resolved(tool ? tool->backColour : backColour_, COLOR_INFOBK);
    const COLORREF fore = resolved(tool ? tool->textColour : textColour_, COLOR_INFOTEXT);
    CGdiObject<HBRUSH> fill(CreateSolidBrush(back));
    FillRect(dc, &client, fill.get());
    FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    CSelectObject font(dc, font_.get());
    RECT inner{client.left + margins_.left, client.top + margins_.top, client.right - margins_.right,
               client.bottom - margins_.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, fore);
    // DrawTextW gets a copy, because the arrow below needs the inner rectangle unchanged.
    RECT text = inner;
    DrawTextW(dc, shown_.c_str(), static_cast<int>(shown_.size()), &text, format_);
    if (!twoPart_) return;
    // The arrow in the two blanks: right-pointing after the short part, left-pointing before the long one.
    SIZE blanks{};
    GetTextExtentPoint32W(dc, kTwoBlanks.data(), static_cast<int>(kTwoBlanks.size()), &blanks);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // The height is rounded down to an even number so that the tip lies exactly midway: 15 becomes
    // 14, and with d at 3 the base runs from 3 to 11 and the tip sits at 7.
    const LONG w = blanks.cx, h = blanks.cy & ~1L, c = metrics.tmAveCharWidth;
    const LONG d = std::max(metrics.tmDescent, metrics.tmExternalLeading);
    POINT arrow[3];
    if (expanded_) {
        // The base stands half a character short of the blanks' far edge, which keeps a gap to the
        // text: blanks 8 wide and a character width of 6 put it at 5, with the tip at 0.
        arrow[0] = {inner.left + w - c / 2, inner.top + d};
        arrow[1] = {inner.left + w - c / 2, inner.top + h - d};
        arrow[2] = {inner.left, inner.top + h / 2};
    } else {
        arrow[0] = {inner.right - w + c / 2, inner.top + d};
        arrow[1] = {inner.right - w + c / 2, inner.top + h - d};
        arrow[2] = {inner.right, inner.top + h / 2};
    }
    CSelectObject brush(dc, GetStockObject(BLACK_BRUSH));
    CSelectObject pen(dc, GetStockObject(BLACK_PEN));
    Polygon(dc, arrow, 3);
}

// ---- hit tests

bool HintWindow::over_Hint(wxPoint screen) const {
    return is_Shown() && popup()->GetScreenRect().Contains(screen);
}

// Only the client area counts, so a tool's border or scroll bars do not bring up its hint. A
// record whose window no longer exists matches nothing.
bool HintWindow::over_Tool(const Tool& tool, wxPoint screen) const {
    wxWindow* window = window_Of(tool.window);
    if (!window) return false;
    return wxRect(window->GetScreenPosition() + window->GetClientAreaOrigin(), window->GetClientSize())
        .Contains(screen);
}

const HintWindow::Tool* HintWindow::tool_At(wxPoint screen) const {
    // A hidden owner has no tools under the mouse, which also makes the check timer take away a
    // hint that the cursor is not on.
    if (!owner_ || !owner_->IsShown()) return nullptr;
    if (!owner_->GetScreenRect().Contains(screen)) return nullptr;
    // The deepest shown window under the point; the owner's own children count also when hidden.
    wxWindow* under = owner_;
    for (bool deeper = true; deeper;) {
        deeper = false;
        for (wxWindow* child : under->GetChildren()) {
            // The popup is itself a child of the owner and would otherwise cover the tool it
            // belongs to.
            if (child == popup() || child->IsTopLevel()) continue;
            if (under != owner_ && !child->IsShown()) continue;
            if (child->GetScreenRect().Contains(screen)) {
                under = child;
                deeper = true;
                break;
            }
        }
    }
    // The first record whose window holds the window found above decides, so the order of adding
    // matters: a panel added before its button answers for the button too. If the point is outside
    // that record's client area, the result is null and later records are not tried.
    for (const Tool& record : tools_) {
        wxWindow* window = window_Of(record.window);
        if (!window || !is_Descendant(under, window) || !is_Descendant(window, owner_)) continue;
        return over_Tool(record, screen) ? &record : nullptr;
    }
    return nullptr;
}

}  // namespace ui
