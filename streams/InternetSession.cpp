/*
 * Builds request URLs for one server and keeps its connections for reuse. Connections move by
 * unique_ptr: take_IdleConnection passes ownership out and leaves null when the list is empty,
 * new_Connection makes a further one, and put_IdleConnection takes one back. The lock guards only
 * the idle list; the server and the login are not changed after construction.
 */
#include "streams/InternetSession.h"

#include <mutex>
#include <new>

#include "platform/text/text.h"

namespace streams {

namespace {

bool is_Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Works on bytes, so one character can give several triples: U+00E9 is C3 A9 in UTF-8 and becomes
// %C3%A9. A percent sign is encoded too, so text that is already encoded is encoded again.
std::string percent_Encode(std::string_view bytes) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    // The unsigned type keeps c >> 4 within 0 to 15 for bytes from 0x80 up; a signed char would
    // give a negative index.
    for (unsigned char c : bytes) {
        if (is_Unreserved(c) || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

unsigned short server_Port(int port, unsigned short defaultPort) {
    // 65616 gives port 80, while 65536 has low bits of 0 and gives the default.
    unsigned short low = static_cast<unsigned short>(port & 0xFFFF);
    return port <= 0 || low == 0 ? defaultPort : low;
}

CInternetConnection::CInternetConnection(std::shared_ptr<net::CSharedDnsCache> names)
    : transfer_(std::make_unique<net::CTransfer>(std::move(names))) {}

CInternetSession::CInternetSession(std::u16string server, unsigned short port, std::u16string user,
                                   std::u16string password)
    : names_(std::make_shared<net::CSharedDnsCache>()),
      server_(std::move(server)),
      port_(port),
      user_(std::move(user)),
      password_(std::move(password)) {}

CInternetSession::~CInternetSession() = default;

std::unique_ptr<CInternetConnection> CInternetSession::take_IdleConnection() {
    std::lock_guard<std::mutex> lock(idleLock_);
    if (idle_.empty()) return nullptr;
    std::unique_ptr<CInternetConnection> connection = std::move(idle_.back());
    idle_.pop_back();
    return connection;
}

void CInternetSession::put_IdleConnection(std::unique_ptr<CInternetConnection> connection) {
    std::lock_guard<std::mutex> lock(idleLock_);
    idle_.push_back(std::move(connection));
}

std::unique_ptr<CInternetConnection> CInternetSession::new_Connection() const {
    return std::make_unique<CInternetConnection>(names_);
}

void set_Url(net::CTransfer& transfer, const char* scheme, const CInternetSession& session,
             std::u16string_view path) {
    std::string host = text::to_Utf8(session.get_Server());
    // A literal IPv6 address takes its brackets in a URL.
    if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
    std::string encoded;
    // The leading slash is cut off before encoding, because percent_Encode would leave it bare.
    // For FTP, "/a b" becomes "/%2Fa%20b".
    if (!path.empty() && path.front() == u'/') {
        encoded = percent_Encode(text::to_Utf8(path.substr(1)));
        encoded.insert(0, std::string_view(scheme) == "ftp" ? "/%2F" : "/");
    } else {
        encoded = "/" + percent_Encode(text::to_Utf8(path));
    }
    if (!transfer.set_Url(scheme, host, session.get_Port(), encoded)) throw E_FAIL;
}

}  // namespace streams
