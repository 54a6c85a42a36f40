// The owner-drawn push button of the dialogs: an image that lights up while the mouse is over the button
// (flat style), optionally a check box or a link to open, with its own six colours. The caption is not
// drawn. Result codes of the setting operations: 0 done, 1 invalid resource, 3 invalid colour index,
// 4 invalid alignment, 5 invalid argument, 6 invalid pressed style.
#pragma once

#include <wx/bitmap.h>
#include <wx/control.h>

#include <array>
#include <string>

#include "platform/gdi/gdi_types.h"
#include "platform/ui/widgets/ThemeAttributes.h"
#include "platform/win/types.h"

enum : DWORD {
    kHoverDone = 0,
    kHoverBadResource = 1,
    kHoverBadMask = 2,
    kHoverBadIndex = 3,
    kHoverBadAlign = 4,
    kHoverBadArgument = 5,
    kHoverBadPressedStyle = 6,
};

// The second image made from the first: 25 % darker, or grey.
inline constexpr int kImageDarker = -3, kImageGrey = -2;

// The icon size of a kind: 0 small, 1 the mean of small and large, 2 large; other kinds leave the output.
void get_IconSize(int kind, int* width, int* height);
// The colour with the shade added to each channel, the shade limited so that no channel leaves 0 to 255.
COLORREF offset_Colour(COLORREF colour, int shade);
// Each pixel 0.299 red + 0.587 green + 0.114 blue; darker: each channel times 0.75.
wxImage grey_Image(const wxImage& image);
wxImage darker_Image(const wxImage& image, double factor);

class CHoverButton : public ui::ThemeAttributes<wxControl> {
public:
    enum Colour { kBackHover, kTextHover, kBackOut, kTextOut, kBackFocus, kTextFocus };

    CHoverButton(wxWindow* parent, int id, const wxString& caption, bool checkBox = false,
                 const wxPoint& pos = {}, const wxSize& size = {});
    ~CHoverButton() override;

    // The image and the one shown while the mouse is away (kImageDarker, kImageGrey or none).
    DWORD set_Image(const wxBitmap& image, int second = 0);
    DWORD set_Flat(bool flat);
    DWORD set_Align(int align);
    DWORD set_PressedStyle(int style);
    DWORD set_Check(int check);
    int get_Check() const { return check_; }
    DWORD set_DefaultColors();
    DWORD set_Color(int index, COLORREF colour);
    DWORD get_Color(int index, COLORREF* colour) const;
    DWORD offset_Color(int index, int shade);
    DWORD set_Link(const char16_t* link);
    // The icon resources of the module at `size` pixels (0: the small icon size) and the one shown while the
    // mouse is away (another resource id, kImageDarker, kImageGrey or 0 for none).
    DWORD set_IconResource(HMODULE module, int icon, int second = 0, int size = 0);
    // A bitmap drawn through a mask of its transparent colour, and the one shown while the mouse is away:
    // another bitmap with its own transparent colour, or without one `second` (kImageDarker, kImageGrey, 0).
    // A bitmap with a mask of its own keeps it. kHoverBadResource without a bitmap, kHoverBadMask when no
    // mask can be made.
    DWORD set_Bitmaps(const wxBitmap& bitmap, COLORREF transparent, const wxBitmap& away = wxBitmap(),
                      COLORREF awayTransparent = 0, int second = 0);
    // The same from bitmap resources of the module; `second` another resource id, kImageDarker,
    // kImageGrey or 0.
    DWORD set_BitmapResources(HMODULE module, int bitmap, COLORREF transparent, int second = 0,
                              COLORREF secondTransparent = 0);
    // A drop-down menu: the first pop-up of menu resource `menuId`; the chosen command goes to `target` as
    // WM_COMMAND. Replaces a menu before; kHoverBadResource when it cannot be loaded.
    DWORD set_Menu(HMODULE module, UINT menuId, HWND target);
    // Sent to `window` with the pop-up's handle as WPARAM just before the menu opens.
    void set_MenuCallback(HWND window, UINT message, LPARAM argument);
    bool is_MenuShown() const { return menuShown_; }
    // The tooltip's text (a text, or a string resource of the module when `text` is null), and whether it
    // shows.
    DWORD set_Tooltip(const char16_t* text, UINT textId, HMODULE module, bool activate);
    void activate_Tooltip(bool on);
    void draw_Border(bool on) { border_ = on; }
    void draw_FlatFocus(bool on) { flatFocus_ = on; }
    void set_AlwaysTrack(bool on) { alwaysTrack_ = on; }
    // The cursor over the button: cursor resource `cursorId` of the module (a null module with an IDC_* id:
    // the stock cursor); 0 removes it. kHoverBadResource when it cannot be loaded.
    DWORD set_Cursor(HMODULE module, int cursorId);
    // Paints the background under the button behind the image instead of the fill colour: the given
    // context's pixels at the button's place in the parent (set_Background), else the parent's background
    // colour. set_Background gives kHoverBadArgument without transparent drawing or without a context.
    DWORD draw_Transparent(bool repaint);
    DWORD set_Background(HDC dc);
    // The sound played when hover begins, or with `click` when the button is clicked: a WAV file, or a WAVE
    // resource of the module when `sound` is a resource id (MAKEINTRESOURCEW); null removes it. Played
    // without a default sound and without waiting for a busy device, asynchronously when asked.
    DWORD set_Sound(const char16_t* sound, HMODULE module = nullptr, bool click = false, bool async = true);
    bool is_Hovering() const { return hover_; }
    wxPoint pressed_Offset() const { return pressedOffset_; }
    // The image shown now.
    const wxBitmap& shown_Image() const;

    // Draws the button as it shows now into the context, its top left corner at the origin.
    void draw_Button(HDC dc);

    // The frame around the whole button while something is dragged over it.
    void show_DropFrame(bool on);
    bool is_DropFrameShown() const { return dropFrame_; }

    // What the mouse does: entering with the left button held does not light the button.
    void on_Enter(bool leftDown);
    void on_Leave();
    void on_Click();

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void paint_Background(HDC dc, const RECT& rect, COLORREF fill) const;
    void drop_Background();
    void show_Menu();

    bool flat_ = true, hover_ = false, checkBox_ = false, border_ = true, flatFocus_ = false;
    bool alwaysTrack_ = true, pressed_ = false, dropFrame_ = false;
    int align_ = 0, check_ = 0;
    wxPoint origin_{3, 3}, pressedOffset_{1, 1};
    std::array<COLORREF, 6> colours_{};
    std::u16string link_;
    wxBitmap image_, away_;
    HMENU menu_ = nullptr;
    HWND menuTarget_ = nullptr, callbackWindow_ = nullptr;
    UINT callbackMessage_ = 0;
    LPARAM callbackArgument_ = 0;
    bool menuShown_ = false;
    // A sound: a file name or a resource id of a module, and how it plays.
    struct Sound {
        std::u16string file;
        UINT resource = 0;
        HMODULE module = nullptr;
        bool async = true;
    };
    void play(const Sound& sound) const;
    Sound hoverSound_, clickSound_;
    std::u16string tooltip_;
    bool transparent_ = false;
    // The captured background: a memory context with its bitmap and the one selected before.
    HDC backgroundDc_ = nullptr;
    HBITMAP background_ = nullptr;
    HGDIOBJ oldBackground_ = nullptr;
};
