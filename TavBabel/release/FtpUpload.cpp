/*
 * Uploads one local file over FTP, feeding it to the transfer object through a callback that also
 * prints the progress. The file is measured first, because both the transfer and the percentage
 * need its size. Login, limits and address are set before the transfer starts. Every failure
 * passes through one lambda that logs it, reports it and returns false.
 */
#include "TavBabel/release/FtpUpload.h"
#include "TavBabel/release/ReleaseLog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/log/log.h"
#include "platform/net/ftpurl.h"
#include "platform/net/transfer.h"
#include "platform/text/text.h"
#include "platform/win/path.h"

namespace release {

namespace {

constexpr std::size_t kBlockSize = 256;
constexpr long kConnectSeconds = 30;
constexpr long kStallSeconds = 60;

// unique_ptr calls this only for a file that was opened, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::string progress_Line(std::int64_t elapsedMs, std::int64_t sent, std::int64_t total) {
    // Multiplies before dividing to keep whole-number precision: 2000 ms for 256000 of 1024000
    // bytes gives 2000 * 768000 / 256000000 = 6 seconds, at 25 percent. The tests avoid division
    // by zero; an empty file counts as 100 percent.
    const std::int64_t left = sent > 0 ? elapsedMs * (total - sent) / (sent * 1000) : 0;
    const std::int64_t percent = total > 0 ? sent * 100 / total : 100;
    char line[128];
    // The carriage return lets the next line overwrite this one, and the tabs move past the end of
    // the text.
    std::snprintf(line, sizeof line, "left: % 3lld sec (%lld bytes) (% 3lld%%)\t\t\t\r",
                  static_cast<long long>(left), static_cast<long long>(sent),
                  static_cast<long long>(percent));
    return line;
}

bool upload_File(const UploadAccount& account, std::u16string_view remotePath,
                 const std::u16string& localPath, const FailureReport& report) {
    const std::string what = "The upload of " + text::to_Utf8(localPath) + " to " +
                             text::to_Utf8(remotePath) + " on " + text::to_Utf8(account.server) + " failed: ";
    const auto fail = [&](const std::string& reason) {
        TAV_LOG_ERROR(logger, what << reason);
        if (report) report(what + reason);
        return false;
    };

    File file(std::fopen(win::to_NativePath(localPath).c_str(), "rb"));
    // Stays -1 when the open, the seek or ftell fails, so one test covers all three.
    long size = -1;
    if (file && std::fseek(file.get(), 0, SEEK_END) == 0) size = std::ftell(file.get());
    if (size < 0) return fail("the local file cannot be read.");
    std::rewind(file.get());

    net::CTransfer transfer;
    transfer.set_Rules({net::kFtp, 0, 0});
    transfer.set_Login(text::to_Utf8(account.account), text::to_Utf8(account.password));
    transfer.set_FtpTlsIfOffered();
    transfer.set_Limits(kConnectSeconds, kStallSeconds);
    if (!net::set_FtpUrl(transfer, account.server, remotePath)) return fail("the server name is not valid.");

    const auto start = std::chrono::steady_clock::now();
    std::int64_t sent = 0;
    bool readFailed = false;
    // The callback uses this function's locals by reference, so it may only run while upload_File
    // does. It returns 0 at the end of the file and kAbort on a read error.
    transfer.set_Source(
        [&](char* buffer, std::size_t count) -> std::size_t {
            const std::size_t got = std::fread(buffer, 1, std::min(count, kBlockSize), file.get());
            if (got == 0 && std::ferror(file.get())) {
                readFailed = true;
                return net::CTransfer::kAbort;
            }
            if (got == 0) return 0;
            sent += static_cast<std::int64_t>(got);
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            std::fputs(progress_Line(elapsed.count(), sent, size).c_str(), stdout);
            std::fflush(stdout);
            return got;
        },
        size);
    // A transfer that does not start is not run; its outcome is read directly.
    const net::Outcome outcome = transfer.start() ? transfer.run() : transfer.get_Outcome();
    if (sent > 0) std::fputs("\n", stdout);
    // Tested before the outcome, so that an abort from the callback is reported as the local read
    // error that caused it.
    if (readFailed) return fail("the local file cannot be read.");
    if (outcome != net::Outcome::Done) {
        if (outcome == net::Outcome::LoginDenied) return fail("the server refused the login.");
        const std::string reason = transfer.get_ErrorText();
        return fail(reason.empty() ? "the transfer failed." : reason);
    }
    return true;
}

}  // namespace release
