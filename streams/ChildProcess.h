// What every way of running a child shares: its three pipes, its command line and its start.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/win/ownedhandle.h"
#include "platform/win/process.h"

namespace streams {

class CRingPump;

// The pipes of a child's standard input, output and error. The parent keeps the input's write end and the
// outputs' read ends; the child's ends go once it has started. Handles of the layer are never inherited, so
// the child receives only the three ends given as its standard handles.
struct CChildPipes {
    win::COwnedHandle inputRead, inputWrite;
    win::COwnedHandle outputRead, outputWrite;
    win::COwnedHandle errorRead, errorWrite;

    // False, with nothing left open, when a pipe cannot be made.
    bool create();
    void close_ChildEnds();
};

// The program, in quotes when it holds a blank, then one blank and the arguments when there are any. The
// child receives the arguments split by the command-line rules, so quoted arguments arrive verbatim.
std::u16string make_CommandLine(std::u16string_view program, std::u16string_view arguments);

// How a child starts besides its command line.
struct ChildStart {
    DWORD flags = CREATE_NEW_PROCESS_GROUP;
    // A UTF-16 environment block, or null for the caller's environment.
    void* environment = nullptr;
    // The program file itself, when the command line does not name it.
    const char16_t* application = nullptr;
};

// Starts the child with the pipes' child ends as its standard handles. FALSE with the last error set.
BOOL start_Child(const std::u16string& commandLine, const ChildStart& start, CChildPipes& pipes,
                 PROCESS_INFORMATION& information);

// How long a child may take to end after its input was closed when the stream that runs it is released
// without closing the run; then it is ended.
inline constexpr std::chrono::milliseconds kGiveUpWait{3000};

// The input worker of a run: moves what the pump's input holds into the child's input pipe until either
// ends, then ends the pump's input.
void feed_Child(CRingPump& pump, HANDLE input);
// An output worker of a run: moves what the child writes to the pipe into that output of the pump until
// either ends, then ends that output.
void drain_Child(HANDLE output, CRingPump& pump, std::size_t which);

// Waits up to `limit` for the child to end. A child that does not end in time is terminated, and that is
// logged with its command line.
void end_Child_Within(HANDLE process, std::chrono::milliseconds limit, std::u16string_view commandLine);
// The same on a thread of its own while `work` runs on the caller's thread: a child may need its output
// drained before it can end.
void end_Child_While(HANDLE process, std::chrono::milliseconds limit, std::u16string_view commandLine,
                     const std::function<void()>& work);

}  // namespace streams
