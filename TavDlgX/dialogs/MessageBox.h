// The library's message box: a translated message shown as a modal box built at run time as a template
// (button and check-box captions from the translations, the text in the dialog font), or as a balloon tip
// beside the owner, or only handed to a message sink. A box with a "do not show again" check box remembers
// the answer per text id; later calls return it without showing anything.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/gdicmn.h>

#include "platform/resources/dialogs.h"
#include "platform/win/export.h"
#include "platform/win/types.h"

struct IMessageNotify;

// The style word's own bits above the platform's message-box bits.
inline constexpr DWORD kBoxCheckFirst = 0x01000000;   // check box against showing the box again
inline constexpr DWORD kBoxCheckSecond = 0x02000000;  // the same with the other caption
inline constexpr DWORD kBoxExtraYes = 0x04000000;     // types 3 and 4: button 12 after Yes
inline constexpr DWORD kBoxExtraNo = 0x08000000;      // types 3 and 4: button 13 after No
inline constexpr DWORD kBoxBalloon = 0x10000000;      // a balloon tip instead of a box
inline constexpr DWORD kBoxSinkOnly = 0x40000000;     // only the sink hears of it
inline constexpr DWORD kBoxSilent = 0x80000000;       // no sound

// Shows the message `textId` (its inserts from the arguments, typed as the message text says) and returns the
// id of the button that closed the box: 1 when nothing was shown (sink only, balloon), the remembered answer
// of a suppressed box.
extern "C" TAV_EXPORT int TavMessageBoxW(IMessageNotify* sink, HWND owner, DWORD style, UINT textId, ...);

// TavMessageBoxW with up to four texts as the inserts (missing ones empty, further ones left out).
inline int show_MessageTexts(IMessageNotify* sink, HWND owner, DWORD style, UINT textId,
                             const std::vector<std::u16string>& texts) {
    const char16_t* inserts[4] = {u"", u"", u"", u""};
    for (std::size_t i = 0; i < texts.size() && i < 4; ++i)
        inserts[i] = texts[i].c_str();
    return TavMessageBoxW(sink, owner, style, textId, inserts[0], inserts[1], inserts[2], inserts[3]);
}

namespace msgbox {

// Control ids of the box.
enum : int { kIconId = 1000, kTextId = 1001, kHelpId = 300, kCheckId = 5555 };

// What the layout reads of the screen, so that it can be computed without one.
struct Metrics {
    int fontHeight = 0;   // the box font's height in pixels
    int screenWidth = 0;  // pixels
    wxSize icon;          // a system icon's size
    int bx = 0, by = 0;   // dialog base units
    // The text's size in the box font, wrapped at `width` when `wrap`.
    std::function<wxSize(std::u16string_view text, int width, bool wrap)> measure;
};

// The screen's metrics with the box font.
Metrics screen_Metrics(const wxFont& font);

// The captions by text id (1-7 and 9 the buttons, 4562/4563 the check box, 12324/4564/4565 the extra
// buttons); an empty text takes the library's German default.
using CaptionSource = std::function<std::u16string(UINT id)>;

// One control of the box, in dialog units.
struct MsgBoxItem {
    ui::Ctl kind;
    int id;
    ui::RectDlu rc;
    std::u16string title;
};

// The builder of one box: its controls in tab order, its size, and what the box does with Esc and the close
// box.
class MsgBoxTemplate {
public:
    MsgBoxTemplate(Metrics metrics, CaptionSource captions);

    void build_Template(std::u16string_view text, DWORD style);
    // A control at a pixel rectangle (left, top, right, bottom).
    void add_Item(ui::Ctl kind, int id, const RECT& pixels, std::u16string_view title);

    const std::vector<MsgBoxItem>& items() const { return items_; }
    ui::SizeDlu size() const { return size_; }
    DWORD style() const { return style_; }
    int focus_Id() const { return focusId_; }
    bool only_Ok() const { return onlyOk_; }
    bool has_Cancel() const { return hasCancel_; }
    // 0 none, else the result bit a ticked check box adds.
    DWORD check_Bit() const { return checkBit_; }
    int icon_Kind() const { return iconKind_; }

    // The template of the box with the caption.
    std::unique_ptr<ui::RuntimeTemplate> make_Template(std::u16string_view caption) const;

private:
    int to_X(int pixels) const;
    int to_Y(int pixels) const;
    std::u16string caption(UINT id) const;
    void add_Button(int id, UINT captionId, const wxRect& row, int& x);

    Metrics metrics_;
    CaptionSource captions_;
    std::vector<MsgBoxItem> items_;
    ui::SizeDlu size_;
    DWORD style_ = 0;
    int focusId_ = 1;
    int defaultNumber_ = 1;
    int buttons_ = 0;
    bool onlyOk_ = false;
    bool hasCancel_ = false;
    DWORD checkBit_ = 0;
    int iconKind_ = 0;
};

// Shows the box modally and returns its end value with the check-box bit when ticked; the platform's box for
// a system-modal stop or warning.
int show_MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, DWORD style,
                    DWORD helpContext, const CaptionSource& captions);

// Runs `show` unless the text id has a remembered answer, which is returned instead; with a check box in the
// style, a ticked box remembers its button (Cancel, and an unticked box, remember nothing). The result
// without the check-box bits.
int ask_Remembered(UINT textId, DWORD style, const std::function<int()>& show);

// The remembered answer of a text id (0: show the box) and remembering one.
DWORD get_Suppressed(UINT textId);
void set_Suppressed(UINT textId, DWORD answer);

}  // namespace msgbox
