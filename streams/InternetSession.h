// The internet session of the FTP and HTTP storages: the server and the login, and the connections that wait
// for their next transfer. A connection is a transfer whose connection cache keeps the server connection open
// between requests.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/net/transfer.h"

namespace streams {

class CInternetSession;

// The port a storage connects to: the low 16 bits of the given one, or the default when the port is 0 or
// below or its low 16 bits are 0.
unsigned short server_Port(int port, unsigned short defaultPort);

// One connection to the server. While a stream uses it, it holds its session.
class CInternetConnection {
public:
    // Throws std::bad_alloc when the transfer cannot be made.
    explicit CInternetConnection(std::shared_ptr<net::CSharedDnsCache> names);
    CInternetConnection(const CInternetConnection&) = delete;
    CInternetConnection& operator=(const CInternetConnection&) = delete;

    net::CTransfer& get_Transfer() { return *transfer_; }

    std::shared_ptr<CInternetSession> session;

private:
    std::unique_ptr<net::CTransfer> transfer_;
};

class CInternetSession {
public:
    // Throws std::bad_alloc when the shared name cache cannot be made.
    CInternetSession(std::u16string server, unsigned short port, std::u16string user,
                     std::u16string password);
    ~CInternetSession();
    CInternetSession(const CInternetSession&) = delete;
    CInternetSession& operator=(const CInternetSession&) = delete;

    // The connection returned last, or null when none waits.
    std::unique_ptr<CInternetConnection> take_IdleConnection();
    void put_IdleConnection(std::unique_ptr<CInternetConnection> connection);
    // A new connection sharing the session's name cache (not yet connected: it connects with the first
    // request).
    std::unique_ptr<CInternetConnection> new_Connection() const;

    const std::u16string& get_Server() const { return server_; }
    unsigned short get_Port() const { return port_; }
    const std::u16string& get_User() const { return user_; }
    const std::u16string& get_Password() const { return password_; }

private:
    std::shared_ptr<net::CSharedDnsCache> names_;
    std::u16string server_;
    unsigned short port_;
    std::u16string user_;
    std::u16string password_;
    std::mutex idleLock_;
    std::vector<std::unique_ptr<CInternetConnection>> idle_;
};

// The URL of a path on the session's server, built part by part so that neither the server text nor the
// path can change the scheme, the host or the port. The path's bytes outside the unreserved set and "/" are
// percent-encoded; a path that starts with "/" is absolute ("/%2F" for FTP, where a plain path is relative
// to the login folder). Throws E_FAIL for a server text that is no host name.
void set_Url(net::CTransfer& transfer, const char* scheme, const CInternetSession& session,
             std::u16string_view path);

}  // namespace streams
