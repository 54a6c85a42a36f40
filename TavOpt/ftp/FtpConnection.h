// One FTP server reached through the platform's transfers: a login, downloads, uploads and remote folders.
// The connection to the server stays open between the requests of one object. TLS is used when the server
// offers it. Remote paths are relative to the login folder, with "\" or "/" between their parts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace net {
class CTransfer;
}

namespace opt {

struct FtpServer {
    // The host name, with ":port" for another port than 21.
    std::u16string host;
    std::u16string user;
    std::u16string password;
};

class CFtpConnection {
public:
    // Called with the bytes moved so far; false stops the transfer.
    using Progress = std::function<bool(std::uint64_t done)>;

    explicit CFtpConnection(FtpServer server);
    ~CFtpConnection();
    CFtpConnection(const CFtpConnection&) = delete;
    CFtpConnection& operator=(const CFtpConnection&) = delete;

    // Logs in; true when the server took the login.
    bool connect();
    // Makes the remote folder and its missing parents; true when it exists afterwards.
    bool make_Folder(std::u16string_view remoteFolder);
    // The remote file to the local path, which is replaced only by a whole copy.
    bool get_File(std::u16string_view remotePath, const std::u16string& localPath);
    // The local file to the remote path.
    bool put_File(const std::u16string& localPath, std::u16string_view remotePath,
                  const Progress& progress = {});

    // Why the last request failed; empty when it did not.
    const std::string& get_ErrorText() const { return error_; }

    // The path in FTP form: separators as "/", doubled and outer ones dropped.
    static std::u16string ftp_Path(std::u16string_view path);

private:
    std::unique_ptr<net::CTransfer> make_Transfer() const;
    bool prepare(net::CTransfer& transfer, std::u16string_view remotePath, bool folder);
    bool finish(net::CTransfer& transfer);

    FtpServer server_;
    std::unique_ptr<net::CTransfer> transfer_;
    std::string error_;
};

}  // namespace opt
