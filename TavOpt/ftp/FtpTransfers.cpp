/*
 * Sends and fetches files over FTP, reporting to the caller's progress and asking the retry
 * question after failures. Single files go through move_File, which asks only after a failed
 * login. A list goes through ftp_PutTree, which repeats put_TreeOnce until it succeeds, is refused
 * or cancelled, or no retry is wanted; one try checks all paths, makes the remote folders and then
 * sends the files. Retries work on a local copy of the server settings, and each try opens a new
 * connection, because a connection takes its settings when it is built.
 */
#include "TavOpt/ftp/FtpTransfers.h"

#include <algorithm>
#include <cstdarg>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#include "TavCommon/connections/CProgressRange.h"
#include "TavOpt/ftp/FtpConnection.h"
#include "TavOpt/ftp/FtpRetry.h"
#include "platform/com/IProgressSrc.h"
#include "platform/resources/resources.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "platform/win/path.h"

namespace opt {

namespace {

// Files this large get a range of their own.
constexpr std::uint64_t kNestedRangeSize = 16385;
// Error texts are cut to this length.
constexpr std::size_t kErrorLength = 511;

// The arguments after the number must match the pattern stored under it, and strings go in as
// c_str() pointers, not as string objects. The pattern is copied into a string because a view need
// not end in a null character.
std::u16string own_Format(UINT id, ...) {
    static const HMODULE module = res::module_Of(reinterpret_cast<const void*>(&own_Format));
    const auto format = res::find_String(module, id);
    const std::u16string pattern(format ? *format : std::u16string_view());
    va_list args;
    va_start(args, id);
    std::u16string text = text::vformat(pattern.c_str(), args);
    va_end(args);
    return text;
}

void set_Message(IProgressSrc* progress, const std::u16string& text) {
    if (progress) progress->set_Message(text.c_str());
}

void set_Action(IProgressSrc* progress, const std::u16string& text) {
    if (progress) progress->set_Action(text.c_str());
}

// A lone "/" stays whole, since below_Base has a case for it; "/web/" becomes "/web".
std::u16string without_TrailingSeparator(std::u16string path) {
    while (path.size() > 1 && win::is_Separator(path.back()))
        path.pop_back();
    return path;
}

// The part of the full path after the base and its separator; nothing when the path is not below the base.
std::optional<std::u16string> below_Base(const std::u16string& full, const std::u16string& base) {
    // The root already ends in the separator, so the test below, which expects one after the base,
    // does not fit it: "/a.txt" gives "a.txt".
    if (base == u"/") return full.size() > 1 ? std::optional(full.substr(1)) : std::nullopt;
    // With the base "/web", "/web/img/a.png" gives "img/a.png". "/website/a.png" is turned away
    // because the character after the base is "s", and "/web/" because nothing follows the
    // separator. The length test comes first and keeps the index in range.
    if (full.size() <= base.size() + 1 || full.compare(0, base.size(), base) != 0 ||
        full[base.size()] != u'/')
        return std::nullopt;
    return full.substr(base.size() + 1);
}

std::u16string error_Text(const CFtpConnection& connection) {
    std::u16string text = text::from_Utf8(connection.get_ErrorText());
    if (text.size() > kErrorLength) text.resize(kErrorLength);
    return text;
}

void report_Error(IProgressSrc* progress, const std::u16string& error) {
    set_Message(progress, own_Format(4657, own_Format(4635).c_str(), error.c_str()));
}

// Makes each folder below the remote base, in sorted order, once.
bool make_Folders(CFtpConnection& connection, const std::set<std::u16string>& folders, IProgressSrc* progress,
                  std::u16string* error) {
    if (folders.empty()) return true;
    CProgressRange range(progress, static_cast<ULONG>(folders.size()), 4665);
    for (const std::u16string& folder : folders) {
        range.Step();
        set_Message(progress, own_Format(4657, own_Format(4664).c_str(), folder.c_str()));
        // A cancel leaves error untouched; the caller asks its own progress object to tell it from
        // a failure.
        if (range.IsCanceled()) return false;
        if (!connection.make_Folder(folder)) {
            *error = error_Text(connection);
            return false;
        }
    }
    return !range.IsCanceled();
}

// How one try of a tree went.
enum class TreeTry { sent, failed, refused, cancelled };

// Only "failed" leads to the retry question in ftp_PutTree; "refused" and "cancelled" end the work
// there. The error text is filled whenever the answer is "failed".
TreeTry put_TreeOnce(const std::u16string& remoteFolder, const std::u16string& base, const FtpServer& server,
                     const std::vector<std::u16string>& files, IProgressSrc* progress,
                     std::u16string* error) {
    CProgress cancel(progress);
    set_Message(progress, own_Format(4657, own_Format(4329).c_str(), server.host.c_str()));
    CFtpConnection connection(server);
    if (!connection.connect()) {
        *error = error_Text(connection);
        report_Error(progress, *error);
        return TreeTry::failed;
    }
    // The remote base is the login folder with the subfolder below it.
    const std::u16string remoteBase = CFtpConnection::ftp_Path(remoteFolder);
    // With the remote base "docs/site", "img/a.png" becomes "docs/site/img/a.png"; without a base
    // the name stays as it is, so no leading "/" appears.
    auto remote_Name = [&](const std::u16string& relative) {
        return remoteBase.empty() ? relative : remoteBase + u"/" + relative;
    };

    // Every file below the base, with its name relative to it.
    std::vector<std::pair<std::u16string, std::u16string>> items;
    std::set<std::u16string> folders;
    set_Action(progress, own_Format(4664));
    for (const std::u16string& file : files) {
        const std::u16string full = win::get_FullPath(file);
        const auto relative = below_Base(full, base);
        // One file outside the base refuses the whole list, before any folder is made or file
        // sent.
        if (!relative) {
            report_Error(progress, full);
            return TreeTry::refused;
        }
        const auto slash = relative->rfind(u'/');
        if (slash != std::u16string::npos) folders.insert(remote_Name(relative->substr(0, slash)));
        items.emplace_back(full, remote_Name(*relative));
    }
    // make_Folders answers false both for a cancel and for a failure. On a failure the general
    // text below replaces the server's, in the report and in the retry question.
    if (!make_Folders(connection, folders, progress, error)) {
        if (cancel.IsCanceled()) return TreeTry::cancelled;
        *error = u"Could not create the directories";
        report_Error(progress, *error);
        return TreeTry::failed;
    }

    CProgressRange range(progress, static_cast<ULONG>(items.size()), 4447);
    for (const auto& [full, remote] : items) {
        if (range.IsCanceled()) return TreeTry::cancelled;
        // Stepped before the size check, so that skipped empty files count too and the range can
        // reach its end.
        range.Step();
        std::error_code ignored;
        // On an error this overload does not throw but gives the largest value, so a file whose
        // size cannot be read is not taken for an empty one and goes on to put_File.
        const std::uint64_t size = std::filesystem::file_size(win::to_NativePath(full), ignored);
        if (size == 0) continue;
        set_Message(progress, own_Format(4656, remote.c_str()));
        bool sent = false;
        if (size >= kNestedRangeSize) {
            // Steps of 1024 bytes over the file's size, read and written.
            CProgressRange bytes(progress,
                                 static_cast<ULONG>(std::min<std::uint64_t>(size / 512 + 1, 1u << 30)), 4448);
            std::uint64_t reported = 0;
            sent = connection.put_File(full, remote, [&](std::uint64_t done) {
                while (reported + 512 <= done * 2) {
                    bytes.Step();
                    reported += 512;
                }
                // False makes put_File abort the transfer, so a cancel takes effect in the middle
                // of a large file.
                return !bytes.IsCanceled();
            });
        } else {
            sent = connection.put_File(full, remote);
        }
        if (!sent) {
            // A cancel also makes put_File fail; asking for it first keeps it from reaching the
            // retry question as an error.
            if (range.IsCanceled()) return TreeTry::cancelled;
            *error = error_Text(connection);
            report_Error(progress, *error);
            return TreeTry::failed;
        }
    }
    return range.IsCanceled() ? TreeTry::cancelled : TreeTry::sent;
}

// One file down or up: a login the server refuses asks the retry question; a refused transfer answers false.
bool move_File(const FtpServer& server, UINT message, const std::u16string& remoteName,
               IProgressSrc* progress, const std::function<bool(CFtpConnection&)>& transfer) {
    FtpServer current = server;
    for (;;) {
        CFtpConnection connection(current);
        if (!connection.connect()) {
            const std::u16string error = error_Text(connection);
            report_Error(progress, error);
            if (ftp_AskRetry(current, error)) continue;
            return false;
        }
        set_Message(progress, own_Format(message, remoteName.c_str()));
        if (transfer(connection)) return true;
        report_Error(progress, error_Text(connection));
        return false;
    }
}

}  // namespace

bool ftp_GetFile(const std::u16string& localPath, const std::u16string& remoteName, const FtpServer& server,
                 IProgressSrc* progress) {
    return move_File(server, 4538, remoteName, progress,
                     [&](CFtpConnection& connection) { return connection.get_File(remoteName, localPath); });
}

bool ftp_PutFile(const std::u16string& localPath, const std::u16string& remoteName, const FtpServer& server,
                 IProgressSrc* progress) {
    return move_File(server, 4539, remoteName, progress,
                     [&](CFtpConnection& connection) { return connection.put_File(localPath, remoteName); });
}

// Gives only yes or no: there is no progress and no retry question, and the error text is dropped.
bool ftp_TestLogin(const FtpServer& server) {
    CFtpConnection connection(server);
    return connection.connect();
}

bool ftp_PutTree(const std::u16string& remoteFolder, const std::u16string& localBase, const FtpServer& server,
                 const std::vector<std::u16string>& files, IProgressSrc* progress) {
    const std::u16string base = without_TrailingSeparator(
        win::get_FullPath(localBase.empty() ? win::get_CurrentFolder() : localBase));
    FtpServer current = server;
    for (;;) {
        // Checked on each round, because the retry question may have emptied a field.
        if (current.host.empty() || current.user.empty() || current.password.empty()) return false;
        std::u16string error;
        switch (put_TreeOnce(remoteFolder, base, current, files, progress, &error)) {
            case TreeTry::sent:
                return true;
            case TreeTry::refused:
            case TreeTry::cancelled:
                return false;
            case TreeTry::failed:
                // A failure the user does not try again stays a failure.
                if (!ftp_AskRetry(current, error)) return false;
                // Leaves only the switch; the loop then starts the whole list again, including
                // files already sent.
                break;
        }
    }
}

}  // namespace opt
