/*
 * Carries Win32-style messages to windows, at once or through the UI dispatcher's queue.
 * Everything ends in SendMessage, which moves to the UI thread and then tries the attached window
 * object before the standard messages. The text and command helpers are thin wrappers over it.
 */
#include "platform/ui/MessageQueue.h"

#include <wx/window.h>

#include "platform/log/log.h"
#include "platform/ui/App.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/UiDispatcher.h"
#include "platform/ui/Window.h"
#include "platform/ui/messages.h"

namespace ui {

namespace {

const tavlog::LoggerPtr& logger() {
    static tavlog::LoggerPtr logger = tavlog::get_Logger("com.morav.ui");
    return logger;
}

}  // namespace

LRESULT SendMessage(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (!is_UiThread()) {
        // Capturing by reference works because this thread waits for the answer; a call that
        // yields none counts as 0.
        return UiDispatcher::instance().send([&] { return SendMessage(window, message, w, l); }).value_or(0);
    }
    // An attached object gets every message, and its answer is final: translate_Standard is not
    // tried after it.
    if (Window* object = object_Of(window)) return object->dispatch_Message(message, w, l);
    if (!window_Of(window)) return 0;
    LRESULT result = 0;
    if (detail::translate_Standard(window, message, w, l, result)) return result;
    TAV_LOG_DEBUG(logger(), "message 0x" << std::hex << message << " to a window that does not answer it");
    return 0;
}

BOOL PostMessage(HWND window, UINT message, WPARAM w, LPARAM l, std::shared_ptr<const void> hold) {
    if (!IsWindow(window)) return FALSE;
    // The task owns `hold`: released once the message has run, or with the task when the queue drops it.
    UiDispatcher::instance().post([window, message, w, l, hold = std::move(hold)] {
        // Checked again at delivery, since the window may have ended while the message was queued.
        if (IsWindow(window)) SendMessage(window, message, w, l);
    });
    return TRUE;
}

void defer(HWND window, std::function<void()> call) {
    UiDispatcher::instance().post([window, call = std::move(call)] {
        // Stricter than the check for posted messages: a window already being deleted also drops
        // the call.
        if (window_Of(window)) call();
    });
}

LRESULT send_ToAncestors(HWND from, UINT message, WPARAM w, LPARAM l) {
    for (HWND parent = GetParent(from); parent; parent = GetParent(parent)) {
        if (LRESULT answer = SendMessage(parent, message, w, l)) return answer;
    }
    return 0;
}

BOOL SetWindowText(HWND window, std::u16string_view text) {
    // A view need not end in a null character, which the receiver of a bare pointer needs. The
    // copy lives until the send returns.
    const std::u16string copy(text);
    return static_cast<BOOL>(SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str())));
}

std::u16string get_WindowText(HWND window) {
    const LRESULT length = SendMessage(window, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0) return {};
    // One more for the terminator: a length of 5 asks with a buffer of 6, and the resize below
    // cuts it to the count really copied.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const LRESULT copied = SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                       reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

bool send_Command(HWND window, UINT id) {
    // The id travels in the low 16 bits, so higher bits are lost: 0x12345 arrives as 0x2345.
    return SendMessage(window, WM_COMMAND, MAKELONG(static_cast<WORD>(id), BN_CLICKED), 0) != 0;
}

}  // namespace ui
