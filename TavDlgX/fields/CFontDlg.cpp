/*
 * Lets the user pick a font face from a list that draws each name in its own font, or from the
 * system font dialog. The combo enumerates the installed fonts for one character set mode and
 * keeps the current face name apart from the list selection. The text face is the field's value:
 * reading returns that name, and writing selects it in the list and shows it in the label. Picks
 * by the user also notify the host, but a text set from outside does not.
 */
#include "TavDlgX/fields/CFontDlg.h"

#include <wx/dc.h>
#include <wx/fontdlg.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include <algorithm>

#include "TavDlgX/controls/CHoverButton.h"
#include "platform/gdi/drawtext.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"

namespace {

constexpr int kFontButtonIcon = 8967, kFontButtonIconAway = 8968;

// Stops at the terminator or at the end of the array, so a name that fills all LF_FACESIZE
// characters is read without overrun.
std::u16string face_Of(const LOGFONTW& font) {
    return std::u16string(font.lfFaceName, std::find(font.lfFaceName, font.lfFaceName + LF_FACESIZE, u'\0'));
}

BYTE charset_OfMode(int mode) {
    return mode == 0 ? ANSI_CHARSET : mode == 1 ? SYMBOL_CHARSET : DEFAULT_CHARSET;
}

// Enumeration callback; data is the address of the caller's vector. A nonzero return continues the
// enumeration, and 0 would stop it.
int collect_Font(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) {
    reinterpret_cast<std::vector<LOGFONTW>*>(data)->push_back(*font);
    return 1;
}

}  // namespace

// ---- the list

CFontCombo::CFontCombo(wxWindow* parent, int id)
    : wxOwnerDrawnComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                           wxCB_READONLY) {
    fill();
}

CFontCombo::~CFontCombo() = default;

void CFontCombo::set_Mode(int mode) {
    // Dropping the flag first makes fill rebuild the list, even when the mode stays the same.
    filled_ = false;
    mode_ = mode;
    fill();
}

void CFontCombo::fill() {
    if (filled_) return;
    filled_ = true;
    Clear();
    fonts_.clear();
    std::vector<LOGFONTW> found;
    LOGFONTW request{};
    request.lfCharSet = charset_OfMode(mode_);
    // The request names no face, so families of the requested character set are listed. With
    // DEFAULT_CHARSET a family can come back once per character set, hence the duplicates removed
    // below.
    EnumFontFamiliesExW(nullptr, &request, collect_Font, reinterpret_cast<LPARAM>(&found), 0);
    // Each family once, in locale order without regard to case.
    std::stable_sort(found.begin(), found.end(), [](const LOGFONTW& a, const LOGFONTW& b) {
        return ui::to_Wx(face_Of(a)).CmpNoCase(ui::to_Wx(face_Of(b))) < 0;
    });
    wxArrayString names;
    for (const LOGFONTW& font : found) {
        // Comparing with the last kept entry is enough because sorting has brought equal names
        // together. The stable sort leaves the first one enumerated in front, and that is the one
        // kept.
        if (!fonts_.empty() && face_Of(fonts_.back()) == face_Of(font)) continue;
        // Both lists grow together: OnDrawItem uses an item's index in the control as its index in
        // fonts_.
        fonts_.push_back(font);
        names.push_back(ui::to_Wx(face_Of(font)));
    }
    Append(names);
}

bool CFontCombo::is_SymbolFont(const std::u16string& name) {
    LOGFONTW request{};
    request.lfCharSet = DEFAULT_CHARSET;
    // Copies at most LF_FACESIZE - 1 characters; the zeroed struct supplies the terminator.
    std::copy_n(name.data(), std::min<std::size_t>(name.size(), LF_FACESIZE - 1), request.lfFaceName);
    std::vector<LOGFONTW> found;
    EnumFontFamiliesExW(nullptr, &request, collect_Font, reinterpret_cast<LPARAM>(&found), 0);
    // The first match decides, and a name that is not installed counts as no symbol font.
    return !found.empty() && found.front().lfCharSet == SYMBOL_CHARSET;
}

void CFontCombo::select_Face(const char16_t* name) {
    // Null and the current name in any case are ignored, which spares the enumeration and leaves
    // the selection alone.
    if (!name || text::equals_NoCase(std::u16string_view(name), faceName_)) return;
    faceName_ = name;
    const int mode = is_SymbolFont(faceName_) ? 1 : 0;
    // The mode has to change before the search, since refilling clears the items. A new name
    // leaves the list in mode 1 or 0, whatever set_Mode chose before.
    if (mode != mode_) set_Mode(mode);
    const wxString wanted = ui::to_Wx(faceName_).Lower();
    // Takes the first item that begins with the name, ignoring case. "Arial" finds Arial ahead of
    // Arial Black because the shorter name sorts first, and "Aria" would find it too. Without a
    // match faceName_ still holds the name, so get_Text returns it.
    for (unsigned item = 0; item < GetCount(); ++item)
        if (GetString(item).Lower().StartsWith(wanted)) {
            SetSelection(static_cast<int>(item));
            return;
        }
}

void CFontCombo::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
    // The control can ask for drawing with no item selected, which arrives as a negative index.
    if (item < 0 || static_cast<std::size_t>(item) >= fonts_.size()) return;
    const LOGFONTW& entry = fonts_[static_cast<std::size_t>(item)];
    // Only rows of the open list are inverted; the closed control keeps black on white even when
    // it is flagged as selected.
    const bool inverted = (flags & wxODCB_PAINTING_SELECTED) && !(flags & wxODCB_PAINTING_CONTROL);
    // The font takes two thirds of the row height but at least 6 pixels: a 30-pixel row gives 20,
    // a 6-pixel row gives 6 instead of 4.
    wxFont font(wxFontInfo(wxSize(0, std::max(rect.height * 2 / 3, 6))).FaceName(ui::to_Wx(face_Of(entry))));
    dc.SetBrush(inverted ? *wxBLACK_BRUSH : *wxWHITE_BRUSH);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    dc.SetFont(font);
    dc.SetTextForeground(inverted ? *wxWHITE : *wxBLACK);
    dc.DrawLabel(ui::to_Wx(face_Of(entry)), rect.Deflate(2, 0), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

wxCoord CFontCombo::OnMeasureItem(size_t) const {
    // One and a half times the control's inner height, so 20 pixels give rows of 30.
    return GetClientSize().y * 3 / 2;
}

// ---- the field

CFontDlg::CFontDlg(IUnknown* context) : CEditDlg(kFontTemplate, context, nullptr) {}

void* CFontDlg::query_Face(REFIID iid) {
    if (iid == com::iid_of<IText>) return static_cast<IText*>(&text_);
    return CEditDlg::query_Face(iid);
}

HRESULT CFontDlg::set_Mode(int mode) {
    CFontCombo* fonts = list();
    // The list exists only together with the window, so a mode set earlier is refused, not
    // remembered.
    if (!fonts) return E_FAIL;
    fonts->set_Mode(mode);
    return S_OK;
}

CFontCombo* CFontDlg::list() const {
    return IsWindow() ? dynamic_cast<CFontCombo*>(ui::window_Of(GetDlgItem(kList))) : nullptr;
}

std::u16string CFontDlg::label_Text() const {
    wxWindow* label = IsWindow() ? ui::window_Of(GetDlgItem(kLabel)) : nullptr;
    return label ? ui::from_Wx(label->GetLabel()) : std::u16string();
}

void CFontDlg::choose_Font() {
    CFontCombo* fonts = list();
    if (!fonts) return;
    wxFontData data;
    // The size of 10 only gives the dialog a starting value; of the chosen font, just the face
    // name is used.
    data.SetInitialFont(wxFont(wxFontInfo(10).FaceName(ui::to_Wx(fonts->face_Name()))));
    data.EnableEffects(false);
    data.SetAllowSymbols(true);
    wxFontDialog dialog(wx(), data);
    // Opens the dialog with its top left corner at the lower left corner of the button.
    if (wxWindow* button = ui::window_Of(GetDlgItem(kMenuButton)))
        dialog.Move(button->ClientToScreen(wxPoint(0, button->GetSize().y)));
    if (dialog.ShowModal() != wxID_OK) return;
    const wxFont chosen = dialog.GetFontData().GetChosenFont();
    if (!chosen.IsOk()) return;
    // put_Text updates list and label but tells nobody, so the host is notified separately.
    text_.put_Text(ui::from_Wx(chosen.GetFaceName()).c_str());
    report_Change();
}

void CFontDlg::show_Label(const wxString& text) {
    if (wxWindow* label = ui::window_Of(GetDlgItem(kLabel))) label->SetLabel(text);
}

void CFontDlg::report_Change() {
    busy_Notify()->set_Progress(nullptr, reinterpret_cast<LONG_PTR>(static_cast<IEditDialog*>(this)));
}

void CFontDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kList, [](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        return new CFontCombo(parent, wxId);
    });
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
}

bool CFontDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton))))
        button->set_IconResource(win::this_Module(), kFontButtonIcon, kFontButtonIconAway);
    // Keeps the label from resizing itself to each new name, so it stays at the width the layout
    // gave it.
    if (auto* label = ui::control_Of<wxStaticText>(GetDlgItem(kLabel)))
        label->SetWindowStyleFlag(label->GetWindowStyleFlag() | wxST_NO_AUTORESIZE);
    ui::apply_Panes(wx(),
                    ui::vpane(0) << (ui::hpane(2) << ui::item(kList, ui::grow_h) << ui::item(kMenuButton))
                                 << ui::item(kLabel, ui::grow_h),
                    0);
    OnInit({});
    Bind(
        wxEVT_COMBOBOX,
        [this](wxCommandEvent& event) {
            // The item is already selected, so only the name is stored; select_Face would search
            // the list again.
            if (CFontCombo* fonts = list()) fonts->set_FaceName(ui::from_Wx(event.GetString()));
            show_Label(event.GetString());
            report_Change();
        },
        kList);
    commands().on(kMenuButton, [this] { choose_Font(); });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) { choose_Font(); });
    return true;
}

HRESULT CFontDlg::CTextFace::get_Text(const char16_t** text) {
    if (!text) return E_POINTER;
    CFontCombo* fonts = owner_->list();
    // The text is copied into the dialog's buffer, so the returned pointer holds until the next
    // get_Text. Without a list it is empty.
    owner_->textBuffer_ = fonts ? fonts->face_Name() : std::u16string();
    *text = owner_->textBuffer_.c_str();
    return S_OK;
}

HRESULT CFontDlg::CTextFace::put_Text(const char16_t* text) {
    CFontCombo* fonts = owner_->list();
    if (!fonts) return E_FAIL;
    // Null leaves the list as it is but still clears the label below. The label shows the given
    // name even when no item matches it.
    fonts->select_Face(text);
    owner_->show_Label(ui::to_Wx(text ? text : u""));
    return S_OK;
}
