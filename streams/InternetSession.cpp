#include "streams/InternetSession.h"

#include <mutex>

#include "platform/text/text.h"

namespace streams {

namespace {

void init_Curl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool is_Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string percent_Encode(std::string_view bytes) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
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

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

}  // namespace

unsigned short server_Port(int port, unsigned short defaultPort) {
    unsigned short low = static_cast<unsigned short>(port & 0xFFFF);
    return port <= 0 || low == 0 ? defaultPort : low;
}

CInternetConnection::CInternetConnection(CURLSH* root) : multi_(curl_multi_init()), easy_(curl_easy_init()) {
    if (!multi_ || !easy_) {
        if (easy_) curl_easy_cleanup(easy_);
        if (multi_) curl_multi_cleanup(multi_);
        throw E_FAIL;
    }
    curl_easy_setopt(easy_, CURLOPT_SHARE, root);
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    // One connection for one transfer at a time: the pool hands a connection to one stream only.
    curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, 1L);
}

CInternetConnection::~CInternetConnection() {
    curl_easy_cleanup(easy_);
    curl_multi_cleanup(multi_);
}

CInternetSession::CInternetSession(std::u16string server, unsigned short port, std::u16string user,
                                   std::u16string password)
    : server_(std::move(server)), port_(port), user_(std::move(user)), password_(std::move(password)) {
    init_Curl();
    root_ = curl_share_init();
    if (!root_) throw E_FAIL;
    curl_share_setopt(root_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
}

CInternetSession::~CInternetSession() {
    idle_.clear();
    curl_share_cleanup(root_);
}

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
    return std::make_unique<CInternetConnection>(root_);
}

void set_Url(CURL* handle, const char* scheme, const CInternetSession& session, std::u16string_view path) {
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url) throw E_OUTOFMEMORY;
    std::string host = text::to_Utf8(session.get_Server());
    // A literal IPv6 address takes its brackets in a URL.
    if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
    std::string encoded;
    if (!path.empty() && path.front() == u'/') {
        encoded = percent_Encode(text::to_Utf8(path.substr(1)));
        encoded.insert(0, std::string_view(scheme) == "ftp" ? "/%2F" : "/");
    } else {
        encoded = "/" + percent_Encode(text::to_Utf8(path));
    }
    std::string port = std::to_string(session.get_Port());
    if (host.empty() || curl_url_set(url.get(), CURLUPART_SCHEME, scheme, 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_HOST, host.c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PORT, port.c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PATH, encoded.c_str(), 0) != CURLUE_OK)
        throw E_FAIL;
    char* full = nullptr;
    if (curl_url_get(url.get(), CURLUPART_URL, &full, 0) != CURLUE_OK) throw E_FAIL;
    CURLcode set = curl_easy_setopt(handle, CURLOPT_URL, full);
    curl_free(full);
    if (set != CURLE_OK) throw E_FAIL;
}

}  // namespace streams
