/*
 * Hosts the toolkit's media player in a borderless panel and plays the path or URL that the window
 * text names. Create has to succeed first: player_ stays null until the player window exists, and
 * Open and Close return false without it. Open starts the load, and playback begins either there
 * or in the media-loaded handler. Both share pending_, which is true while a loaded medium still
 * waits for its first Play; Close clears it so that a late load event starts nothing.
 */
#include "TavControls/MovieCtrl.h"

#include <wx/mediactrl.h>
#include <wx/panel.h>

#include "TavControls/ControlMetrics.h"
#include "platform/resources/dialogs.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/WxText.h"
#include "platform/ui/messages.h"

TAV_IMPLEMENT_DYNCREATE(CTavMovieCtrl, CTavWnd)

namespace {
constexpr DWORD kDefaultStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;
}  // namespace

CTavMovieCtrl::CTavMovieCtrl() = default;
CTavMovieCtrl::~CTavMovieCtrl() = default;

bool CTavMovieCtrl::Create(wxWindow* parent, int id, DWORD style) {
    if (style == 0xFFFFFFFF) style = kDefaultStyle;
    const RECT& base = controls::get_ControlMetrics().base;
    const wxSize size(base.right - base.left, base.bottom - base.top);
    auto* panel = new wxPanel();
    const bool made = panel->Create(parent, ui::WxIds::to_Wx(id), wxDefaultPosition, size,
                                    wxBORDER_NONE | wxTAB_TRAVERSAL | wxCLIP_CHILDREN);
    ui::WindowInfo info;
    info.id = id;
    info.className = u"CTavMovieCtrl";
    info.style = style;
    if (!take(panel, made, info)) return false;
    if (!(style & WS_VISIBLE)) panel->Hide();

    // The player in a window of its own; without a media backend there is no player to host.
    auto* player = new wxMediaCtrl();
    if (!player->Create(panel, ui::WxIds::to_Wx(controls::kPlayerId), wxString(), wxPoint(0, 0), size,
                        wxBORDER_NONE)) {
        delete player;
        DestroyWindow();
        return false;
    }
    player_ = player;
    player_->ShowPlayerControls(wxMEDIACTRLPLAYERCONTROLS_NONE);
    player_->Bind(wxEVT_MEDIA_LOADED, [this](wxMediaEvent& event) {
        if (pending_ && player_) player_->Play();
        pending_ = false;
        event.Skip();
    });

    on_message(WM_SETTEXT, [this](WPARAM, LPARAM l) -> LRESULT {
        const auto* text = reinterpret_cast<const char16_t*>(l);
        // A null text asks for Close, and the message result tells the sender whether the call
        // worked.
        return (text ? Open(text) : Close()) ? TRUE : FALSE;
    });
    commands().on(controls::kFileClose, [this] { Close(); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        on_Size();
    });
    // Disabling the control disables the player with it: the toolkit disables a window's children.
    return true;
}

bool CTavMovieCtrl::Open(const char16_t* url) {
    if (!player_ || !url) return false;
    const wxString name = ui::to_Wx(url);
    // A name with "://" in it goes to LoadURI; a plain path has none and goes to Load.
    const bool isUri = name.Find("://") != wxNOT_FOUND;
    const bool loaded = isUri ? player_->LoadURI(name) : player_->Load(name);
    // Plays as soon as the medium is ready; a medium that is ready at once plays now.
    pending_ = loaded;
    // A length above zero shows that the medium is already open, so there may be no later event to
    // wait for. If Play fails here, pending_ stays true and the loaded event tries again.
    if (loaded && player_->GetState() != wxMEDIASTATE_PLAYING && player_->Length() > 0) {
        pending_ = !player_->Play();
    }
    return loaded;
}

bool CTavMovieCtrl::Close() {
    if (!player_) return false;
    pending_ = false;
    return player_->Stop();
}

void CTavMovieCtrl::on_Size() {
    if (!player_ || !wx()) return;
    const wxSize size = wx()->GetClientSize();
    player_->SetSize(0, 0, size.x, size.y);
    player_->Refresh();
}
