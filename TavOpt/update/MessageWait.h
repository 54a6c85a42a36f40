// Waiting on the main thread for background work while its windows stay alive.
#pragma once

#include "platform/win/sync.h"

namespace opt::update {

// Waits for the first of the events to be set while the windows of this thread get their events; the
// time-out starts again after each burst of them. The index of the set event (WAIT_OBJECT_0 + i), or
// WAIT_TIMEOUT or WAIT_FAILED.
DWORD wait_AnyWithMessages(DWORD count, const HANDLE* events, DWORD milliseconds);

}  // namespace opt::update
