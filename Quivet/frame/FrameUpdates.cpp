// The main frame's part of the update check: the search now (16811) with its answer in a message box, the
// update notice in the caption bar that the application's background check lights (16810 and
// "CMainFrame::msgUpdate").
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/utils.h>

#include "Quivet/app/AppCommands.h"
#include "Quivet/app/CUpdateWatch.h"
#include "Quivet/app/QuivetModule.h"
#include "Quivet/frame/CMainFrame.h"
#include "Quivet/services/CServiceObject.h"
#include "appcontext/CAppContext.h"
#include "model/IUpdateEngine.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/WxText.h"
#include "platform/ui/images/Icons.h"

namespace quivet {

namespace {

constexpr UINT kUpdateNotice = 16810;
constexpr UINT kUpdateCheck = 16811;
constexpr UINT kNoUpdatesText = 4582;
constexpr UINT kCheckFailedText = 4900;

// The status prompt of a command: its text after the first line break, without "&", cut at the first
// line end or tab.
std::u16string status_Prompt(UINT id) {
    std::u16string text = load_String(id);
    // The table writes its line end as "%n".
    for (size_t at = 0; (at = text.find(u"%n", at)) != std::u16string::npos;)
        text.replace(at, 2, u"\n");
    // The first line comes off before the cut below, so the line end found there is the prompt's
    // own. "Updates%n&Show updates%nmore" becomes "Show updates"; a text without a line break
    // keeps its start.
    if (const size_t end = text.find(u'\n'); end != std::u16string::npos) text.erase(0, end + 1);
    std::erase(text, u'&');
    if (const size_t cut = text.find_first_of(u"\r\n\t"); cut != std::u16string::npos) text.resize(cut);
    return text;
}

// A text that fails to load still brings up the box, only empty, so the user sees the icon and
// title.
void show_Message(HWND owner, UINT textId, UINT style) {
    const char16_t* text = load_String(textId);
    ui::MessageBoxW(owner, text ? text : u"", load_String(kTextProductName), style);
}

void log_CheckFailure(HRESULT hr) {
    tavlog::log_Failure(doc_Logger(), CLogContext("CMainFrame::OnUpdateCheck", __FILE__, __LINE__), hr);
}

// Half-way between the small and the normal icon size.
int caption_IconSize() {
    return (wxSystemSettings::GetMetric(wxSYS_SMALLICON_X) + wxSystemSettings::GetMetric(wxSYS_ICON_X)) / 2;
}

}  // namespace

// Puts the icon in front of the caption's other content. The control is made on the first call and
// only gets a new bitmap afterwards, so repeated calls never add a second one.
void CMainFrame::set_CaptionIcon(UINT id) {
    if (!caption_ || !caption_->GetSizer()) return;
    HMODULE messages = nullptr;
    if (CAppContext* context = get_AppContext()) context->get_MessageModule(&messages);
    const int size = caption_IconSize();
    wxBitmapBundle icon = ui::LoadIcon(messages, static_cast<int>(id), size);
    if (!icon.IsOk() && id == kUpdateNotice)
        icon = wxArtProvider::GetBitmapBundle(wxART_INFORMATION, wxART_TOOLBAR, wxSize(size, size));
    if (!captionIcon_) {
        captionIcon_ = new wxStaticBitmap(caption_, wxID_ANY, icon);
        caption_->GetSizer()->Insert(0, captionIcon_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    } else {
        captionIcon_->SetBitmap(icon);
    }
    captionIcon_->Show(icon.IsOk());
}

void CMainFrame::add_UpdateCommands(ui::CommandMap& map) {
    map.on(kUpdateCheck, [this] {
        wxBusyCursor wait;
        ComPtr<IUpdateSearch> search;
        const HRESULT hr = create_UpdateObject(IID_PPV_ARGS(&search));
        // Without a search object there is only a log entry; the message boxes belong to
        // run_UpdateCheck, which is not reached.
        if (FAILED(hr)) {
            log_CheckFailure(hr);
            return;
        }
        run_UpdateCheck(search.Get());
    });
    map.on_update(kUpdateCheck, [](ui::CmdUI& item) { item.Enable(true); });
    map.on(kUpdateNotice, [this] {
        CUpdateWatch* updates = appState_ ? appState_->updates : nullptr;
        if (!updates) return;
        updates->show_Updates(hwnd());
        // Asked again after the dialog, since the pending state may have changed there; when
        // nothing is pending any more the notice goes away.
        show_UpdateNotice(updates->is_UpdatePending());
    });
    map.on_update(kUpdateNotice, [this](ui::CmdUI& item) {
        CUpdateWatch* updates = appState_ ? appState_->updates : nullptr;
        item.Enable(updates && updates->is_UpdatePending());
    });
}

// Brings the caption in line with the watch's current state and only then marks the watch as
// notified. Without a watch it does nothing; the result is 0 either way.
LRESULT CMainFrame::on_UpdateMessage() {
    CUpdateWatch* updates = appState_ ? appState_->updates : nullptr;
    if (!updates) return 0;
    show_UpdateNotice(updates->is_UpdatePending());
    updates->set_Notified();
    return 0;
}

HRESULT CMainFrame::run_UpdateCheck(IUpdateSearch* search) {
    if (!search) return E_POINTER;
    const HRESULT hr = search->search_Updates(hwnd());
    // S_FALSE is a success code, so FAILED would not catch it and it needs its own test. Any other
    // success shows no message here.
    if (hr == S_FALSE)
        show_Message(hwnd(), kNoUpdatesText, MB_ICONINFORMATION);
    else if (FAILED(hr))
        show_Message(hwnd(), kCheckFailedText, MB_ICONERROR);
    return hr;
}

// Switches the caption between its normal state and the notice. updateShown_ holds the state
// reached, so a second call with the same value returns at once and cannot add another button.
// Without a caption the flag stays unchanged, and a later call can still show the notice.
void CMainFrame::show_UpdateNotice(bool on) {
    if (on == updateShown_ || !caption_) return;
    if (on) {
        const wxString prompt = ui::to_Wx(status_Prompt(kUpdateNotice));
        updateButton_ = new wxButton(caption_, ui::WxIds::to_Wx(kUpdateNotice), prompt);
        // The click goes through the command, so it ends in the handler that add_UpdateCommands
        // registers for this id.
        updateButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { run_Command(kUpdateNotice); });
        caption_->GetSizer()->Add(updateButton_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        Speak(ui::from_Wx(prompt).c_str());
    } else if (updateButton_) {
        updateButton_->Destroy();
        updateButton_ = nullptr;
    }
    // The product name's text id serves as the icon id for the normal state.
    set_CaptionIcon(on ? kUpdateNotice : kTextProductName);
    if (updateButton_) updateButton_->Enable(on);
    // The sizer's content has changed, and a new button gets its place only through a layout.
    caption_->Layout();
    Refresh();
    updateShown_ = on;
}

}  // namespace quivet
