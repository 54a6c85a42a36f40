// The progress and abort routines of a filter run and the progress window they open. The first report of a
// run (or one with nothing done) only starts the clock; later ones open the window, move its bar and show
// the seconds left. Cancel in the window makes the abort test true until the window has ended.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

namespace addinyard {

class CProgressThread;

namespace progress {

// The routines of the filter record.
std::uint8_t test_Abort();
void report_Progress(std::int32_t done, std::int32_t total);

// Closing with a show flag: shows the open window (true), or hides and ends it (false). Either way the clock
// starts again with the next report.
void close_Window(bool show);

// The open window, or null (for the library's own checks and for tests).
CProgressThread* current_Window();

}  // namespace progress

}  // namespace addinyard
