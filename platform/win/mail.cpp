/*
 * Composes an xdg-email command line, starts it and turns its exit code into an HRESULT. The call
 * blocks the calling thread until the program ends or the wait runs out.
 */
#include "platform/win/mail.h"

#include "platform/win/error.h"
#include "platform/win/ownedhandle.h"
#include "platform/win/process.h"
#include "platform/win/sync.h"

namespace win {

namespace {
// xdg-email only starts the mail program; one that takes longer than this is stuck.
constexpr DWORD kWaitMilliseconds = 60000;
}  // namespace

HRESULT open_MailDraft(const std::u16string& subject, const std::u16string& body,
                       const std::vector<std::u16string>& files) {
    ProcessStart start;
    start.program = find_Program(u"xdg-email");
    if (start.program.empty()) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    // The first argument is the program's own name, as argv[0]; each file later adds its own
    // "--attach" pair.
    start.arguments = {u"xdg-email", u"--utf8", u"--subject", subject, u"--body", body};
    for (const std::u16string& file : files) {
        start.arguments.push_back(u"--attach");
        start.arguments.push_back(file);
    }
    PROCESS_INFORMATION process{};
    if (!start_Process(start, &process)) return HRESULT_FROM_WIN32(GetLastError());
    const COwnedHandle child(process.hProcess), thread(process.hThread);
    DWORD exitCode = 1;
    const bool finished = WaitForSingleObject(child.get(), kWaitMilliseconds) == WAIT_OBJECT_0 &&
                          GetExitCodeProcess(child.get(), &exitCode);
    // A timeout gives E_FAIL too, but the child is not killed and may still open the draft.
    return finished && exitCode == 0 ? S_OK : E_FAIL;
}

}  // namespace win
