// Outside programs of the delivery steps (the help compiler, the disc burner), started from an argument
// vector and waited for, with what they print kept for the log.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace core {

struct ProgramRun {
    int status = -1;     // the exit status
    std::string output;  // standard output and error, at most 1 MB
};

// The program (arguments[0] is its name) run in the folder (empty: the current one); nothing when it could
// not start.
std::optional<ProgramRun> run_Program(const std::u16string& program,
                                      const std::vector<std::u16string>& arguments,
                                      const std::u16string& folder = {});

}  // namespace core
