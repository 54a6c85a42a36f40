// The outside programs of the release steps (setup compiler, help compiler, update batch): started from an
// argument vector, never through a shell, and waited for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace release {

// Runs the program (a full path) with the arguments after its name, in the folder (empty: the current one),
// and waits for it to end. Its exit code; nothing when it is missing or cannot be started.
std::optional<std::uint32_t> run_Program(const std::u16string& program,
                                         const std::vector<std::u16string>& arguments,
                                         const std::u16string& folder = {});

// The full path of a name, made with the platform's path rules; empty when it cannot be made.
std::u16string full_Path(const std::u16string& name);

}  // namespace release
