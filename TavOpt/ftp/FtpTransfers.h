// The FTP transfers of the HTML export: one file down or up, a list of files up below a base folder with the
// remote folders made first, and a login test. Every operation makes its own connection and reports to the
// caller's progress. A login the server refuses, and a failed tree, ask the retry question (FtpRetry.h),
// whose changed settings the next try uses.
#pragma once

#include <string>
#include <vector>

struct IProgressSrc;

namespace opt {

struct FtpServer;

bool ftp_GetFile(const std::u16string& localPath, const std::u16string& remoteName, const FtpServer& server,
                 IProgressSrc* progress);
bool ftp_PutFile(const std::u16string& localPath, const std::u16string& remoteName, const FtpServer& server,
                 IProgressSrc* progress);
// The files (full paths, each below the local base, which defaults to the current folder) to the same
// relative names below the remote subfolder of the login folder. Empty files are skipped. False when host,
// user or password is missing, a file lies outside the base, a folder or a file failed, or the progress was
// cancelled, unless a retry with changed settings sent them all.
bool ftp_PutTree(const std::u16string& remoteFolder, const std::u16string& localBase, const FtpServer& server,
                 const std::vector<std::u16string>& files, IProgressSrc* progress);
bool ftp_TestLogin(const FtpServer& server);

}  // namespace opt
