/*
 * Waits for events in short slices and handles window events between them, so the caller blocks
 * while its windows still respond. Off the main thread, or without an application, only the sliced
 * wait remains.
 */
#include "TavOpt/update/MessageWait.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/thread.h>

#include <chrono>

#include "platform/ui/UiDispatcher.h"

namespace opt::update {

namespace {

// How long one wait lasts before the windows' events are looked at.
constexpr DWORD kSliceMs = 20;

bool is_Set(DWORD result, DWORD count) {
    return result < WAIT_OBJECT_0 + count;
}

// Handles the events waiting for this thread's windows; true when there were any.
bool dispatch_Events(DWORD count, const HANDLE* events, DWORD& set) {
    if (!wxTheApp || !wxThread::IsMain()) return false;
    bool dispatched = false;
    ui::UiDispatcher::instance().drain();
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
        while (loop->Pending()) {
            loop->Dispatch();
            dispatched = true;
            // Looked at after each window event, since its handler may have set one of the events;
            // the result travels back in set, so the wait ends without another slice.
            set = WaitForMultipleObjects(count, events, FALSE, 0);
            if (is_Set(set, count)) return true;
        }
    }
    wxTheApp->ProcessPendingEvents();
    return dispatched;
}

}  // namespace

DWORD wait_AnyWithMessages(DWORD count, const HANDLE* events, DWORD milliseconds) {
    using Clock = std::chrono::steady_clock;
    const auto span = std::chrono::milliseconds(milliseconds);
    auto deadline = Clock::now() + span;
    for (;;) {
        // The first slice runs whatever the time-out is, so even 0 milliseconds can wait up to 20.
        DWORD set = WaitForMultipleObjects(count, events, FALSE, kSliceMs);
        if (set != WAIT_TIMEOUT) return set;
        if (dispatch_Events(count, events, set)) {
            if (is_Set(set, count)) return set;
            deadline = Clock::now() + span;
        } else if (Clock::now() >= deadline) {
            return WAIT_TIMEOUT;
        }
    }
}

}  // namespace opt::update
