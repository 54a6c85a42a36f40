// One transfer over libcurl: requests on an easy handle that a multi handle of its own drives, step by step,
// so the caller decides when to wait. The multi handle's connection cache keeps the server connection open
// for the next request on the same transfer.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/rules.h"
#include "platform/win/export.h"

namespace net {

// How a request ended.
enum class Outcome {
    Running,            // not ended yet
    Done,               // complete
    BadUrl,             // the URL cannot be parsed
    UnsupportedScheme,  // the scheme of the URL or of a redirect is not allowed
    TooManyRedirects,
    CannotResolve,  // the host or proxy name is unknown
    CannotConnect,
    TimedOut,
    NotFound,      // a remote or local file that does not exist
    LoginDenied,   // the server refused the login
    AccessDenied,  // the server refused the file
    HttpError,     // an HTTP status of 400 or above, when that fails the request
    Aborted,       // the sink or the source stopped it
    BadArgument,
    OutOfMemory,
    Failed,  // anything else
};

// What the transfers of one session share: the cache of resolved names. Thread-safe.
class TAV_EXPORT CSharedDnsCache {
public:
    // Throws std::bad_alloc when libcurl cannot make the share.
    CSharedDnsCache();
    ~CSharedDnsCache();
    CSharedDnsCache(const CSharedDnsCache&) = delete;
    CSharedDnsCache& operator=(const CSharedDnsCache&) = delete;

private:
    friend class CTransfer;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class TAV_EXPORT CTransfer {
public:
    // What the sink did with received bytes. Paused bytes are not taken: they come again after resume().
    enum class Take { Accept, Pause, Abort };
    using Sink = std::function<Take(std::string_view bytes)>;
    // Fills the buffer with bytes to send and returns their count: 0 at the end, kAbort to stop.
    using Source = std::function<std::size_t(char* buffer, std::size_t size)>;
    static constexpr std::size_t kAbort = static_cast<std::size_t>(-1);

    // Throws std::bad_alloc when libcurl cannot make its handles.
    explicit CTransfer(std::shared_ptr<CSharedDnsCache> cache = nullptr);
    // Abandons an unfinished request.
    ~CTransfer();
    CTransfer(const CTransfer&) = delete;
    CTransfer& operator=(const CTransfer&) = delete;

    // The request; what is set stays for the next request on this transfer.
    void set_Url(const std::string& url);
    // The URL built part by part, so that no part can change another. The path is sent as given (already
    // percent-encoded). False when a part is not valid for its place.
    bool set_Url(const std::string& scheme, const std::string& host, unsigned short port,
                 const std::string& path);
    // Nothing is allowed until rules are set.
    void set_Rules(const Rules& rules);
    // The login for the server; it is never put into the URL.
    void set_Login(const std::string& user, const std::string& password);
    void set_UserAgent(const std::string& agent);
    // An HTTP status of 400 or above ends the request as HttpError, before any content reaches the sink.
    void set_FailOnHttpError(bool fail);
    // FTP asks for the file by its whole path instead of walking the folders.
    void set_FtpWholePath();
    // FTP makes the missing folders of the path (MKD) before it reaches the file or folder.
    void set_FtpCreateFolders(bool on);
    // FTP switches to TLS when the server offers it and goes on in the clear when it does not.
    void set_FtpTlsIfOffered();
    // The request reaches its path and moves no content (an FTP login, the folders of a path); a source set
    // before is dropped.
    void set_NoBody(bool on);
    // Seconds to connect, and seconds without a byte before the request fails as TimedOut; 0: no limit.
    void set_Limits(long connectSeconds, long stallSeconds);
    void set_Sink(Sink sink);
    // Sends `length` bytes from the source with the request (an HTTP PUT, an FTP upload).
    void set_Source(Source source, std::int64_t length);

    // Starts the request. False (and the request ended as Failed) when it cannot start.
    bool start();
    // Drives the request one step: sends and receives what the network allows. When the step brought
    // nothing, waits up to `wait` for the network. True while the request runs.
    bool pump(std::chrono::milliseconds wait = std::chrono::seconds(1));
    // Pumps until the request ends.
    Outcome run();
    // Stops receiving until resume(), which may hand held bytes to the sink before it returns.
    void pause();
    void resume();
    bool is_Paused() const;
    // Ends the request (an unfinished one is abandoned); the transfer takes the next one.
    void stop();

    bool is_Done() const;
    Outcome get_Outcome() const;
    // The last HTTP or FTP response code; 0 before one came.
    long get_ResponseCode() const;
    // Bytes the sink took.
    std::uint64_t get_Received() const;
    // The announced size of the content; -1 while unknown.
    std::int64_t get_ContentLength() const;
    // The URL after redirects.
    std::string get_EffectiveUrl() const;
    // Why the request failed, for a log or a message; empty when it did not.
    std::string get_ErrorText() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace net
