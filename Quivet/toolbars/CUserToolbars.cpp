/*
 * Keeps the user toolbars as data in set_ and as wxAuiToolBar windows in bars_, both indexed by
 * place, with one pane in the wxAuiManager for each window. create() reads the stored set and
 * makes the panes; after that each edit changes set_, brings the window or its pane in line,
 * stores that place and lets the manager lay out again. Adding, renaming and removing also call
 * changed_, so that the owner can react to new names. The free functions gather the menu commands
 * that may be put on a toolbar and supply fallback texts and images.
 */
#include "Quivet/toolbars/CUserToolbars.h"

#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>

#include "Quivet/app/QuivetModule.h"
#include "Quivet/frame/FrameToolBar.h"
#include "Quivet/frame/ToolbarButtons.h"
#include "platform/text/text.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/images/CommandImages.h"
#include "platform/ui/menus/Menus.h"

namespace quivet {

namespace {

constexpr UINT kUserBarsListPlaceholder = 16649;
constexpr UINT kUserBarsFirstRecent = ui::commands::kFileRecentFirst,
               kUserBarsLastRecent = ui::commands::kFileRecentLast;
constexpr UINT kUserBarsHistoryPlaceholder = 16754;
constexpr UINT kUserBarsFirstHistory = 16819, kUserBarsLastHistory = 17075;
constexpr UINT kUserBarsListMenu = 9071;
// The size of the other toolbars' images.
const wxSize kUserBarsImageSize(24, 24);
// The place a new toolbar floats at, from the window's top left corner.
const wxPoint kUserBarsNewOffset(240, 160);
// Where the user toolbars dock while no stored layout places them: below the frame's own toolbars.
constexpr int kUserBarsDockRow = 4;

wxString user_Wx(const std::u16string& text) {
    return wxString::FromUTF8(text::to_Utf8(text));
}

// The menu text as a list shows it: without "&" and the key after the tab.
wxString user_PlainText(const std::u16string& text) {
    wxString shown = user_Wx(text).BeforeFirst('\t');
    // A doubled "&" stands for a real one, so it is parked as \x01 while the single ones are
    // removed: "Save && &Close" followed by a tab and a key becomes "Save & Close".
    shown.Replace("&&", "\x01");
    shown.Replace("&", "");
    shown.Replace("\x01", "&");
    return shown;
}

// Id 0 has to be refused in any case, because a UserButton with command 0 is a separator.
bool is_OfferedCommand(UINT id) {
    if (id == 0 || id == static_cast<UINT>(-1) || id == kUserBarsListPlaceholder ||
        id == kUserBarsHistoryPlaceholder)
        return false;
    if (id >= kFirstUserToolbarToggle && id <= kLastUserToolbarToggle) return false;
    if (id >= kUserBarsFirstRecent && id <= kUserBarsLastRecent) return false;
    // Both ends belong to the excluded range: 16819 and 17075 are refused here, 16818 and 17076
    // pass.
    return id < kUserBarsFirstHistory || id > kUserBarsLastHistory;
}

// Walks the menu depth first, so the result keeps the menu's order. All calls share one vector,
// which also drops commands repeated in another popup or menu.
void collect_Offered(HMENU menu, std::vector<OfferedCommand>& offered) {
    for (int pos = 0; pos < ui::GetMenuItemCount(menu); ++pos) {
        if (HMENU sub = ui::GetSubMenu(menu, pos)) {
            collect_Offered(sub, offered);
            continue;
        }
        const UINT id = ui::GetMenuItemID(menu, pos);
        if (!is_OfferedCommand(id)) continue;
        // The first place with a usable text wins. An item passed over for lack of a text is not
        // recorded, so a later item with the same id can still be taken.
        if (std::any_of(offered.begin(), offered.end(), [id](const OfferedCommand& c) { return c.id == id; }))
            continue;
        const auto text = ui::get_MenuString(menu, static_cast<UINT>(pos), MF_BYPOSITION);
        wxString shown = text ? user_PlainText(*text) : wxString();
        if (shown.empty()) shown = button_Tip(id);
        if (shown.empty()) continue;
        offered.push_back({id, shown});
    }
}

// The popup of the menu (depth first) that holds the command, and the command's position in it.
HMENU user_MenuHolderOf(HMENU menu, UINT command, int* position) {
    // `position` is written only when the command is found; otherwise the result is null and the
    // caller's value stays.
    for (int pos = 0; pos < ui::GetMenuItemCount(menu); ++pos) {
        if (ui::GetMenuItemID(menu, pos) == command) {
            *position = pos;
            return menu;
        }
        if (HMENU sub = ui::GetSubMenu(menu, pos))
            if (HMENU found = user_MenuHolderOf(sub, command, position)) return found;
    }
    return nullptr;
}

// A button face with the first letter of the command's label, for a command without an image.
wxBitmap user_LetterImage(const wxString& label) {
    wxBitmap image(kUserBarsImageSize, 32);
    wxMemoryDC dc(image);
    dc.SetBackground(*wxTRANSPARENT_BRUSH);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    // The face spans 22 by 22 pixels from (1, 1), which leaves a border of one pixel in the 24 by
    // 24 image.
    dc.DrawRoundedRectangle(1, 1, kUserBarsImageSize.x - 2, kUserBarsImageSize.y - 2, 3);
    const wxString letter = label.empty() ? wxString("?") : label.Left(1).Upper();
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    const wxSize extent = dc.GetTextExtent(letter);
    // Half of the room left over goes on each side: a letter 10 pixels wide starts at (24 - 10) /
    // 2 = 7.
    dc.DrawText(letter, (kUserBarsImageSize.x - extent.x) / 2, (kUserBarsImageSize.y - extent.y) / 2);
    // The bitmap must be released from the device context before it is used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return image;
}

// The item's text while its toolbar does not exist: its translated text, else the toolbar list's.
std::u16string placeholder_Text(UINT id) {
    // An empty translation counts as none, else the menu item would have no text.
    if (const char16_t* translated = load_String(id); translated && *translated) return translated;
    std::u16string text;
    // The menu is loaded only to read one text from it. `text` holds its own copy, so the menu can
    // be destroyed before the return. If the menu or the item is not found, the text stays empty.
    if (HMENU list = ui::LoadMenu(nullptr, kUserBarsListMenu)) {
        int position = 0;
        if (HMENU holder = user_MenuHolderOf(list, id, &position))
            text = ui::get_MenuString(holder, static_cast<UINT>(position), MF_BYPOSITION).value_or(u"");
        ui::DestroyMenu(list);
    }
    return text;
}

}  // namespace

std::vector<OfferedCommand> offered_Commands(const std::vector<HMENU>& menus) {
    std::vector<OfferedCommand> offered;
    for (HMENU menu : menus)
        if (menu) collect_Offered(menu, offered);
    return offered;
}

// Keeps the frame and the manager without owning them, so both must outlive this object.
// `contextMenu` is called without a test and must not be empty, unlike changed_.
CUserToolbars::CUserToolbars(wxWindow* frame, wxAuiManager& aui,
                             std::function<void(const wxPoint&)> contextMenu)
    : frame_(frame), aui_(aui), contextMenu_(std::move(contextMenu)) {}

// Does not call aui_.Update(), so the new panes are laid out only when the caller next updates the
// manager.
void CUserToolbars::create() {
    wxString folder = wxGetCwd();
    // The images have to be loaded before the panes are made, because make_Pane fills each toolbar
    // and looks up its button images at once. The same goes for the texts of set_MenuTexts, which
    // do not refresh toolbars already filled.
    images_.load((folder + "/" + kUserImagesFile).utf8_string(), kUserBarsImageSize);
    set_ = read_UserToolbars();
    for (int index = 0; index < kUserToolbarCount; ++index)
        if (set_[static_cast<size_t>(index)]) make_Pane(index, false);
    // Floating toolbars stand over the window: the stored layout floats them before the window shows, and
    // the window would cover them once it does.
    frame_->Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        event.Skip();
        if (event.GetActive()) raise_Floating();
    });
}

void CUserToolbars::take_Art(wxAuiToolBar* model) {
    // Kept for toolbars made later, so the model must stay alive as long as make_Pane may run.
    // With a null model the existing toolbars keep their look.
    artModel_ = model;
    for (wxAuiToolBar* drawn : bars_) {
        if (!drawn || !model || !model->GetArtProvider()) continue;
        // A toolbar owns and deletes its art provider, so each one needs a clone of its own.
        drawn->SetArtProvider(model->GetArtProvider()->Clone());
        drawn->Refresh();
    }
}

void CUserToolbars::raise_Floating() {
    for (wxAuiToolBar* floating : bars_) {
        if (!floating) continue;
        const wxAuiPaneInfo& pane = aui_.GetPane(floating);
        // `frame` is the small window around a floating pane and is null while the pane is docked.
        if (pane.IsOk() && pane.IsShown() && pane.frame) pane.frame->Raise();
    }
}

void CUserToolbars::add_Commands(ui::CommandMap& map) {
    map.on_range(kFirstUserToolbarToggle, kLastUserToolbarToggle, [this](UINT id) {
        // The distance from the first toggle is the place: 16653 means place 2.
        const int index = static_cast<int>(id - kFirstUserToolbarToggle);
        if (bar(index)) show(index, !is_Shown(index));
    });
    map.on_update(kFirstUserToolbarToggle, kLastUserToolbarToggle, [this](ui::CmdUI& item) {
        const int index = static_cast<int>(item.id - kFirstUserToolbarToggle);
        item.Enable(bar(index) != nullptr);
        item.SetCheck(is_Shown(index) ? 1 : 0);
    });
}

// Writes the names as they are now; menu items do not follow a later change, so this has to run
// again after one.
void CUserToolbars::name_Items(HMENU menu) const {
    for (int pos = 0; pos < ui::GetMenuItemCount(menu); ++pos) {
        if (HMENU sub = ui::GetSubMenu(menu, pos)) {
            name_Items(sub);
            continue;
        }
        const UINT id = ui::GetMenuItemID(menu, pos);
        if (id < kFirstUserToolbarToggle || id > kLastUserToolbarToggle) continue;
        const UserToolbar* named = toolbar(static_cast<int>(id - kFirstUserToolbarToggle));
        const std::u16string text = named ? named->name : placeholder_Text(id);
        // Passing the same id again keeps the item's command while its text is replaced.
        ui::ModifyMenuW(menu, static_cast<UINT>(pos), MF_BYPOSITION | MF_STRING, id, text.c_str());
    }
}

// Accepts a place out of range and answers null, so callers may pass -1 for no toolbar. The
// pointer leads into set_ and holds only until that toolbar is removed.
const UserToolbar* CUserToolbars::toolbar(int index) const {
    if (index < 0 || index >= kUserToolbarCount) return nullptr;
    const auto& place = set_[static_cast<size_t>(index)];
    return place ? &*place : nullptr;
}

// A place has a bar exactly when it has a toolbar, apart from the moments inside create(), add()
// and remove(); rename() relies on this when it looks up the pane.
wxAuiToolBar* CUserToolbars::bar(int index) const {
    if (index < 0 || index >= kUserToolbarCount) return nullptr;
    return bars_[static_cast<size_t>(index)];
}

bool CUserToolbars::is_Shown(int index) const {
    wxAuiToolBar* shown = bar(index);
    return shown && aui_.GetPane(shown).IsOk() && aui_.GetPane(shown).IsShown();
}

void CUserToolbars::show(int index, bool on) {
    wxAuiToolBar* shown = bar(index);
    if (!shown) return;
    wxAuiPaneInfo& pane = aui_.GetPane(shown);
    // Nothing to change means no new layout of the whole frame.
    if (!pane.IsOk() || pane.IsShown() == on) return;
    pane.Show(on);
    aui_.Update();
}

int CUserToolbars::add(const std::u16string& name) {
    const int index = free_Place(set_);
    if (index < 0 || name.empty()) return -1;
    // Has to be set before make_Pane, which reads the name for the caption and the buttons for the
    // bar.
    set_[static_cast<size_t>(index)] = UserToolbar{name, {}};
    make_Pane(index, true);
    store(index);
    aui_.Update();
    if (changed_) changed_();
    return index;
}

bool CUserToolbars::rename(int index, const std::u16string& name) {
    if (!toolbar(index) || name.empty()) return false;
    set_[static_cast<size_t>(index)]->name = name;
    wxAuiPaneInfo& pane = aui_.GetPane(bar(index));
    pane.Caption(user_Wx(name));
    // A floating pane's window carries its own title, which does not change with the caption by
    // itself.
    if (pane.frame) pane.frame->SetTitle(user_Wx(name));
    store(index);
    aui_.Update();
    if (changed_) changed_();
    return true;
}

bool CUserToolbars::remove(int index) {
    wxAuiToolBar* gone = bar(index);
    if (!gone) return false;
    // The manager has to let go of the window before it is destroyed, else the next layout would
    // work on a deleted window. Emptying both arrays before store() makes it pass null for this
    // place.
    aui_.DetachPane(gone);
    gone->Destroy();
    bars_[static_cast<size_t>(index)] = nullptr;
    set_[static_cast<size_t>(index)].reset();
    store(index);
    aui_.Update();
    if (changed_) changed_();
    return true;
}

// Replaces all buttons at once. changed_ is not called, since neither the names nor the places
// change.
bool CUserToolbars::set_Buttons(int index, std::vector<UserButton> buttons) {
    if (!toolbar(index)) return false;
    set_[static_cast<size_t>(index)]->buttons = std::move(buttons);
    fill(index);
    store(index);
    aui_.Update();
    return true;
}

wxBitmap CUserToolbars::button_Image(const UserButton& button) const {
    // A user image that cannot be supplied, for example because its number lies beyond the loaded
    // ones, falls through to the command's image and then to the letter.
    if (button.image != kCommandImage) {
        wxBitmap own = images_.image(button.image);
        if (own.IsOk()) return own;
    }
    const wxBitmapBundle known = ui::CommandImages::instance().find(static_cast<int>(button.command));
    if (known.IsOk()) return known.GetBitmap(kUserBarsImageSize);
    return user_LetterImage(label_Of(button.command));
}

// The result is empty when neither source knows the command; user_LetterImage then draws "?".
wxString CUserToolbars::label_Of(UINT command) const {
    const wxString own = button_Text(command);
    if (!own.empty()) return own;
    for (const OfferedCommand& offered : menuTexts_)
        if (offered.id == command) return offered.text;
    return wxString();
}

wxString CUserToolbars::tip_Of(UINT command) const {
    const wxString own = button_Tip(command);
    return own.empty() ? label_Of(command) : own;
}

void CUserToolbars::fill(int index) {
    wxAuiToolBar* filled = bar(index);
    const UserToolbar* shown = toolbar(index);
    if (!filled || !shown) return;
    filled->ClearTools();
    for (const UserButton& button : shown->buttons) {
        if (button.command == 0) {
            filled->AddSeparator();
            continue;
        }
        filled->AddTool(ui::WxIds::to_Wx(static_cast<int>(button.command)), label_Of(button.command),
                        button_Image(button), tip_Of(button.command));
    }
    // Added tools get their positions and sizes only here, so the measuring below has to come
    // after it.
    filled->Realize();
    wxAuiPaneInfo& pane = aui_.GetPane(filled);
    if (!pane.IsOk()) return;
    // An empty toolbar keeps room for its gripper and a button. The toolbar measures itself anew only when
    // asked to.
    filled->InvalidateBestSize();
    wxSize best = filled->GetBestSize();
    best.IncTo(filled->GetMinSize());
    // For 24 by 24 images the toolbar is at least 48 wide and 32 high, even without a button.
    best.IncTo(wxSize(kUserBarsImageSize.x * 2, kUserBarsImageSize.y + 8));
    pane.BestSize(best).MinSize(best);
    if (pane.frame) {
        // A floating toolbar's frame takes the toolbar's new size.
        pane.frame->SetClientSize(best);
        // Stored with the frame's borders included, after the client size is set; otherwise the
        // next Update() would bring back the old size.
        pane.FloatingSize(pane.frame->GetSize());
    }
}

// Needs a toolbar in set_ at `index`, since its name is read without a test. The bar is a child of
// the frame, which deletes it unless remove() does so first.
void CUserToolbars::make_Pane(int index, bool floating) {
    auto* made = new CFrameToolBar(frame_, wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_HORZ_LAYOUT);
    made->SetId(ui::WxIds::to_Wx(static_cast<int>(kFirstUserToolbarId) + index));
    made->SetToolBitmapSize(kUserBarsImageSize);
    if (artModel_ && artModel_->GetArtProvider()) made->SetArtProvider(artModel_->GetArtProvider()->Clone());
    bars_[static_cast<size_t>(index)] = made;
    made->Bind(wxEVT_AUITOOLBAR_RIGHT_CLICK,
               [this](wxAuiToolBarEvent&) { contextMenu_(wxGetMousePosition()); });
    made->Bind(wxEVT_RIGHT_UP, [this, made](wxMouseEvent& event) {
        event.Skip();
        // A right click on a button already arrives through the event above; this one answers only
        // the empty part of the bar, so the menu does not open twice.
        if (!made->FindToolByPosition(event.GetX(), event.GetY()))
            contextMenu_(made->ClientToScreen(event.GetPosition()));
    });
    wxAuiPaneInfo info;
    // A stored layout finds its panes by this name, so another format would lose the places of
    // existing toolbars. It is built from the place and not the caption, so renaming keeps the
    // position.
    info.Name(wxString::Format("usertoolbar%d", index))
        .Caption(user_Wx(set_[static_cast<size_t>(index)]->name))
        .ToolbarPane()
        .Top()
        .Row(kUserBarsDockRow)
        .Position(index);
    // With the window at (100, 50) on the screen the toolbar floats at (340, 210).
    if (floating) info.Float().FloatingPosition(frame_->GetScreenPosition() + kUserBarsNewOffset);
    // The pane has to exist before fill(), which otherwise gets no valid pane and leaves out the
    // sizes.
    aui_.AddPane(made, info);
    fill(index);
}

// Passes null for a place without a toolbar. A failure is only logged: the edit stays in effect in
// the running program, and the callers still report success.
void CUserToolbars::store(int index) const {
    if (!write_UserToolbar(index, toolbar(index)))
        TAV_LOG_WARN(doc_Logger(), "The user toolbar " << index << " could not be stored");
}

}  // namespace quivet
