/*
 * Starts a program, blocks until it ends and hands back its exit code, and also makes full paths
 * from names.
 */
#include "TavBabel/release/OutsideProgram.h"

#include "platform/win/ownedhandle.h"
#include "platform/win/path.h"
#include "platform/win/process.h"

namespace release {

std::u16string full_Path(const std::u16string& name) {
    char16_t buffer[MAX_PATH] = {};
    const DWORD length = GetFullPathNameW(name.c_str(), MAX_PATH, buffer, nullptr);
    // On success the length leaves out the terminator; for a buffer that is too small it is the
    // size needed. A value of MAX_PATH or more therefore means that the path did not fit.
    return length == 0 || length >= MAX_PATH ? std::u16string() : std::u16string(buffer, length);
}

std::optional<std::uint32_t> run_Program(const std::u16string& program,
                                         const std::vector<std::u16string>& arguments,
                                         const std::u16string& folder) {
    if (program.empty() || !PathFileExistsW(program.c_str())) return std::nullopt;
    win::ProcessStart start;
    start.program = program;
    // The first argument is the program itself, as a started program expects.
    start.arguments.push_back(program);
    start.arguments.insert(start.arguments.end(), arguments.begin(), arguments.end());
    start.folder = folder;
    PROCESS_INFORMATION process{};
    if (!win::start_Process(start, &process)) return std::nullopt;
    const win::COwnedHandle child(process.hProcess);
    const win::COwnedHandle thread(process.hThread);
    // There is no time limit. Without the wait, the exit code could be read while the program
    // still runs.
    WaitForSingleObject(child.get(), INFINITE);
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(child.get(), &exitCode)) return std::nullopt;
    return exitCode;
}

}  // namespace release
