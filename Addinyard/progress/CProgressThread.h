// The progress window's own message loop: it owns the window, shows and hides it when told, and ends it.
//
// The toolkit runs every window on one UI thread, so this "thread" is the window's side of the exchange
// rather than a system thread: its messages (show or hide, end) are handed to the UI thread through the
// dispatcher and handled there, at once when the filter runs on the UI thread itself. The filter's side
// keeps the window alive between its reports by letting the UI thread handle what waits for it.
#pragma once

#include <atomic>
#include <memory>

#include "Addinyard/progress/CProgressDlg.h"

class wxDialog;

namespace addinyard {

class CProgressThread {
public:
    // The thread's start: the window is made without a parent, hidden. UI thread only, as are all below.
    explicit CProgressThread(std::atomic<bool>& abort);
    // The thread's end: the window goes and the abort flag is cleared.
    ~CProgressThread();
    CProgressThread(const CProgressThread&) = delete;
    CProgressThread& operator=(const CProgressThread&) = delete;

    // Shows the window on top of the others, or hides it.
    void show(bool visible);

    CProgressDlg& dialog() { return dialog_; }
    wxDialog* frame() const { return frame_; }

private:
    std::atomic<bool>& abort_;
    CProgressDlg dialog_;
    wxDialog* frame_ = nullptr;
};

}  // namespace addinyard
