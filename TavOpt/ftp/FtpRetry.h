// The question after a failed FTP transfer: try again, perhaps with other server settings. The question is
// replaceable, so that callers without a window (and tests) can answer it themselves.
#pragma once

#include <functional>
#include <string>

namespace opt {

struct FtpServer;

// Answers true to try again; may change the server's host, user and password first.
using RetryQuestion = std::function<bool(FtpServer& server, const std::u16string& error)>;

// Puts the question in place of the current one and answers the one it replaced; an empty question puts
// back the shown one (a Yes/No/Cancel box, then on Yes the FTP settings dialog).
RetryQuestion replace_RetryQuestion(RetryQuestion question);

// Asks the current question with the error text.
bool ftp_AskRetry(FtpServer& server, const std::u16string& error);

// The shown question, over the program's main window; false without a running window toolkit or off its
// thread.
bool ask_RetryShown(FtpServer& server, const std::u16string& error);

}  // namespace opt
