// Resources to files, opening documents, starting programs and the process priority.
#include <string>
#include <vector>

#include "general/General.h"
#include "platform/resources/resources.h"
#include "platform/text/text.h"
#include "platform/ui/priority.h"
#include "platform/win/file.h"
#include "platform/win/process.h"
#include "platform/win/shell.h"
#include "platform/win/sync.h"

namespace general {

bool CGeneral::save_Resource(HMODULE module, LPCWSTR target, UINT id, LPCWSTR type) {
    if (!target) return false;
    // A resource number has 16 bits, so higher bits are dropped: 0x10065 gives 0x65, or 101.
    LPCWSTR name = MAKEINTRESOURCEW(id & 0xFFFF);
    HRSRC found = FindResourceW(module, name, type);
    if (!found) {
        module = nullptr;  // the main program
        // module itself was changed, not just the search, because the size and load calls below
        // must get the module in which the resource was found.
        found = FindResourceW(module, name, type);
    }
    if (!found) return false;
    DWORD size = SizeofResource(module, found);
    HGLOBAL loaded = size ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    // An empty resource ends here as well, as nothing was loaded for it. These checks come before
    // CreateFileW because CREATE_ALWAYS empties an existing target.
    if (!bytes) return false;
    HANDLE file =
        CreateFileW(target, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes, size, &written, nullptr) && written == size;
    // The file is closed whether or not the write succeeded, and a failing close makes the whole
    // call fail.
    return CloseHandle(file) && ok;
}

bool CGeneral::shell_Open(LPCWSTR target) {
    if (!target) return false;
    HINSTANCE result = ShellExecuteW(nullptr, u"open", target, nullptr, nullptr, SW_SHOWNORMAL);
    // Results up to 32 are the shell's error codes.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

// Returns the exit code when waiting and 0 when not. A null program also gives 0, and a program
// that cannot be started gives -1.
int CGeneral::run_Process(LPCWSTR program, LPCWSTR arguments, bool wait) {
    if (!program) return 0;
    win::ProcessStart start;
    start.program = program;
    start.arguments.emplace_back(program);
    if (arguments && *arguments) {
        // The arguments are split by the command-line rules; the empty first argument stands for the program.
        std::vector<std::u16string> split = win::split_CommandLine(u"\"\" " + std::u16string(arguments));
        // The placeholder is skipped and the rest appended: the text a "b c" splits into an empty
        // entry, a and b c, and the last two are added.
        start.arguments.insert(start.arguments.end(), split.begin() + (split.empty() ? 0 : 1), split.end());
    }
    PROCESS_INFORMATION process{};
    if (!win::start_Process(start, &process)) return -1;
    // Closing a handle does not end the process. The thread handle is not needed, while the
    // process handle must stay open for the wait and the exit code.
    CloseHandle(process.hThread);
    DWORD code = 0;
    if (wait) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &code);
    }
    CloseHandle(process.hProcess);
    return wait ? static_cast<int>(code) : 0;
}

BOOL CGeneral::set_Priority(bool normal) {
    return ui::set_PriorityLevel(normal ? 1 : 0);
}

bool CGeneral::show_SystemInfo() {
    shell_Open(u"msinfo32.exe");
    return true;
}

}  // namespace general
