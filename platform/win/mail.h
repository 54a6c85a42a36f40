// A new mail in the desktop's mail program (xdg-email), filled with a subject, a body and attached files.
#pragma once

#include <string>
#include <vector>

#include "platform/com/hresult.h"

namespace win {

// Starts xdg-email from an argument vector (never a shell, so no text can change what runs) and waits for it
// to hand the draft to the mail program. S_OK when it succeeded; HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)
// when there is no xdg-email on PATH; E_FAIL when it failed or did not finish within the wait.
HRESULT open_MailDraft(const std::u16string& subject, const std::u16string& body,
                       const std::vector<std::u16string>& files);

}  // namespace win
