/*
 * Runs one request at a time through libcurl, which is loaded at run time, and turns its results
 * into Outcome values. Setters store options on an easy handle, start() puts that handle into a
 * private multi handle, and pump() takes one step, in which libcurl passes bytes through
 * Impl::take and on_Send and collect_Messages records the end; run() repeats this. Rules must be
 * set before start(), which refuses when no scheme is allowed. Handles and settings outlive a
 * request, so the same object can start another. A CSharedDnsCache lets several transfers share
 * resolved names.
 */
#include "platform/net/transfer.h"

#include <curl/curl.h>

#include <sys/select.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/win/systemlibrary.h"

namespace net {

namespace {

// libcurl is opened with the first transfer: linked, it mapped its whole stack (TLS, LDAP, Kerberos, SSH)
// into every process that reads a family file. The members lack the "curl_" of the functions, which
// libcurl's headers also define as checking macros.
struct CurlFunctions {
    // decltype only reads the declaration, so naming the functions here does not make the program
    // link to libcurl.
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_pause) easy_pause = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_free) free = nullptr;
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_fdset) multi_fdset = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_setopt) multi_setopt = nullptr;
    decltype(&::curl_multi_strerror) multi_strerror = nullptr;
    decltype(&::curl_share_cleanup) share_cleanup = nullptr;
    decltype(&::curl_share_init) share_init = nullptr;
    decltype(&::curl_share_setopt) share_setopt = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
};

// Null when libcurl or one of its functions is missing.
const CurlFunctions* curl_Functions() {
    // The lambda runs once, under the lock C++ puts around static initialisation; its result, null
    // included, holds for the rest of the process. Library and table are static as well, since the
    // pointers must stay valid after it returns.
    static const CurlFunctions* functions = [] {
        static win::CSystemLibrary library("libcurl.so.4");
        static CurlFunctions table;
        bool complete = true;
        // Derives the function's type from the slot, so a pointer cannot be stored under a wrong
        // signature. One missing name makes the whole table unusable, and callers need not test
        // single members.
        auto bind = [&](auto& slot, const char* name) {
            slot = library.function<std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>>(name);
            complete = complete && slot;
        };
        bind(table.easy_cleanup, "curl_easy_cleanup");
        bind(table.easy_getinfo, "curl_easy_getinfo");
        bind(table.easy_init, "curl_easy_init");
        bind(table.easy_pause, "curl_easy_pause");
        bind(table.easy_setopt, "curl_easy_setopt");
        bind(table.easy_strerror, "curl_easy_strerror");
        bind(table.free, "curl_free");
        bind(table.global_init, "curl_global_init");
        bind(table.multi_add_handle, "curl_multi_add_handle");
        bind(table.multi_cleanup, "curl_multi_cleanup");
        bind(table.multi_fdset, "curl_multi_fdset");
        bind(table.multi_info_read, "curl_multi_info_read");
        bind(table.multi_init, "curl_multi_init");
        bind(table.multi_perform, "curl_multi_perform");
        bind(table.multi_poll, "curl_multi_poll");
        bind(table.multi_remove_handle, "curl_multi_remove_handle");
        bind(table.multi_setopt, "curl_multi_setopt");
        bind(table.multi_strerror, "curl_multi_strerror");
        bind(table.share_cleanup, "curl_share_cleanup");
        bind(table.share_init, "curl_share_init");
        bind(table.share_setopt, "curl_share_setopt");
        bind(table.url, "curl_url");
        bind(table.url_cleanup, "curl_url_cleanup");
        bind(table.url_get, "curl_url_get");
        bind(table.url_set, "curl_url_set");
        return complete ? &table : nullptr;
    }();
    return functions;
}

// Only called once init_Curl succeeded, which it does only with the library.
const CurlFunctions& curl() {
    return *curl_Functions();
}

}  // namespace

// The handles' deleters are members of the classes' Impl, which have external linkage: they stay out of the
// unnamed namespace.
namespace detail {

// unique_ptr does not call a deleter for a null pointer, so curl() is not reached from here when
// the library failed to load and no handle was made.
struct EasyDeleter {
    void operator()(CURL* easy) const { curl().easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl().multi_cleanup(multi); }
};
struct ShareDeleter {
    void operator()(CURLSH* share) const { curl().share_cleanup(share); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl().url_cleanup(url); }
};
// Text that libcurl allocated has to go back through its own free function.
struct TextDeleter {
    void operator()(char* text) const { curl().free(text); }
};

}  // namespace detail

using detail::EasyDeleter;
using detail::MultiDeleter;
using detail::ShareDeleter;
using detail::TextDeleter;
using detail::UrlDeleter;

namespace {

// libcurl's global state, made once per process before the first handle.
void init_Curl() {
    static std::once_flag once;
    // When the function throws, call_once leaves the flag unset and the next caller tries again. A
    // library that could not be loaded is reported as std::bad_alloc, like a failed
    // initialisation.
    std::call_once(once, [] {
        if (!curl_Functions() || curl().global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::bad_alloc();
    });
}

// Builds the comma-separated list libcurl expects, in the order of the table: kHttp | kFtp, which
// is 5, gives "http,ftp". An empty set gives an empty text, so set_Rules does not ask for one.
std::string scheme_List(unsigned schemes) {
    static constexpr std::pair<Scheme, const char*> kNames[] = {
        {kHttp, "http"}, {kHttps, "https"}, {kFtp, "ftp"}, {kFtps, "ftps"}, {kFile, "file"}};
    std::string list;
    for (auto [bit, name] : kNames) {
        if (!(schemes & bit)) continue;
        if (!list.empty()) list += ',';
        list += name;
    }
    return list;
}

// Folds libcurl's codes into the outcomes callers tell apart; a code not listed becomes Failed,
// with the detail left to get_ErrorText().
Outcome outcome_Of(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return Outcome::Done;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return Outcome::UnsupportedScheme;
        case CURLE_URL_MALFORMAT:
            return Outcome::BadUrl;
        case CURLE_TOO_MANY_REDIRECTS:
            return Outcome::TooManyRedirects;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return Outcome::CannotResolve;
        case CURLE_COULDNT_CONNECT:
            return Outcome::CannotConnect;
        case CURLE_OPERATION_TIMEDOUT:
            return Outcome::TimedOut;
        case CURLE_FILE_COULDNT_READ_FILE:
        // The code before this one comes from file URLs, this one from servers such as FTP;
        // callers see one outcome for both.
        case CURLE_REMOTE_FILE_NOT_FOUND:
            return Outcome::NotFound;
        case CURLE_LOGIN_DENIED:
            return Outcome::LoginDenied;
        case CURLE_REMOTE_ACCESS_DENIED:
            return Outcome::AccessDenied;
        case CURLE_HTTP_RETURNED_ERROR:
            return Outcome::HttpError;
        // Follows from on_Send returning CURL_READFUNC_ABORT. A sink that aborts ends in a write
        // error instead, which collect_Messages handles through the aborted flag.
        case CURLE_ABORTED_BY_CALLBACK:
            return Outcome::Aborted;
        case CURLE_BAD_FUNCTION_ARGUMENT:
            return Outcome::BadArgument;
        case CURLE_OUT_OF_MEMORY:
            return Outcome::OutOfMemory;
        default:
            return Outcome::Failed;
    }
}

// Options that fail only when libcurl runs out of memory.
void set_Option(CURLcode set) {
    if (set == CURLE_OUT_OF_MEMORY) throw std::bad_alloc();
}

}  // namespace

// ---- the shared name cache ----

struct CSharedDnsCache::Impl {
    // Declared before share and so destroyed after it, because cleaning up the share handle still
    // calls the lock functions.
    std::mutex lock;
    std::unique_ptr<CURLSH, ShareDeleter> share;

    // Transfers of one session may run on different threads.
    static void on_Lock(CURL*, curl_lock_data, curl_lock_access, void* self) {
        static_cast<Impl*>(self)->lock.lock();
    }
    static void on_Unlock(CURL*, curl_lock_data, void* self) { static_cast<Impl*>(self)->lock.unlock(); }
};

// The lock functions and their user data are set before a transfer can attach, as libcurl does not
// let a share handle change while it is in use. Names alone are shared, not connections or
// cookies.
CSharedDnsCache::CSharedDnsCache() : impl_(std::make_unique<Impl>()) {
    init_Curl();
    impl_->share.reset(curl().share_init());
    if (!impl_->share) throw std::bad_alloc();
    CURLSH* share = impl_->share.get();
    curl().share_setopt(share, CURLSHOPT_LOCKFUNC, &Impl::on_Lock);
    curl().share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Impl::on_Unlock);
    curl().share_setopt(share, CURLSHOPT_USERDATA, impl_.get());
    curl().share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
}

CSharedDnsCache::~CSharedDnsCache() = default;

// ---- the transfer ----

struct CTransfer::Impl {
    // Declared first, so it goes after the handles that use it.
    std::shared_ptr<CSharedDnsCache> cache;
    // Declared before easy, so the easy handle is cleaned up first and the multi handle after it.
    std::unique_ptr<CURLM, MultiDeleter> multi;
    std::unique_ptr<CURL, EasyDeleter> easy;
    Sink sink;
    Source source;
    Rules rules;
    // libcurl keeps the address of this buffer and of the Impl itself for its callbacks, so an
    // Impl must stay where it was allocated.
    char errors[CURL_ERROR_SIZE] = {};
    std::string failure;  // why the request ended, when libcurl did not say
    CURLcode code = CURLE_OK;
    Outcome outcome = Outcome::Running;
    std::uint64_t received = 0;
    bool attached = false;  // the easy handle is in the multi handle
    bool paused = false;
    bool stirred = false;  // the current step moved bytes
    bool aborted = false;

    // Records an end that libcurl did not report through a message. The handle stays attached if
    // it was; the next start() or stop() removes it.
    void end(Outcome how, std::string why) {
        outcome = how;
        failure = std::move(why);
    }

    static std::size_t on_Data(char* data, std::size_t size, std::size_t count, void* self) {
        return static_cast<Impl*>(self)->take({data, size * count});
    }

    // Passes one piece to the sink and answers in libcurl's terms. Without a sink the bytes are
    // dropped but still counted.
    std::size_t take(std::string_view bytes) {
        stirred = true;
        switch (sink ? sink(bytes) : Take::Accept) {
            case Take::Accept:
                received += bytes.size();
                return bytes.size();
            // libcurl keeps the refused piece and offers it again after resume(), so it is not
            // counted now.
            case Take::Pause:
                paused = true;
                return CURL_WRITEFUNC_PAUSE;
            case Take::Abort:
                break;
        }
        // Returning 0 for a piece that holds bytes makes libcurl end the request with a write
        // error; the flag is what later turns that into Aborted.
        aborted = true;
        failure = "the receiver stopped the transfer";
        return 0;
    }

    static std::size_t on_Send(char* buffer, std::size_t size, std::size_t count, void* self) {
        auto* impl = static_cast<Impl*>(self);
        impl->stirred = true;
        std::size_t given = impl->source ? impl->source(buffer, size * count) : 0;
        // kAbort is tested before the limit is applied, which would otherwise turn it into an
        // ordinary count. A count of 0, also given when there is no source, ends the data.
        return given == kAbort ? CURL_READFUNC_ABORT : std::min(given, size * count);
    }

    // Whether libcurl has a socket to wait on. Between two states of a request it may have none (an FTP
    // passive-mode reply read at once, the data connection not yet made) and only far timers (the connect
    // and stall limits): a wait would then end only with its own time or a timer's, although the next
    // step could go on at once.
    bool has_Socket() const {
        fd_set reading;
        fd_set writing;
        fd_set failing;
        FD_ZERO(&reading);
        FD_ZERO(&writing);
        FD_ZERO(&failing);
        // Stays -1 when libcurl has put no socket into the three sets.
        int highest = -1;
        curl().multi_fdset(multi.get(), &reading, &writing, &failing, &highest);
        return highest >= 0;
    }

    void collect_Messages() {
        int left = 0;
        while (CURLMsg* message = curl().multi_info_read(multi.get(), &left)) {
            // Only the final message of this handle counts. The result is copied at once, since
            // the message does not outlive the handle's removal.
            if (message->msg != CURLMSG_DONE || message->easy_handle != easy.get()) continue;
            code = message->data.result;
            outcome = aborted ? Outcome::Aborted : outcome_Of(code);
        }
    }
};

CTransfer::CTransfer(std::shared_ptr<CSharedDnsCache> cache) : impl_(std::make_unique<Impl>()) {
    init_Curl();
    impl_->cache = std::move(cache);
    impl_->multi.reset(curl().multi_init());
    impl_->easy.reset(curl().easy_init());
    if (!impl_->multi || !impl_->easy) throw std::bad_alloc();
    CURL* easy = impl_->easy.get();
    // Keeps libcurl from using signals for its timeouts, which would not suit transfers on several
    // threads. These calls go through a variadic pointer without type checks, so a number must
    // have the exact type libcurl reads, hence 1L and not 1.
    curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::on_Data);
    curl().easy_setopt(easy, CURLOPT_WRITEDATA, impl_.get());
    curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, impl_->errors);
    if (impl_->cache) curl().easy_setopt(easy, CURLOPT_SHARE, impl_->cache->impl_->share.get());
    // One request at a time: one connection kept for the next is enough.
    curl().multi_setopt(impl_->multi.get(), CURLMOPT_MAXCONNECTS, 1L);
}

// The easy handle must leave the multi handle before either is cleaned up.
CTransfer::~CTransfer() {
    stop();
}

// libcurl copies the text, so the caller's string may go. The URL is not judged here: a malformed
// one shows up as BadUrl once the request runs.
void CTransfer::set_Url(const std::string& url) {
    set_Option(curl().easy_setopt(impl_->easy.get(), CURLOPT_URL, url.c_str()));
}

// Puts the URL together part by part, so that libcurl checks each and a host such as
// "evil.example/x?" cannot spill into the path. The path must already be percent-encoded, as it is
// not encoded here. When this returns false, the URL set before stays in force.
bool CTransfer::set_Url(const std::string& scheme, const std::string& host, unsigned short port,
                        const std::string& path) {
    std::unique_ptr<CURLU, UrlDeleter> url(curl().url());
    if (!url) throw std::bad_alloc();
    std::string portText = std::to_string(port);
    if (host.empty() || curl().url_set(url.get(), CURLUPART_SCHEME, scheme.c_str(), 0) != CURLUE_OK ||
        curl().url_set(url.get(), CURLUPART_HOST, host.c_str(), 0) != CURLUE_OK ||
        curl().url_set(url.get(), CURLUPART_PORT, portText.c_str(), 0) != CURLUE_OK ||
        curl().url_set(url.get(), CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK)
        return false;
    char* full = nullptr;
    if (curl().url_get(url.get(), CURLUPART_URL, &full, 0) != CURLUE_OK) return false;
    // Takes ownership before set_Url, which can throw.
    std::unique_ptr<char, TextDeleter> owned(full);
    set_Url(std::string(full));
    return true;
}

void CTransfer::set_Rules(const Rules& rules) {
    CURL* easy = impl_->easy.get();
    impl_->rules = rules;
    // An empty set is not passed to libcurl, whose option would keep its former value; start()
    // looks at the stored rules and refuses by itself.
    if (rules.schemes != 0)
        set_Option(curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, scheme_List(rules.schemes).c_str()));
    bool follow = rules.redirectSchemes != 0;
    curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
    // With redirects off, a 3xx answer is the result of the request, and the limits on redirects
    // have nothing to act on.
    if (!follow) return;
    set_Option(
        curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, scheme_List(rules.redirectSchemes).c_str()));
    curl().easy_setopt(easy, CURLOPT_MAXREDIRS, rules.maxRedirects);
}

void CTransfer::set_Login(const std::string& user, const std::string& password) {
    // User and password go in as separate options, so a colon in the user name stays part of it.
    set_Option(curl().easy_setopt(impl_->easy.get(), CURLOPT_USERNAME, user.c_str()));
    set_Option(curl().easy_setopt(impl_->easy.get(), CURLOPT_PASSWORD, password.c_str()));
}

void CTransfer::set_UserAgent(const std::string& agent) {
    set_Option(curl().easy_setopt(impl_->easy.get(), CURLOPT_USERAGENT, agent.c_str()));
}

// When on, a status of 400 or more ends the request as HttpError and its body is kept from the
// sink; when off, the request ends as Done and the caller reads get_ResponseCode().
void CTransfer::set_FailOnHttpError(bool fail) {
    curl().easy_setopt(impl_->easy.get(), CURLOPT_FAILONERROR, fail ? 1L : 0L);
}

// The whole path goes into the transfer command itself, with no change of folder before it.
void CTransfer::set_FtpWholePath() {
    curl().easy_setopt(impl_->easy.get(), CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
}

void CTransfer::set_FtpCreateFolders(bool on) {
    curl().easy_setopt(
        impl_->easy.get(), CURLOPT_FTP_CREATE_MISSING_DIRS,
        on ? static_cast<long>(CURLFTP_CREATE_DIR_RETRY) : static_cast<long>(CURLFTP_CREATE_DIR_NONE));
}

// Asks the server for TLS and goes on without it when the server declines.
void CTransfer::set_FtpTlsIfOffered() {
    curl().easy_setopt(impl_->easy.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
}

void CTransfer::set_NoBody(bool on) {
    CURL* easy = impl_->easy.get();
    // Upload mode is switched off first, so the request is not asked to send a body and to have
    // none. This is also the one setter that ends upload mode: set_NoBody(true) and then
    // set_NoBody(false) lead back to a download.
    if (on) {
        impl_->source = nullptr;
        curl().easy_setopt(easy, CURLOPT_UPLOAD, 0L);
    }
    curl().easy_setopt(easy, CURLOPT_NOBODY, on ? 1L : 0L);
}

void CTransfer::set_Limits(long connectSeconds, long stallSeconds) {
    CURL* easy = impl_->easy.get();
    curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, connectSeconds);
    // Stalled means less than 1 byte a second for stallSeconds, and ends as TimedOut. With
    // set_Limits(30, 60) a connection may take 30 seconds and a silence 60; a stallSeconds of 0
    // turns the second check off.
    curl().easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, stallSeconds > 0 ? 1L : 0L);
    curl().easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stallSeconds);
}

void CTransfer::set_Sink(Sink sink) {
    impl_->sink = std::move(sink);
}

void CTransfer::set_Source(Source source, std::int64_t length) {
    CURL* easy = impl_->easy.get();
    impl_->source = std::move(source);
    curl().easy_setopt(easy, CURLOPT_READFUNCTION, &Impl::on_Send);
    curl().easy_setopt(easy, CURLOPT_READDATA, impl_.get());
    // A former set_NoBody(true) is undone before the upload is switched on. The other way round,
    // clearing it could change the request method again.
    curl().easy_setopt(easy, CURLOPT_NOBODY, 0L);
    curl().easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl().easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(length));
}

// Queues the request without moving any data; that begins with the first pump(). After a false
// result run() and pump() may still be called: nothing is attached, so they end at once and the
// recorded outcome stands.
bool CTransfer::start() {
    // A finished request stays attached until here, and libcurl refuses to add a handle that is
    // still in a multi handle.
    stop();
    Impl& impl = *impl_;
    // Emptied so that the text of an earlier failure cannot appear for this request.
    impl.errors[0] = '\0';
    impl.failure.clear();
    impl.code = CURLE_OK;
    impl.outcome = Outcome::Running;
    impl.received = 0;
    impl.paused = impl.aborted = false;
    if (impl.rules.schemes == 0) {
        impl.end(Outcome::UnsupportedScheme, "no scheme is allowed");
        return false;
    }
    if (curl().multi_add_handle(impl.multi.get(), impl.easy.get()) != CURLM_OK) {
        impl.end(Outcome::Failed, "the transfer could not start");
        return false;
    }
    impl.attached = true;
    return true;
}

// Takes one step and returns true while the request is still running. The callbacks run inside
// this call, on the caller's thread.
bool CTransfer::pump(std::chrono::milliseconds wait) {
    Impl& impl = *impl_;
    if (!impl.attached || impl.outcome != Outcome::Running) return false;
    impl.stirred = false;
    int running = 0;
    CURLMcode step = curl().multi_perform(impl.multi.get(), &running);
    impl.collect_Messages();
    // An end that libcurl reported for the request itself is more precise than the error of the
    // step and is kept.
    if (step != CURLM_OK && impl.outcome == Outcome::Running)
        impl.end(Outcome::Failed, curl().multi_strerror(step));
    if (impl.outcome != Outcome::Running) return false;
    // Bytes moved, so more may be ready: the next step comes without a wait, and the caller gets a
    // chance to look at them.
    if (impl.stirred) return true;
    // A paused request waits for resume(); otherwise a step with no socket to wait on is taken again at once.
    const bool mayWait = impl.paused || impl.has_Socket();
    // With a wait of 0 this only looks and returns. The wait is narrowed to int, so it has to stay
    // below 2147483647 ms, about 24 days. multi_poll sleeps even when there is no socket, which
    // keeps a paused request from spinning.
    curl().multi_poll(impl.multi.get(), nullptr, 0, mayWait ? static_cast<int>(wait.count()) : 0, nullptr);
    return true;
}

Outcome CTransfer::run() {
    // A paused request keeps pump() returning true, so this loop does not end until something
    // resumes or ends the request.
    while (pump()) {
    }
    return impl_->outcome;
}

void CTransfer::pause() {
    if (!impl_->attached || impl_->paused) return;
    impl_->paused = true;
    // Halts receiving only; an upload may go on sending.
    curl().easy_pause(impl_->easy.get(), CURLPAUSE_RECV);
}

void CTransfer::resume() {
    if (!impl_->attached || !impl_->paused) return;
    // Cleared before the call, because libcurl may offer the held piece to the sink from inside
    // it. If the sink refuses again, take() sets the flag anew, and clearing it afterwards would
    // lose that pause.
    impl_->paused = false;
    curl().easy_pause(impl_->easy.get(), CURLPAUSE_CONT);
}

bool CTransfer::is_Paused() const {
    return impl_->paused;
}

// Leaves the outcome alone: a request stopped half way stays Running, so is_Done() is false while
// pump() returns false. Calling it again does nothing.
void CTransfer::stop() {
    if (!impl_->attached) return;
    curl().multi_remove_handle(impl_->multi.get(), impl_->easy.get());
    impl_->attached = false;
    impl_->paused = false;
}

bool CTransfer::is_Done() const {
    return impl_->outcome != Outcome::Running;
}

Outcome CTransfer::get_Outcome() const {
    return impl_->outcome;
}

long CTransfer::get_ResponseCode() const {
    // Stays 0 when no answer arrived, as after a refused connection. After redirects it is the
    // code of the last answer.
    long code = 0;
    curl().easy_getinfo(impl_->easy.get(), CURLINFO_RESPONSE_CODE, &code);
    return code;
}

std::uint64_t CTransfer::get_Received() const {
    return impl_->received;
}

std::int64_t CTransfer::get_ContentLength() const {
    // -1 stands for a length the server did not give.
    curl_off_t length = -1;
    curl().easy_getinfo(impl_->easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    return length;
}

std::string CTransfer::get_EffectiveUrl() const {
    char* url = nullptr;
    curl().easy_getinfo(impl_->easy.get(), CURLINFO_EFFECTIVE_URL, &url);
    // The text belongs to the easy handle and can change with the next request, so a copy is
    // returned.
    return url ? url : "";
}

std::string CTransfer::get_ErrorText() const {
    const Impl& impl = *impl_;
    if (impl.outcome == Outcome::Running || impl.outcome == Outcome::Done) return {};
    // From the most to the least specific: the reason noted here, the message libcurl wrote for
    // this request, then its general text for the code. The first must win after an abort by the
    // sink, where libcurl knows only of a failed write.
    if (!impl.failure.empty()) return impl.failure;
    if (impl.errors[0]) return impl.errors;
    return curl().easy_strerror(impl.code);
}

}  // namespace net
