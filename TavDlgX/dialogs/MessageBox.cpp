/*
 * Computes a message box's layout in pixels, converts it to dialog units and runs the result as a
 * modal dialog. show_MessageBox drives this: it gathers font and screen metrics, lets
 * MsgBoxTemplate place icon, text, buttons and check box, then hands the finished template to
 * MsgBoxDialog. The dialog reads the layout back for focus, icon and Esc behaviour, and ends with
 * the button id plus the check-box bit. ask_Remembered wraps such a call and splits that value
 * again, keeping the button in the registry under the text id.
 */
#include "TavDlgX/dialogs/MessageBox.h"

#include <wx/artprov.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>

#include "TavDlgX/style/DialogStyle.h"
#include "platform/registry/registry.h"
#include "platform/resources/resources.h"
#include "platform/text/text.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SplashFrame.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/DialogUnits.h"
#include "platform/win/module.h"

namespace msgbox {

namespace {

constexpr std::size_t kMaxText = 1023;
constexpr std::size_t kMaxCaption = 99;
constexpr DWORD kHeaderStyle = 0x90C80880;  // popup, visible, caption, system menu, modal frame, centred
constexpr int kButtonWidth = 82;
// The step is the button width plus a gap of 6 pixels.
constexpr int kButtonStep = 88;

// Captions when the translations have none.
std::u16string_view default_Caption(UINT id) {
    switch (id) {
        case 1:
            return u"OK";
        case 2:
            return u"Abbrechen";
        case 3:
            return u"Abbruch";
        case 4:
            return u"Wiederholen";
        case 5:
            return u"Ignorieren";
        case 6:
            return u"Ja";
        case 7:
            return u"Nein";
        case 9:
            return u"Hilfe";
        case 4562:
        case 4563:
            return u"Diese Meldung nicht mehr anzeigen";
        case 4564:
            return u"Ja, alle";
        case 4565:
            return u"Nein, keine";
        case 12324:
            return u"Weiter";
        default:
            return u"";
    }
}

// Lines of the text as the box wraps them: at line breaks and between words, a word longer than the width
// on a line of its own.
wxSize measure_Text(wxDC& dc, std::u16string_view text, int width, bool wrap) {
    const wxString all = ui::to_Wx(text);
    int lineHeight = dc.GetCharHeight();
    int widest = 0, lines = 0;
    // The '\0' switches off wxSplit's escape character. With the default, a backslash before a
    // space or line break would be swallowed and the two pieces joined, which would spoil file
    // paths.
    for (const wxString& paragraph : wxSplit(all, '\n', '\0')) {
        wxString line;
        for (const wxString& word : wxSplit(paragraph, ' ', '\0')) {
            const wxString candidate = line.empty() ? word : line + " " + word;
            // The test for an empty line lets an overlong word stand alone instead of producing an
            // empty line before it.
            if (wrap && !line.empty() && dc.GetTextExtent(candidate).x > width) {
                widest = std::max(widest, dc.GetTextExtent(line).x);
                ++lines;
                line = word;
            } else {
                line = candidate;
            }
        }
        widest = std::max(widest, dc.GetTextExtent(line).x);
        // Counts the last line of each paragraph; an empty paragraph still takes one line of
        // height.
        ++lines;
    }
    // When wrapping, an overlong word does not widen the result beyond `width`. Empty text still
    // measures one line high.
    return {std::min(widest, wrap ? std::max(width, 1) : widest), std::max(lines, 1) * lineHeight};
}

// Returns 1 and sets `art` for the four known icon kinds; otherwise returns 0 and leaves `art`
// untouched.
int icon_Art(int kind, wxArtID& art) {
    switch (kind) {
        case 0x10:
            art = wxART_ERROR;
            return 1;
        case 0x20:
            art = wxART_QUESTION;
            return 1;
        case 0x30:
            art = wxART_WARNING;
            return 1;
        case 0x40:
            art = wxART_INFORMATION;
            return 1;
        default:
            return 0;
    }
}

}  // namespace

Metrics screen_Metrics(const wxFont& font) {
    Metrics metrics;
    metrics.fontHeight = std::abs(font.GetPixelSize().y);
    metrics.screenWidth = wxSystemSettings::GetMetric(wxSYS_SCREEN_X);
    metrics.icon =
        wxSize(wxSystemSettings::GetMetric(wxSYS_ICON_X), wxSystemSettings::GetMetric(wxSYS_ICON_Y));
    // wxWidgets reports -1 for a metric it does not know, hence the fixed size as a fallback.
    if (metrics.icon.x <= 0 || metrics.icon.y <= 0) metrics.icon = wxSize(32, 32);
    const LONG units = ui::GetDialogBaseUnits();
    metrics.bx = LOWORD(units);
    metrics.by = HIWORD(units);
    // The font is captured by value because the function object outlives this call's parameter.
    metrics.measure = [font](std::u16string_view text, int width, bool wrap) {
        wxMemoryDC dc;
        dc.SetFont(font);
        return measure_Text(dc, text, width, wrap);
    };
    return metrics;
}

MsgBoxTemplate::MsgBoxTemplate(Metrics metrics, CaptionSource captions)
    : metrics_(std::move(metrics)), captions_(std::move(captions)) {
    // Both units are divisors in to_X and to_Y, so zero or negative values become 1.
    if (metrics_.bx <= 0) metrics_.bx = 1;
    if (metrics_.by <= 0) metrics_.by = 1;
}

// A horizontal dialog unit is a quarter of the base width, a vertical one an eighth of the base
// height. With bx 8, a button of 82 pixels becomes 41 units; fractions are dropped.
int MsgBoxTemplate::to_X(int pixels) const {
    return pixels * 4 / metrics_.bx;
}

int MsgBoxTemplate::to_Y(int pixels) const {
    return pixels * 8 / metrics_.by;
}

// An empty translation, or no caption source at all, leads to the built-in caption. The length
// limit applies to both.
std::u16string MsgBoxTemplate::caption(UINT id) const {
    std::u16string text = captions_ ? captions_(id) : std::u16string();
    if (text.empty()) text = default_Caption(id);
    if (text.size() > kMaxCaption) text.resize(kMaxCaption);
    return text;
}

void MsgBoxTemplate::add_Item(ui::Ctl kind, int id, const RECT& px, std::u16string_view title) {
    std::u16string text(title.substr(0, kMaxText));
    // RectDlu takes position and extent, so width and height are converted on their own rather
    // than as right and bottom edges.
    items_.push_back(
        {kind, id,
         ui::RectDlu{to_X(px.left), to_Y(px.top), to_X(px.right - px.left), to_Y(px.bottom - px.top)},
         std::move(text)});
}

// Buttons are numbered from 1 in the order of the calls, and the one matching defaultNumber_
// becomes the default and gets the focus. defaultNumber_ must therefore be settled before the
// first call. `x` moves on to the next button's left edge.
void MsgBoxTemplate::add_Button(int id, UINT captionId, const wxRect& row, int& x) {
    ++buttons_;
    const bool isDefault = buttons_ == defaultNumber_;
    if (isDefault) focusId_ = id;
    add_Item(isDefault ? ui::Ctl::DefButton : ui::Ctl::Button, id,
             RECT{x, row.y, x + kButtonWidth, row.y + row.height}, caption(captionId));
    x += kButtonStep;
}

void MsgBoxTemplate::build_Template(std::u16string_view text, DWORD style) {
    // Everything a former build left behind is reset, so one object can lay out several boxes in
    // turn.
    items_.clear();
    buttons_ = 0;
    focusId_ = 1;
    onlyOk_ = hasCancel_ = false;
    checkBit_ = 0;
    const int f = metrics_.fontHeight;
    // Button and check-box height is 7/3 of the font height, rounded: 16 pixels give 37.
    const int H = MulDiv(f, 7, 3);
    const DWORD type = style & 0xF;
    iconKind_ = static_cast<int>(style & 0xF0);
    wxArtID art;
    const bool icon = icon_Art(iconKind_, art) != 0;
    if (!icon) iconKind_ = 0;
    const int half = metrics_.screenWidth / 2;
    // The text may be a little wider than half the screen; an icon takes its width from that. At
    // 1920 pixels the limit is 1060 without an icon and 1012 with one of 32.
    const int widest = icon ? half + 84 - metrics_.icon.x : half + 100;
    const std::u16string_view shown = text.substr(0, kMaxText);
    const wxSize measured = metrics_.measure ? metrics_.measure(shown, widest, true) : wxSize();
    // T is the text control's rectangle, 12 pixels wider and 5 higher than the measured text; D
    // grows into the whole box.
    RECT T{16, 16, measured.x + 28, measured.y + 21};
    RECT D{0, 0, measured.x + 28, measured.y + 21};
    style_ = kHeaderStyle | ((style & 0x1000) ? DS_SYSMODAL : 0);
    int iconBottom = 0;
    if (icon) {
        add_Item(ui::Ctl::Static, kIconId, RECT{8, 8, metrics_.icon.x + 10, metrics_.icon.y + 10}, u"");
        iconBottom = metrics_.icon.y + 10;
        // Moves the text to the right of the icon. A text of 200 by 40 beside an icon of 32 ends
        // up at left 56 and right 268, and the box is at least 276 wide.
        T.left += metrics_.icon.x + 8;
        T.right += metrics_.icon.x + 8;
        D.right = T.right + 8;
    }
    add_Item(ui::Ctl::Static, kTextId, T, shown);

    const bool question = type == 3 || type == 4;
    // The count must equal the number of add_Button calls further down, since the row's width, its
    // centring and the limit for the default button are all taken from it.
    int count = 1;
    switch (type) {
        case 1:
        case 4:
        case 5:
        case 8:
            count = 2;
            break;
        case 2:
        case 3:
            count = 3;
            break;
        default:
            break;
    }
    if (question && (style & kBoxExtraYes)) ++count;
    if (question && (style & kBoxExtraNo)) ++count;
    if (style & 0x4000) ++count;
    // The row starts below the text or the icon, whichever reaches lower.
    const int top = std::max(static_cast<int>(T.bottom), iconBottom) + 8;
    // The last button needs no gap after it: three buttons take 3 * 88 - 6 = 258 pixels.
    const wxRect row(0, top, count * kButtonStep - 6, H);
    // The default button's index is zero-based in the style: 0x100 means the second button. A
    // number beyond the buttons present falls back to the first, so some button always has the
    // focus.
    defaultNumber_ = static_cast<int>((style & 0xF00) >> 8) + 1;
    if (defaultNumber_ > 6 || defaultNumber_ > count) defaultNumber_ = 1;
    // wxRect::GetBottom is the last row inside the rectangle, so 1 is added to get the edge below
    // it.
    D.bottom = row.GetBottom() + 1 + 10;
    D.right = std::max(static_cast<int>(D.right), row.width + 32);
    // Centres the row. Three buttons in a box of 290 pixels start at 16; two buttons, 170 wide, in
    // one of 276 start at 53.
    int x = (D.right - row.width - D.left) / 2;
    switch (type) {
        case 1:
            add_Button(1, 1, row, x);
            add_Button(2, 2, row, x);
            hasCancel_ = true;
            break;
        case 2:
            add_Button(3, 3, row, x);
            add_Button(4, 4, row, x);
            add_Button(5, 5, row, x);
            break;
        case 3:
        case 4:
            add_Button(6, 6, row, x);
            // An extra button shifts the numbering: with this one present, the second button is 12
            // and No becomes the third, which matters for the default in the style.
            if (style & kBoxExtraYes) add_Button(12, 4564, row, x);
            add_Button(7, 7, row, x);
            if (style & kBoxExtraNo) add_Button(13, 4565, row, x);
            if (type == 3) {
                add_Button(2, 2, row, x);
                hasCancel_ = true;
            }
            break;
        case 5:
            add_Button(4, 4, row, x);
            add_Button(2, 2, row, x);
            hasCancel_ = true;
            break;
        case 8:
            add_Button(11, 12324, row, x);
            add_Button(3, 3, row, x);
            break;
        default:
            add_Button(1, 1, row, x);
            // Other types without a case also show a lone OK, but only type 0 lets Esc and the
            // close box answer with it.
            onlyOk_ = type == 0;
            break;
    }
    // Help comes last, so it does not change the numbers of the answer buttons.
    if (style & 0x4000) add_Button(kHelpId, 9, row, x);
    if (style & (kBoxCheckFirst | kBoxCheckSecond)) {
        // With both check-box bits set, the first one decides the caption and the result bit.
        checkBit_ = (style & kBoxCheckFirst) ? kBoxCheckFirst : kBoxCheckSecond;
        const std::u16string label = caption(checkBit_ == kBoxCheckFirst ? 4562 : 4563);
        const int c = metrics_.measure ? metrics_.measure(label, metrics_.screenWidth / 3, false).x : 0;
        const int checkTop = row.GetBottom() + 1 + 12;
        // A third of the label's width is added as room for the tick square: a label of 240 pixels
        // gets a control of 320.
        const RECT box{17, checkTop, c + c / 3 + 17, checkTop + H};
        add_Item(ui::Ctl::Check, kCheckId, box, label);
        D.bottom = box.bottom + 8;
        D.right = std::max(D.right, box.right);
    }
    size_ = ui::SizeDlu{(D.right - D.left) * 4 / metrics_.bx, (D.bottom - D.top) * 8 / metrics_.by};
}

// Adds the controls in the order in which build_Template stored them, which is the tab order.
// Before build_Template has run there are none.
std::unique_ptr<ui::RuntimeTemplate> MsgBoxTemplate::make_Template(std::u16string_view caption) const {
    auto made = std::make_unique<ui::RuntimeTemplate>(0, size_, style_, 0, caption.substr(0, kMaxText));
    for (const MsgBoxItem& item : items_)
        made->add(ui::Item{item.id, item.kind, item.title, item.rc});
    return made;
}

namespace {

// One box on the screen: its state is its own, so boxes never share it.
class MsgBoxDialog : public ui::Dialog {
public:
    MsgBoxDialog(const MsgBoxTemplate& layout, wxFont font, DWORD helpContext)
        : layout_(layout), font_(std::move(font)), helpContext_(helpContext) {}

    bool OnInitDialog() override {
        // Focus is set by hand; false follows the WM_INITDIALOG convention that the dialog shall
        // not choose a focus itself.
        if (wxWindow* focus = ui::window_Of(GetDlgItem(layout_.focus_Id()))) focus->SetFocus();
        return false;
    }

protected:
    wxFont dialog_Font() override { return font_; }

    void prepare(ui::DialogBuilder& builder) override {
        const ui::BaseUnits units = ui::base_Units(font_);
        wxArtID art;
        if (icon_Art(layout_.icon_Kind(), art)) {
            builder.custom(kIconId, [art](wxWindow* parent, int id, const ui::Item&) -> wxWindow* {
                return new wxStaticBitmap(parent, id, wxArtProvider::GetBitmapBundle(art, wxART_MESSAGE_BOX));
            });
        }
        builder.custom(kTextId, [units](wxWindow* parent, int id, const ui::Item& item) -> wxWindow* {
            // The control keeps the size the layout gave it, even when wrapping changes its label.
            // The wrap width comes from the dialog-unit rectangle turned back into pixels, and is
            // kept at 1 or more.
            auto* text = new wxStaticText(parent, id, ui::to_Wx(item.text), wxDefaultPosition, wxDefaultSize,
                                          wxST_NO_AUTORESIZE);
            text->Wrap(std::max(ui::to_Pixels(units, item.rc).width, 1));
            return text;
        });
    }

    void OnCommand(UINT id) override {
        switch (id) {
            case 2:
                // Esc and the close box: Cancel where there is one, OK for a box with just OK, else nothing.
                if (layout_.has_Cancel()) {
                    // The Cancel button arrives here as well. These two ends carry no check-box
                    // bit, so a tick is dropped when the box closes this way.
                    EndDialog(2);
                } else if (layout_.only_Ok()) {
                    EndDialog(1);
                }
                return;
            // Ticking the check box must not close the box; its state is read when a button ends
            // it.
            case 8:
            case kCheckId:
                return;
            case kHelpId:
                show_Help();
                return;
            default:
                // Yes with the first check box ticked ends as 6 | 0x01000000 = 0x01000006.
                EndDialog(static_cast<INT_PTR>(id | (ticked() ? layout_.check_Bit() : 0)));
        }
    }

private:
    bool ticked() {
        if (!layout_.check_Bit()) return false;
        auto* box = ui::control_Of<wxCheckBox>(GetDlgItem(kCheckId));
        return box && box->GetValue();
    }

    void show_Help() {
        // The library's help book beside it: its file name with the extension the toolkit reads.
        char16_t path[1024] = {};
        GetModuleFileNameW(win::this_Module(), path, 1024);
        std::u16string book(path);
        const std::size_t dot = book.rfind(u'.');
        const std::size_t slash = book.rfind(u'/');
        // Cuts at the dot only when it belongs to the file name; a dot in a folder name before an
        // extensionless file stays.
        if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) book.resize(dot);
        book += u".htb";
        // Context 42 opens the page "42.htm"; context 0 names no page.
        ui::show_HelpBook(book, helpContext_ ? text::widen(std::to_string(helpContext_) + ".htm") : u"");
    }

    // Only a reference: the layout has to outlive the dialog, as it does in show_MessageBox.
    const MsgBoxTemplate& layout_;
    wxFont font_;
    DWORD helpContext_;
};

}  // namespace

int show_MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, DWORD style,
                    DWORD helpContext, const CaptionSource& captions) {
    // A splash screen would stand over the box and hide what it says. It goes before the box is made, so
    // that the box never takes it for its owner.
    const ui::SplashFrame::GiveWay splashes;
    CStyleRef styleRef;
    const wxFont font = styleRef.get_WxFont();
    std::u16string title(caption.substr(0, kMaxText));
    // The title falls back from the caller's caption to the module's string 0xE000, then to a
    // fixed word.
    if (title.empty()) {
        char16_t fallback[1024] = {};
        if (LoadStringW(win::this_Module(), 0xE000, fallback, 1024) > 0) title = fallback;
    }
    if (title.empty()) title = u"Error";
    // A system-modal stop or warning is the platform's own box.
    if ((style & 0x10) && (style & 0x1000)) return ui::MessageBoxW(owner, text, title, style & 0xFFFF);
    MsgBoxTemplate layout(screen_Metrics(font), captions);
    layout.build_Template(text, style);
    const std::unique_ptr<ui::RuntimeTemplate> made = layout.make_Template(title);
    if (!(style & kBoxSilent)) wxBell();
    MsgBoxDialog box(layout, font, helpContext);
    const INT_PTR result = box.DoModal(made->get(), owner);
    // A box that cannot be built counts as cancelled.
    return result == -1 ? 2 : static_cast<int>(result);
}

namespace {

constexpr char16_t kStoreKey[] = u"Software\\Velmor Morav\\default\\TavMessageBox";

// The value name is the id in lower-case hex without padding: 4562 is stored as "0x11d2".
std::u16string value_Name(UINT textId) {
    char name[16];
    std::snprintf(name, sizeof name, "0x%x", textId);
    return text::widen(name);
}

}  // namespace

DWORD get_Suppressed(UINT textId) {
    DWORD value = 0, size = sizeof value, type = 0;
    const std::u16string name = value_Name(textId);
    // A missing value, another registry type and a stored 0 all look the same to the caller: show
    // the box.
    if (RegGetValueW(HKEY_CURRENT_USER, kStoreKey, name.c_str(), RRF_RT_REG_DWORD, &type, &value, &size) !=
        ERROR_SUCCESS)
        return 0;
    return value;
}

void set_Suppressed(UINT textId, DWORD answer) {
    HKEY key = nullptr;
    // Creates the key on first use. If that fails the answer is silently not kept, and the box
    // appears again next time.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kStoreKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    const std::u16string name = value_Name(textId);
    RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&answer), sizeof answer);
    RegCloseKey(key);
}

int ask_Remembered(UINT textId, DWORD style, const std::function<int()>& show) {
    constexpr int kChecks = static_cast<int>(kBoxCheckFirst | kBoxCheckSecond);
    const bool remembers = (style & (kBoxCheckFirst | kBoxCheckSecond)) != 0;
    if (remembers) {
        // Any answer other than 0 ends the call before `show` runs. Both check-box variants share
        // one value per text id.
        if (const DWORD answer = get_Suppressed(textId)) return static_cast<int>(answer);
    }
    const int result = show();
    // Removes both check-box bits, so 0x01000006 becomes 6, the plain button id that is stored and
    // returned.
    const int button = result & ~kChecks;
    // Cancel, which is also the result of a box that could not be built, stores 0 even with a
    // tick, so the question is asked again.
    if (remembers) set_Suppressed(textId, (result & kChecks) && button != 2 ? static_cast<DWORD>(button) : 0);
    return button;
}

}  // namespace msgbox
