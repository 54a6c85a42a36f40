/*
 * Runs FTP requests for one server and answers failures with false and a text in error_. A request
 * passes through prepare, which clears the old error and sets the URL, then sets its own options,
 * and ends in finish, which runs the transfer and turns its outcome into a bool. connect,
 * make_Folder and put_File share transfer_, so an option set by one stays until another changes
 * it; get_File builds a separate transfer.
 */
#include "TavOpt/ftp/FtpConnection.h"

#include <cstdio>
#include <memory>

#include "platform/net/ftpurl.h"
#include "platform/net/transfer.h"
#include "platform/text/text.h"
#include "platform/win/path.h"
#include "platform/win/safefile.h"

namespace opt {

namespace {

constexpr long kConnectSeconds = 30;
constexpr long kStallSeconds = 60;

// unique_ptr calls this only for a non-null pointer, so a failed fopen needs no closing.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool is_Separator(char16_t c) {
    return c == u'/' || c == u'\\';
}

}  // namespace

// server_ is declared before transfer_ in the class and so is filled first; make_Transfer reads
// the login from it.
CFtpConnection::CFtpConnection(FtpServer server) : server_(std::move(server)), transfer_(make_Transfer()) {}

// Defined here because the header only forward-declares net::CTransfer, and unique_ptr needs the
// complete type to delete it.
CFtpConnection::~CFtpConnection() = default;

std::unique_ptr<net::CTransfer> CFtpConnection::make_Transfer() const {
    auto transfer = std::make_unique<net::CTransfer>();
    transfer->set_Rules({net::kFtp, 0, 0});
    transfer->set_Login(text::to_Utf8(server_.user), text::to_Utf8(server_.password));
    transfer->set_FtpTlsIfOffered();
    transfer->set_Limits(kConnectSeconds, kStallSeconds);
    return transfer;
}

// Each round skips a run of separators and copies the part after it, putting "/" only between
// parts: "/html//img/" gives "html/img". A path of nothing but separators gives an empty string.
std::u16string CFtpConnection::ftp_Path(std::u16string_view path) {
    std::u16string out;
    std::size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && is_Separator(path[i]))
            ++i;
        const std::size_t start = i;
        while (i < path.size() && !is_Separator(path[i]))
            ++i;
        if (i == start) break;
        if (!out.empty()) out += u'/';
        out.append(path.substr(start, i - start));
    }
    return out;
}

bool CFtpConnection::prepare(net::CTransfer& transfer, std::u16string_view remotePath, bool folder) {
    error_.clear();
    if (!net::set_FtpUrl(transfer, server_.host, remotePath, folder)) {
        error_ = "The server name is not valid.";
        return false;
    }
    return true;
}

bool CFtpConnection::finish(net::CTransfer& transfer) {
    // A transfer that does not start is not run; the outcome it already holds is taken instead.
    const net::Outcome outcome = transfer.start() ? transfer.run() : transfer.get_Outcome();
    if (outcome == net::Outcome::Done) return true;
    error_ = transfer.get_ErrorText();
    if (error_.empty()) error_ = "The transfer failed.";
    return false;
}

bool CFtpConnection::connect() {
    if (!prepare(*transfer_, u"", true)) return false;
    // An earlier make_Folder may have left folder creation switched on in the shared transfer.
    transfer_->set_FtpCreateFolders(false);
    transfer_->set_NoBody(true);
    return finish(*transfer_);
}

bool CFtpConnection::make_Folder(std::u16string_view remoteFolder) {
    // An empty result means the login folder itself, which needs no request.
    if (ftp_Path(remoteFolder).empty()) return true;
    if (!prepare(*transfer_, remoteFolder, true)) return false;
    transfer_->set_FtpCreateFolders(true);
    transfer_->set_NoBody(true);
    return finish(*transfer_);
}

bool CFtpConnection::get_File(std::u16string_view remotePath, const std::u16string& localPath) {
    // A download runs on a transfer of its own: one that sent a file would send again.
    auto download = make_Transfer();
    if (!prepare(*download, remotePath, false)) return false;
    win::CSafeFileWrite target(localPath);
    File file(target.temp_Path().empty() ? nullptr
                                         : std::fopen(win::to_NativePath(target.temp_Path()).c_str(), "wb"));
    if (!file) {
        error_ = "The local file cannot be written.";
        return false;
    }
    bool written = true;
    download->set_Sink([&](std::string_view bytes) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
            written = false;
            return net::CTransfer::Take::Abort;
        }
        return net::CTransfer::Take::Accept;
    });
    const bool done = finish(*download);
    // Closed by hand before the commit: fclose writes out the last buffered bytes, and a failure
    // there, such as a full disk, must stop the commit.
    if (std::fclose(file.release()) != 0) written = false;
    if (done && !written) error_ = "The local file cannot be written.";
    return done && written && target.commit();
}

bool CFtpConnection::put_File(const std::u16string& localPath, std::u16string_view remotePath,
                              const Progress& progress) {
    if (!prepare(*transfer_, remotePath, false)) return false;
    File file(std::fopen(win::to_NativePath(localPath).c_str(), "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
        error_ = "The local file cannot be read.";
        return false;
    }
    const long size = std::ftell(file.get());
    std::rewind(file.get());
    if (size < 0) {
        error_ = "The local file cannot be read.";
        return false;
    }
    std::uint64_t sent = 0;
    bool readFailed = false;
    transfer_->set_FtpCreateFolders(false);
    transfer_->set_Source(
        [&](char* buffer, std::size_t count) -> std::size_t {
            const std::size_t got = std::fread(buffer, 1, count, file.get());
            // A count of 0 means the end of the file or an error, and only ferror tells them
            // apart. After a short read with an error, the bytes already read still go out and a
            // later call gets here.
            if (got == 0 && std::ferror(file.get())) {
                readFailed = true;
                return net::CTransfer::kAbort;
            }
            sent += got;
            if (progress && !progress(sent)) return net::CTransfer::kAbort;
            return got;
        },
        size);
    const bool done = finish(*transfer_);
    // The abort leaves only the transfer's own text, so the real cause replaces it.
    if (!done && readFailed) error_ = "The local file cannot be read.";
    return done && !readFailed;
}

}  // namespace opt
