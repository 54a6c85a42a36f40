// Runs the picture server for the file manager: asynchronously on the thread's main context and within a
// time limit, so that a large or broken family file never holds up the file manager, and in a process of its
// own, so that it cannot bring the file manager down.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Sippin/nautilus/InfoLines.h"

namespace sippin::nautilus {

// How long one run may take before it is ended; the server's own limit (--time-limit) is below it.
inline constexpr unsigned kRunSeconds = 30;
inline constexpr const char* kServerTimeLimit = "20";

// The installed picture server seen from the folder of this module, or the one of a build folder beside it;
// empty when neither exists.
std::string find_Sippin();

// The lines the server printed, or nullopt when it could not be started, failed, was cancelled or ran out
// of time.
using RunDone = std::function<void(std::optional<InfoLines>)>;

// Starts the server with the arguments; `done` is called once, on the thread-default main context.
void run_Sippin(const std::vector<std::string>& arguments, GCancellable* cancellable, RunDone done);
// The same, waited for (on a main context of its own, so nothing else of the caller's runs meanwhile).
std::optional<InfoLines> run_SippinNow(const std::vector<std::string>& arguments);

}  // namespace sippin::nautilus
