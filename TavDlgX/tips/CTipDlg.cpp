/*
 * Shows one line of a tips file as a small HTML page and moves one tip further with each request.
 * On opening, OnInitDialog loads the place from the registry settings, lays out the controls and
 * writes the first page; the button, the menu command, Enter and Escape then run show_NextTip
 * again. The reader in TipFile.cpp gets path_ and place_ and moves place_ itself, and the
 * destructor writes that place back. Settings have to be loaded before a tip is read, because
 * hasTips_ stays false until then and read_NextTip gives an empty text.
 */
#include "TavDlgX/tips/CTipDlg.h"

#include <wx/font.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include <cstdlib>

#include "TavCommon/settings/CRegistrySettings.h"
#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "general/IGeneral.h"
#include "platform/com/HelpAddress.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"

namespace {

constexpr UINT kTipIcon = 8958, kTipIconAway = 8959, kNextIcon = 8948, kNextIconAway = 8945;
constexpr char16_t kSection[] = u"Tip";
constexpr char16_t kPositionKey[] = u"FilePos";
constexpr char16_t kStampKey[] = u"TimeStamp";
constexpr char16_t kPage[] =
    u"<html><body bgcolor=\"#FFFFFF\" text=\"#000000\" style=\"font-family:'%s' font-size:'%dpt'\"><b>%s</b>"
    u"<br/>%s</body></html>";

// The page with the font, the heading and the tip put in the template's places in order.
std::u16string tip_Page(const std::u16string& face, int height, const std::u16string& heading,
                        const std::u16string& tip) {
    // The order has to match the places in kPage: face, size, heading, tip. The letter after the
    // percent sign is not compared with the value, so a changed template needs a changed array.
    const std::u16string values[] = {face, text::widen(std::to_string(height)), heading, tip};
    std::u16string page;
    std::size_t next = 0;
    for (const char16_t* c = kPage; *c; ++c) {
        // Only the template is scanned, not the inserted values, so a tip holding "%s" comes out
        // with these two characters unchanged. The bound on next leaves a fifth place in the
        // template as plain text instead of reading past the array.
        if (*c == u'%' && (c[1] == u's' || c[1] == u'd') && next < std::size(values)) {
            page += values[next++];
            ++c;
        } else {
            page += *c;
        }
    }
    return page;
}

}  // namespace

CTipDlg::CTipDlg(IUnknown* context) : CEditDlg(kTipTemplate, context, nullptr) {}

CTipDlg::~CTipDlg() {
    // In a destructor the virtual save_Settings reached through store_Place resolves to this
    // class's version, which is the one that knows place_.
    store_Place();
}

std::u16string CTipDlg::find_TipsFile() {
    IGeneral* general = tavdlgx::general();
    if (!general) return {};
    const char16_t* found = general->find_File(u"tips.txt", u"..", false);
    if (!found) return {};
    const char16_t* full = general->get_FullPathName(found);
    // The existence test is made on the file found, before the language is chosen. If the
    // resulting language file cannot be opened, that shows up when a tip is read, as
    // TipRead::Unopened.
    if (!full || !general->file_Exists(full)) return {};
    // The tips of the program's language lie in the language's folder beside the German ones.
    return chm::language_File(full, get_LanguageIndex());
}

bool CTipDlg::load_Settings(IProperties* store) {
    path_ = find_TipsFile();
    if (path_.empty() || !store) {
        hasTips_ = false;
        return false;
    }
    store->push_Section(kSection);
    int position = 0;
    store->read_Int(kPositionKey, &position, 0);
    const char16_t* stamp = nullptr;
    place_.position = position;
    // A missing stamp becomes "", which differs from the stamp of a file whose creation time can
    // be read, so the reader then begins at offset 0 whatever position was stored.
    place_.stamp = store->read_String(kStampKey, &stamp, nullptr) && stamp ? stamp : u"";
    hasTips_ = store->pop_Section();
    return hasTips_;
}

bool CTipDlg::save_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(kSection);
    store->write_Int(kPositionKey, place_.position);
    store->write_String(kStampKey, place_.stamp.c_str());
    return store->pop_Section();
}

void CTipDlg::store_Place() {
    if (ComPtr<IProperties> store = create_RegistrySettings()) save_Settings(store.Get());
}

std::u16string CTipDlg::read_NextTip() {
    if (!hasTips_) return {};
    std::u16string tip;
    const auto seekFailed = [this] { show_Message(hwnd(), MB_OK, kSeekFailedText, nullptr); };
    switch (tavdlgx::read_NextTip(path_, place_, tip, seekFailed)) {
        case tavdlgx::TipRead::Found:
            return tip;
        // The library text takes the tip's place on the page. The place is unchanged here, since
        // the reader opens the file before it touches position or stamp.
        case tavdlgx::TipRead::Unopened:
            return load_String(kUnopenedText);
        case tavdlgx::TipRead::NoTip:
            break;
    }
    return {};
}

HRESULT CTipDlg::show_NextTip() {
    const std::u16string tip = read_NextTip();
    if (!browser_) return E_FAIL;
    const wxFont font = IsWindow() ? wx()->GetFont() : wxFont();
    std::u16string face;
    int height = 0;
    if (font.IsOk()) {
        face = ui::from_Wx(font.GetFaceName());
        // The pixel height may carry a sign, of which only the amount counts; a height of 0 falls
        // back to the point size. Without a valid font the page gets an empty face and size 0.
        height = std::abs(font.GetPixelSize().GetHeight());
        if (height == 0) height = font.GetPointSize();
    }
    return browser_->write_Page(tip_Page(face, height, load_String(kHeadingText), tip)) ? S_OK : E_FAIL;
}

void CTipDlg::add_Commands() {
    // The entry of the popup menu carries this same id, so a command from the button or from the
    // menu ends in one handler.
    commands().on(kNextButton, [this] { show_NextTip(); });
    commands().on(kMenuButton, [this] {
        wxWindow* button = ui::window_Of(GetDlgItem(kMenuButton));
        if (!button) return;
        // The menu opens at the button's lower left corner: a button 20 pixels high with its top
        // at screen row 300 gives row 320.
        const wxPoint corner = button->ClientToScreen(wxPoint(0, button->GetSize().y));
        const POINT at{corner.x, corner.y};
        track_MenuResource(kMenu, &at);
    });
}

void CTipDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    for (int id : {kNextButton, kMenuButton})
        builder.custom(id, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
            return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
        });
    builder.custom(kBrowser, [this](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        browser_ = ui::create_WebBrowser(parent, wxId);
        // A browser without a window is dropped and a plain panel takes its id, so the layout
        // still finds a control there. With browser_ empty, show_NextTip answers E_FAIL.
        if (browser_ && browser_->window()) return browser_->window();
        browser_.reset();
        return new wxPanel(parent, wxId);
    });
}

bool CTipDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton))))
        button->set_IconResource(win::this_Module(), kTipIcon, kTipIconAway);
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kNextButton))))
        button->set_IconResource(win::this_Module(), kNextIcon, kNextIconAway);
    if (ComPtr<IProperties> store = create_RegistrySettings()) load_Settings(store.Get());
    // Only the button is disabled. Enter and Escape still reach show_NextTip, which then writes
    // the heading with an empty tip.
    if (!hasTips_) enable_Window(GetDlgItem(kNextButton), false);
    using ui::item;
    // The browser takes the spare width; in the column beside it the stretching item 0 pushes the
    // menu button to the top and the next-tip button to the bottom.
    ui::apply_Panes(wx(),
                    ui::hpane(5) << item(kBrowser, ui::grow)
                                 << (ui::vpane(5) << item(kMenuButton, ui::right) << item(0, ui::grow_v)
                                                  << item(kNextButton, ui::right)),
                    5);
    add_Commands();
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A menu asked for by the keyboard comes without a position, so the pointer's place is
        // used instead.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kMenu, &point);
    });
    OnInit({});
    // The blank page has to come before the tip: navigating afterwards would replace the page just
    // written.
    if (browser_) browser_->navigate(u"about:blank");
    show_NextTip();
    return true;
}
