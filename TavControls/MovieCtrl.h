// Plays a video or sound file inside a dialog: the window text names the file or URL to play, a null
// text stops and closes it. The player is the toolkit's media control, which always draws in a window of
// its own (never windowless inside its host).
#pragma once

#include "TavControls/ControlWindow.h"
#include "platform/win/export.h"

class wxMediaCtrl;

namespace controls {
inline constexpr UINT kFileClose = 0xE102;
inline constexpr int kPlayerId = 0xFFFF;
}  // namespace controls

class TAV_EXPORT CTavMovieCtrl : public CTavWnd {
    TAV_DECLARE_DYNCREATE(CTavMovieCtrl)
public:
    CTavMovieCtrl();
    ~CTavMovieCtrl() override;

    // Style 0xFFFFFFFF is WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP. False when
    // the window cannot be made or the system has no media player (then no window is left).
    bool Create(wxWindow* parent, int id, DWORD style);

    // Opens the path or URL and plays it once it is loaded; false without a player or when it cannot be
    // opened.
    bool Open(const char16_t* url);
    // Stops and closes the media; false without a player.
    bool Close();

    wxMediaCtrl* get_Player() const { return player_; }
    // Whether a loaded medium waits to be played (tests).
    bool is_Pending() const { return pending_; }

private:
    void on_Size();

    wxMediaCtrl* player_ = nullptr;
    bool pending_ = false;
};
