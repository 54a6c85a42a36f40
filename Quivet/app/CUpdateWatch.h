// The program's background update check: made on the first idle pass from the options library, asked again
// on every idle pass (the check keeps its answer until a background download ends), and announced to the
// main frame with "CMainFrame::msgUpdate" until the frame has shown its update notice.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

struct IUpdateCheck;

namespace quivet {

struct AppCommandState;

// An object of the options library's update engine (IID_IUpdateCheck, IID_IUpdateSearch), made through the
// application context with the program's services; E_FAIL without the library.
HRESULT create_UpdateObject(REFIID iid, void** out);

class CUpdateWatch {
public:
    // The state's transfers flag says whether checks may be made; a check that cannot be made clears it.
    explicit CUpdateWatch(AppCommandState& state);
    ~CUpdateWatch();
    CUpdateWatch(const CUpdateWatch&) = delete;
    CUpdateWatch& operator=(const CUpdateWatch&) = delete;

    // Whether updates are waiting; makes the check on first use.
    bool check_Updates();
    // The idle pass: posts the message to the frame while updates wait and the notice is not shown.
    void on_Idle(HWND frame);
    // The check's update dialog over the window; the notice counts as not shown afterwards.
    HRESULT show_Updates(HWND window);
    // True while the notice is shown, else whether updates are waiting.
    bool is_UpdatePending();
    // The frame has shown the notice.
    void set_Notified() { notified_ = true; }
    bool is_Notified() const { return notified_; }
    // Lets go of the check (shutdown).
    void release();

private:
    AppCommandState& state_;
    ComPtr<IUpdateCheck> check_;
    bool notified_ = false;
};

}  // namespace quivet
