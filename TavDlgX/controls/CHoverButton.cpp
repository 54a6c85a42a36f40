/*
 * Keeps the button's look in state flags that the mouse and focus handlers set and that
 * draw_Button reads when it paints background, edge, picture and dotted frames, in that order.
 * Setters of images and colours store their value, request a repaint and return a result code. A
 * left release inside the button leads to on_Click, which opens the menu if there is one;
 * otherwise it toggles the check box or opens the link, and then sends a button event. For a
 * captured background, draw_Transparent has to come before set_Background, and drop_Background
 * frees what was captured.
 */
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/menus/MenuObjects.h"

#include <wx/utils.h>

#include <algorithm>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/metrics.h"
#include "platform/gdi/syscolor.h"
#include "platform/resources/resources.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/images/Cursors.h"
#include "platform/ui/images/Icons.h"
#include "platform/ui/images/ImageStrip.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/menus/PopupMenu.h"
#include "platform/ui/messages.h"
#include "platform/ui/paint/PaintDC.h"
#include "platform/ui/sound/PlaySound.h"
#include "platform/win/shell.h"

namespace {

// Limit in UTF-16 units for links and also for sound file names; longer text is cut, not rejected.
constexpr size_t kMaxLink = 260;
constexpr int SW_SHOWMAXIMIZED = 3;

// A COLORREF holds red in its lowest byte, then green, then blue, so 0x00FF8000 is red 0, green
// 128, blue 255.
BYTE red(COLORREF c) {
    return static_cast<BYTE>(c & 0xFF);
}
BYTE green(COLORREF c) {
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
BYTE blue(COLORREF c) {
    return static_cast<BYTE>((c >> 16) & 0xFF);
}
COLORREF rgb(int r, int g, int b) {
    return COLORREF(r) | COLORREF(g) << 8 | COLORREF(b) << 16;
}

// Draws the picture through the device context, its transparent parts on the background colour.
void draw_Picture(HDC dc, const wxImage& picture, wxPoint at, COLORREF back) {
    const int width = picture.GetWidth(), height = picture.GetHeight();
    // Rows of a DIB start on 4-byte boundaries: a width of 5 needs 15 bytes and gets a stride of
    // 16.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<BYTE> bits(static_cast<size_t>(stride) * static_cast<size_t>(height));
    const unsigned char* rgb = picture.GetData();
    const unsigned char* alpha = picture.HasAlpha() ? picture.GetAlpha() : nullptr;
    const BYTE backRgb[3] = {red(back), green(back), blue(back)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int i = y * width + x;
            // The alpha channel decides when there is one; otherwise a masked pixel counts as
            // fully transparent and the rest as opaque.
            const int a = alpha ? alpha[i] : (picture.IsTransparent(x, y) ? 0 : 255);
            BYTE* out = &bits[static_cast<size_t>(y * stride + x * 3)];
            // Blends picture and background by alpha: 200 over 100 at alpha 128 gives (200 * 128 +
            // 100 * 127) / 255 = 150. Writing to 2 - c turns the image's red, green, blue order
            // into the blue, green, red order of a 24-bit DIB.
            for (int c = 0; c < 3; ++c)
                out[2 - c] = static_cast<BYTE>((rgb[i * 3 + c] * a + backRgb[c] * (255 - a)) / 255);
        }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height marks the rows as top-down, as the loop above filled them; a positive one
    // would show the picture upside down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, at.x, at.y, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), bits.data(), &info, DIB_RGB_COLORS);
}

}  // namespace

// If either pointer is null, neither value is written. With small icons of 16 and large ones of
// 32, kind 1 gives 24.
void get_IconSize(int kind, int* width, int* height) {
    if (!width || !height) return;
    const int smallX = GetSystemMetrics(SM_CXSMICON), smallY = GetSystemMetrics(SM_CYSMICON);
    const int largeX = GetSystemMetrics(SM_CXICON), largeY = GetSystemMetrics(SM_CYICON);
    if (kind == 0) {
        *width = smallX;
        *height = smallY;
    } else if (kind == 1) {
        *width = (smallX + largeX) / 2;
        *height = (smallY + largeY) / 2;
    } else if (kind == 2) {
        *width = largeX;
        *height = largeY;
    }
}

COLORREF offset_Colour(COLORREF colour, int shade) {
    const int r = red(colour), g = green(colour), b = blue(colour);
    // Limited so that every channel stays inside 0 to 255.
    if (shade > 0) shade = std::min(shade, 255 - std::max({r, g, b}));
    // All channels move by the same limited amount, which keeps the differences between them. For
    // (200, 100, 50), a shade of 80 is cut to 55 and gives (255, 155, 105); -80 is cut to -50 and
    // gives (150, 50, 0).
    if (shade < 0) shade = std::max(shade, -std::min({r, g, b}));
    return rgb(r + shade, g + shade, b + shade);
}

// Works on a copy because wxImage objects share their pixel data by reference. The weighted sum is
// truncated, so pure red (255, 0, 0) becomes 76 in each channel.
wxImage grey_Image(const wxImage& image) {
    wxImage grey = image.Copy();
    unsigned char* p = grey.GetData();
    for (int i = 0, n = grey.GetWidth() * grey.GetHeight(); i < n; ++i, p += 3) {
        const auto y = static_cast<unsigned char>(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
        p[0] = p[1] = p[2] = y;
    }
    return grey;
}

// The factor is the share of brightness taken away: 0.25 turns 200 into 150, and 1 gives black. A
// factor outside the range above 0 up to 1 returns an unchanged copy.
wxImage darker_Image(const wxImage& image, double factor) {
    wxImage dark = image.Copy();
    if (factor <= 0 || factor > 1) return dark;
    unsigned char* p = dark.GetData();
    for (int i = 0, n = dark.GetWidth() * dark.GetHeight() * 3; i < n; ++i)
        p[i] = static_cast<unsigned char>(p[i] * (1 - factor));
    return dark;
}

CHoverButton::CHoverButton(wxWindow* parent, int id, const wxString& caption, bool checkBox,
                           const wxPoint& pos, const wxSize& size)
    : ui::ThemeAttributes<wxControl>(parent, id, pos, size, wxBORDER_NONE), checkBox_(checkBox) {
    SetLabel(caption);
    // Tells the toolkit not to erase the background before painting; paint_Background covers the
    // whole client area itself, so erasing would add flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    set_DefaultColors();
    Bind(wxEVT_PAINT, &CHoverButton::OnPaint, this);
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
        on_Enter(event.LeftIsDown());
        event.Skip();
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        on_Leave();
        event.Skip();
    });
    // Resets all six colours to the system's, including those given through set_Color, and
    // discards the captured background, whose pixels come from the old scheme.
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        drop_Background();
        set_DefaultColors();
        event.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        on_Leave();
        event.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
        pressed_ = true;
        // With the mouse captured, the release arrives here even when it happens outside the
        // button; otherwise pressed_ could stay set.
        CaptureMouse();
        Refresh();
    });
    // A double-click counts as a second click.
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) {
        pressed_ = true;
        CaptureMouse();
        Refresh();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        // The capture may already be gone, and ReleaseMouse must not be called without it.
        if (HasCapture()) ReleaseMouse();
        const bool inside = GetClientRect().Contains(event.GetPosition());
        pressed_ = false;
        Refresh();
        // Comes last, after the press is cleared, because on_Click can stay in the menu until it
        // closes.
        if (inside) on_Click();
    });
    // wxWidgets expects each window that captures the mouse to handle this event. The press ends
    // without a click.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        pressed_ = false;
        Refresh();
    });
}

// The second image is computed once here, not at each paint. A value of second other than the two
// constants clears away_, so callers with a second image of their own must assign it after this
// call.
DWORD CHoverButton::set_Image(const wxBitmap& image, int second) {
    if (!image.IsOk()) return kHoverBadResource;
    image_ = image;
    if (second == kImageGrey)
        away_ = wxBitmap(grey_Image(image.ConvertToImage()));
    else if (second == kImageDarker)
        away_ = wxBitmap(darker_Image(image.ConvertToImage(), 0.25));
    else
        away_ = wxBitmap();
    Refresh();
    return kHoverDone;
}

const wxBitmap& CHoverButton::shown_Image() const {
    // The second image while the mouse is away (check boxes show it whenever they are not pressed).
    const bool pressed = pressed_ || (checkBox_ && check_) || menuShown_;
    if (away_.IsOk() && !pressed && (checkBox_ || !hover_)) return away_;
    return image_;
}

DWORD CHoverButton::set_Flat(bool flat) {
    flat_ = flat;
    Refresh();
    return kHoverDone;
}

DWORD CHoverButton::set_Align(int align) {
    if (align < 0 || align > 3) return kHoverBadAlign;
    align_ = align;
    Refresh();
    return kHoverDone;
}

DWORD CHoverButton::set_PressedStyle(int style) {
    if (style == 0)
        pressedOffset_ = wxPoint(1, 1);
    else if (style == 1)
        pressedOffset_ = wxPoint(0, 2);
    else
        return kHoverBadPressedStyle;
    Refresh();
    return kHoverDone;
}

// Both 1 and 2 are stored as 1 and other values as 0, so get_Check gives 0 or 1.
DWORD CHoverButton::set_Check(int check) {
    if (!checkBox_) return kHoverBadArgument;
    check_ = check == 1 || check == 2 ? 1 : 0;
    Refresh();
    return kHoverDone;
}

DWORD CHoverButton::set_DefaultColors() {
    // Relies on the order of the Colour enum, where even indices are backgrounds and odd ones are
    // texts.
    for (int i = 0; i < 6; ++i)
        colours_[static_cast<size_t>(i)] = GetSysColor(i % 2 ? COLOR_BTNTEXT : COLOR_BTNFACE);
    Refresh();
    return kHoverDone;
}

DWORD CHoverButton::set_Color(int index, COLORREF colour) {
    if (index < 0 || index > 5) return kHoverBadIndex;
    colours_[static_cast<size_t>(index)] = colour;
    Refresh();
    return kHoverDone;
}

DWORD CHoverButton::get_Color(int index, COLORREF* colour) const {
    if (index < 0 || index > 5) return kHoverBadIndex;
    if (!colour) return kHoverBadArgument;
    *colour = colours_[static_cast<size_t>(index)];
    return kHoverDone;
}

// Changes the stored colour, so calls add up, and the limit in offset_Colour means that the
// opposite shade need not undo a call: on (240, 100, 100), a shade of 40 adds 15, and -40 then
// takes off the full 40.
DWORD CHoverButton::offset_Color(int index, int shade) {
    if (index < 0 || index > 5) return kHoverBadIndex;
    if (shade < -255 || shade > 255) return kHoverBadArgument;
    colours_[static_cast<size_t>(index)] = offset_Colour(colours_[static_cast<size_t>(index)], shade);
    Refresh();
    return kHoverDone;
}

DWORD CHoverButton::set_Link(const char16_t* link) {
    link_ = link ? std::u16string(link).substr(0, kMaxLink) : std::u16string();
    return kHoverDone;
}

// Id 0 goes back to the default cursor. When loading fails, the cursor set before stays.
DWORD CHoverButton::set_Cursor(HMODULE module, int cursorId) {
    if (cursorId == 0) {
        SetCursor(wxNullCursor);
        return kHoverDone;
    }
    const wxCursor cursor = ui::LoadCursor(module, cursorId);
    if (!cursor.IsOk()) return kHoverBadResource;
    SetCursor(cursor);
    return kHoverDone;
}

DWORD CHoverButton::set_Sound(const char16_t* sound, HMODULE module, bool click, bool async) {
    Sound& set = click ? clickSound_ : hoverSound_;
    // Clearing first keeps a resource id and a file name from being set together, and makes null
    // remove the sound. Null has to be handled before IS_INTRESOURCE, which is true for it as
    // well.
    set = Sound{};
    if (!sound) return kHoverDone;
    // A resource id is a small number carried in the pointer, so it must be converted and not read
    // as text: MAKEINTRESOURCEW(101) stores 101.
    if (IS_INTRESOURCE(sound))
        set.resource = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(sound));
    else
        set.file = std::u16string(sound).substr(0, kMaxLink);
    set.module = module;
    set.async = async;
    return kHoverDone;
}

// A cleared Sound has resource 0 and an empty file name and plays nothing. Without async, the
// caller waits here until the sound has ended.
void CHoverButton::play(const Sound& sound) const {
    DWORD flags = SND_NODEFAULT | SND_NOWAIT | (sound.async ? SND_ASYNC : SND_SYNC);
    if (sound.resource)
        PlaySoundW(MAKEINTRESOURCEW(sound.resource), sound.module, flags | SND_RESOURCE);
    else if (!sound.file.empty())
        PlaySoundW(sound.file.c_str(), nullptr, flags | SND_FILENAME);
}

void CHoverButton::on_Enter(bool leftDown) {
    // Dragging onto the button with the left button held does not light it.
    if (!flat_ || hover_ || (leftDown && !hover_)) return;
    // With alwaysTrack_ off, hovering starts only while wxGetActiveWindow reports an active
    // window.
    if (!alwaysTrack_ && !wxGetActiveWindow()) return;
    hover_ = true;
    Refresh();
    play(hoverSound_);
}

void CHoverButton::on_Leave() {
    // Both leaving with the mouse and losing the focus come here; the second of them has nothing
    // left to do.
    if (!hover_) return;
    hover_ = false;
    Refresh();
}

CHoverButton::~CHoverButton() {
    drop_Background();
    if (menu_) ui::DestroyMenu(menu_);
}

// Discards an earlier capture, so until set_Background is called the button is filled with the
// parent's background colour.
DWORD CHoverButton::draw_Transparent(bool repaint) {
    transparent_ = true;
    drop_Background();
    if (repaint) Refresh();
    return kHoverDone;
}

DWORD CHoverButton::set_Background(HDC dc) {
    if (!transparent_ || !dc) return kHoverBadArgument;
    drop_Background();
    const wxSize size = GetSize();
    // The position is relative to the parent, so the context must have its origin at the parent's
    // client area. The copy is taken once: after a move or resize, set_Background has to be called
    // again.
    const wxPoint at = GetPosition();
    backgroundDc_ = CreateCompatibleDC(dc);
    // Made compatible with dc and not with backgroundDc_, because a new memory context holds a
    // monochrome bitmap and would yield a monochrome copy.
    background_ = CreateCompatibleBitmap(dc, size.x, size.y);
    oldBackground_ = SelectObject(backgroundDc_, background_);
    BitBlt(backgroundDc_, 0, 0, size.x, size.y, dc, at.x, at.y, SRCCOPY);
    Refresh();
    return kHoverDone;
}

void CHoverButton::drop_Background() {
    if (!backgroundDc_) return;
    // The old bitmap goes back in first, because a bitmap cannot be deleted while it is selected
    // into a context. The handles are then set to null, so a repeated call returns at once.
    SelectObject(backgroundDc_, oldBackground_);
    DeleteObject(background_);
    DeleteDC(backgroundDc_);
    backgroundDc_ = nullptr;
    background_ = nullptr;
    oldBackground_ = nullptr;
}

// Three cases in order: the captured pixels, the parent's background colour when drawing is
// transparent without a capture, and otherwise the given fill colour.
void CHoverButton::paint_Background(HDC dc, const RECT& rect, COLORREF fill) const {
    if (transparent_ && backgroundDc_) {
        BitBlt(dc, 0, 0, rect.right, rect.bottom, backgroundDc_, 0, 0, SRCCOPY);
        return;
    }
    if (transparent_) {
        const wxColour parent = GetParent()->GetBackgroundColour();
        fill = RGB(parent.Red(), parent.Green(), parent.Blue());
    }
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

DWORD CHoverButton::set_IconResource(HMODULE module, int icon, int second, int size) {
    // Both outputs point at size, and the height is written last, so the height of the small icon
    // is used.
    if (size <= 0) get_IconSize(0, &size, &size);
    const wxBitmapBundle first = ui::LoadIcon(module, icon, size);
    if (!first.IsOk()) {
        // A failed load leaves the button without images instead of keeping the former ones.
        image_ = away_ = wxBitmap();
        Refresh();
        return kHoverBadResource;
    }
    const wxBitmap image = first.GetBitmap(wxSize(size, size));
    if (second > 0) {
        const wxBitmapBundle away = ui::LoadIcon(module, second, size);
        if (!away.IsOk()) {
            image_ = away_ = wxBitmap();
            Refresh();
            return kHoverBadResource;
        }
        // This clears away_, so the second icon is assigned afterwards. Refresh only marks the
        // button for painting, and the later paint sees both images.
        set_Image(image);
        away_ = away.GetBitmap(wxSize(size, size));
        return kHoverDone;
    }
    // Here second is 0 or negative, so it is one of the image constants or means no second image.
    return set_Image(image, second);
}

DWORD CHoverButton::set_Bitmaps(const wxBitmap& bitmap, COLORREF transparent, const wxBitmap& away,
                                COLORREF awayTransparent, int second) {
    // A bitmap that carries a mask already keeps it: its masked pixels no longer hold their colour.
    const auto masked = [](const wxBitmap& source, COLORREF colour) {
        wxImage image = source.ConvertToImage();
        if (image.IsOk() && !source.GetMask())
            image.SetMaskColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        return image;
    };
    if (!bitmap.IsOk()) {
        image_ = away_ = wxBitmap();
        Refresh();
        return kHoverBadResource;
    }
    const wxImage first = masked(bitmap, transparent);
    // When no mask can be made the former images stay, whereas an invalid bitmap above clears
    // them.
    if (!first.IsOk() || !first.HasMask()) return kHoverBadMask;
    if (!away.IsOk()) return set_Image(wxBitmap(first), second);
    const wxImage other = masked(away, awayTransparent);
    if (!other.IsOk() || !other.HasMask()) return kHoverBadMask;
    set_Image(wxBitmap(first));
    away_ = wxBitmap(other);
    return kHoverDone;
}

DWORD CHoverButton::set_BitmapResources(HMODULE module, int bitmap, COLORREF transparent, int second,
                                        COLORREF secondTransparent) {
    const wxBitmap first = ui::load_MaskedBitmap(module, bitmap, transparent);
    // The first bitmap is not checked here, because set_Bitmaps answers an invalid one with
    // kHoverBadResource.
    if (second <= 0) return set_Bitmaps(first, transparent, wxBitmap(), 0, second);
    const wxBitmap away = ui::load_MaskedBitmap(module, second, secondTransparent);
    if (!away.IsOk()) {
        image_ = away_ = wxBitmap();
        Refresh();
        return kHoverBadResource;
    }
    return set_Bitmaps(first, transparent, away, secondTransparent);
}

DWORD CHoverButton::set_Menu(HMODULE module, UINT menuId, HWND target) {
    // The former menu is destroyed before the new one is loaded. If loading fails the button has
    // no menu, and a click acts as on a plain button again.
    if (menu_) ui::DestroyMenu(menu_);
    menu_ = ui::LoadMenu(module, menuId);
    // The resource's labels are German or text numbers ("0x3007"): the menu shows the language's texts.
    if (menu_) tavdlgx::prepare_Menu(menu_);
    menuTarget_ = target;
    return menu_ ? kHoverDone : kHoverBadResource;
}

void CHoverButton::set_MenuCallback(HWND window, UINT message, LPARAM argument) {
    callbackWindow_ = window;
    callbackMessage_ = message;
    callbackArgument_ = argument;
}

DWORD CHoverButton::set_Tooltip(const char16_t* text, UINT textId, HMODULE module, bool activate) {
    if (text) {
        tooltip_ = text;
    } else {
        const auto loaded = res::find_String(module, textId);
        // A missing string leaves the former tooltip in place.
        if (!loaded) return kHoverBadResource;
        tooltip_ = std::u16string(*loaded);
    }
    activate_Tooltip(activate);
    return kHoverDone;
}

// Switching off keeps the text, so the tooltip can be switched on again without setting it anew.
// An empty text counts as off.
void CHoverButton::activate_Tooltip(bool on) {
    if (on && !tooltip_.empty())
        SetToolTip(ui::to_Wx(tooltip_));
    else
        UnsetToolTip();
}

void CHoverButton::on_Click() {
    // The handlers for the press do not skip the event, so the toolkit does not set the focus and
    // it is taken here.
    SetFocus();
    play(clickSound_);
    // A button with a menu sends no button event; the choice in the menu takes its place.
    if (menu_) {
        show_Menu();
        return;
    }
    // The check box comes first, so a link set on a check box is not opened.
    if (checkBox_) {
        check_ = check_ ? 0 : 1;
        Refresh();
    } else if (!link_.empty()) {
        ShellExecuteW(ui::hwnd_Of(this), u"open", link_.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
    }
    // The parent hears the click as of any button.
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    // Carries the state after the toggle, so a handler can read the new check from the event; for
    // a push button it is 0.
    click.SetInt(check_);
    ProcessWindowEvent(click);
}

// Leaves 4 pixels on each side of the image, so a 16 by 16 image asks for 24 by 24. Without an
// image the same 16 by 16 is assumed.
wxSize CHoverButton::DoGetBestSize() const {
    const wxSize image = image_.IsOk() ? image_.GetSize() : wxSize(16, 16);
    return image + wxSize(8, 8);
}

namespace {

// The right and bottom coordinates are drawn on, unlike in a usual RECT, so callers pass the last
// pixel and not the size. LineTo leaves out its end point, which the next line then starts with.
void draw_DottedFrame(HDC dc, const RECT& frame) {
    HPEN dots = CreatePen(PS_DOT, 1, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ old = SelectObject(dc, dots);
    MoveToEx(dc, frame.left, frame.top, nullptr);
    LineTo(dc, frame.right, frame.top);
    LineTo(dc, frame.right, frame.bottom);
    LineTo(dc, frame.left, frame.bottom);
    LineTo(dc, frame.left, frame.top);
    SelectObject(dc, old);
    DeleteObject(dots);
}

}  // namespace

void CHoverButton::OnPaint(wxPaintEvent&) {
    ui::PaintDC dc(this);
    if (dc.IsOk()) draw_Button(dc);
}

void CHoverButton::draw_Button(HDC dc) {
    const wxSize client = GetClientSize();
    RECT rect{0, 0, client.x, client.y};
    const bool pressed = pressed_ || (checkBox_ && check_) || menuShown_;
    const bool focused = HasFocus();
    // Hovering or being pressed takes precedence over the focus, and the focus over the plain
    // background.
    const COLORREF back = colours_[hover_ || pressed ? kBackHover : focused ? kBackFocus : kBackOut];
    paint_Background(dc, rect, back);
    // The edge: sunken while pressed, raised while hovering (flat) or always (not flat).
    if (border_ && (pressed || hover_ || !flat_)) {
        const COLORREF topLeft = GetSysColor(pressed ? COLOR_BTNSHADOW : COLOR_3DLIGHT);
        const COLORREF bottomRight = GetSysColor(pressed ? COLOR_3DLIGHT : COLOR_BTNSHADOW);
        // The pen names fit the raised state; while pressed the two colours are swapped, which
        // makes the edge look sunken.
        HPEN light = CreatePen(PS_SOLID, 1, topLeft), dark = CreatePen(PS_SOLID, 1, bottomRight);
        HGDIOBJ old = SelectObject(dc, light);
        // One path runs from the bottom left corner up and to the right, then continues with the
        // other pen from the top right corner down and back. The second pen needs no MoveToEx, as
        // the current position belongs to the context.
        MoveToEx(dc, 0, client.y - 1, nullptr);
        LineTo(dc, 0, 0);
        LineTo(dc, client.x - 1, 0);
        SelectObject(dc, dark);
        LineTo(dc, client.x - 1, client.y - 1);
        LineTo(dc, 0, client.y - 1);
        SelectObject(dc, old);
        DeleteObject(light);
        DeleteObject(dark);
    }
    const wxBitmap& image = shown_Image();
    if (image.IsOk()) {
        wxPoint at((client.x - image.GetWidth()) / 2, (client.y - image.GetHeight()) / 2);
        // Alignment 3 puts the picture at origin_, the other values centre it.
        if (align_ == 3) at = origin_;
        // Tests pressed_ alone, so the picture moves while the mouse button is held but not while
        // the menu is open. Check boxes do not shift it.
        if (pressed_ && !checkBox_) at += pressedOffset_;
        draw_Picture(dc, (IsEnabled() ? image : image.ConvertToDisabled()).ConvertToImage(), at, back);
    }
    // Leaves 3 pixels free on each side: with a width of 40 the frame runs from 3 to 36. A flat
    // button shows it only with flatFocus_ on.
    if (focused && (!flat_ || flatFocus_)) draw_DottedFrame(dc, RECT{3, 3, client.x - 4, client.y - 4});
    if (dropFrame_) draw_DottedFrame(dc, RECT{0, 0, client.x - 1, client.y - 1});
}

void CHoverButton::show_DropFrame(bool on) {
    // Repeated calls during a drag cause no further repaint.
    if (dropFrame_ == on) return;
    dropFrame_ = on;
    Refresh();
}

void CHoverButton::show_Menu() {
    // A menu resource is loaded as a bar, and the pop-up to show is its first entry. Without one
    // the click has no further effect.
    HMENU popup = ui::GetSubMenu(menu_, 0);
    if (!popup) return;
    // Keeps the button drawn as pressed while TrackPopupMenu runs, which returns only once the
    // menu is closed.
    menuShown_ = true;
    Refresh();
    // Sent and not posted, so the window can still change the pop-up's items before it opens.
    if (callbackWindow_)
        ui::SendMessage(callbackWindow_, callbackMessage_, reinterpret_cast<WPARAM>(popup),
                        callbackArgument_);
    // At the button's bottom left corner; the choice goes to the command window afterwards.
    const wxPoint at = ClientToScreen(wxPoint(0, GetClientSize().y));
    // TPM_RETURNCMD makes the chosen id the return value, and TPM_NONOTIFY keeps the menu from
    // notifying the button's window, so the choice is reported once, below.
    const UINT chosen = static_cast<UINT>(ui::TrackPopupMenu(
        popup, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, ui::hwnd_Of(this), nullptr));
    menuShown_ = false;
    Refresh();
    // An id of 0 means that the menu was closed without a choice.
    if (chosen && menuTarget_) ui::PostMessage(menuTarget_, WM_COMMAND, chosen, 0);
}
