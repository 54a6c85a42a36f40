// Window messages between the libraries' windows: synchronous sends, posts in one FIFO queue with the UI
// dispatcher's tasks (resolved at delivery: a message for a window that is gone by then is dropped), and
// calls deferred until the UI thread is free that never run after their window's end.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/win/types.h"

namespace ui {

// On the UI thread the window's procedure runs now; from another thread the call waits for the UI thread.
// 0 for a window that is gone (or a stale handle).
LRESULT SendMessage(HWND window, UINT message, WPARAM w, LPARAM l);
// Queues the message; FALSE for a window that is gone now. `hold` (which may be null) is kept until the
// message has been handled or dropped: the lParam of a posted message may point into it.
BOOL PostMessage(HWND window, UINT message, WPARAM w, LPARAM l, std::shared_ptr<const void> hold = nullptr);
// Runs the call on the UI thread after what is queued, unless the window is gone by then.
void defer(HWND window, std::function<void()> call);

// Sends to the window's parent, then the parent's parent..., up to and including the top-level window,
// until one answers non-zero; that answer, or 0.
LRESULT send_ToAncestors(HWND from, UINT message, WPARAM w, LPARAM l);

// WM_SETTEXT: an edit changes as if typed (one EN_CHANGE); labels and titles take the text.
BOOL SetWindowText(HWND window, std::u16string_view text);
// Fills an edit without a change notification (code filling a field it owns).
BOOL fill_Text(HWND window, std::u16string_view text);
std::u16string get_WindowText(HWND window);
// WM_COMMAND with code 0: the command as a menu or button gives it to the window.
bool send_Command(HWND window, UINT id);

namespace detail {
// The standard messages every wx window answers without a C++ window object. False: not one of them.
bool translate_Standard(HWND window, UINT message, WPARAM w, LPARAM l, LRESULT& result);
}  // namespace detail

}  // namespace ui
