// A blocking stream on a URL, over libcurl. The download runs while the stream is read: Read waits until data
// arrives. An HTTP status of 400 or above is a failure, not content.
#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/text/text.h"
#include "streams/Guard.h"
#include "streams/StreamBase.h"
#include "streams/StreamLog.h"

namespace streams {

namespace {

// Data waiting beyond this pauses the transfer until the reader catches up.
constexpr std::size_t kMaxWaiting = 1 << 20;

HRESULT result_Of(CURLcode code, long status) {
    switch (code) {
        case CURLE_OK:
            return S_OK;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return INET_E_UNKNOWN_PROTOCOL;
        case CURLE_URL_MALFORMAT:
            return INET_E_INVALID_URL;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return INET_E_RESOURCE_NOT_FOUND;
        case CURLE_COULDNT_CONNECT:
            return INET_E_CANNOT_CONNECT;
        case CURLE_OPERATION_TIMEDOUT:
            return INET_E_CONNECTION_TIMEOUT;
        case CURLE_FILE_COULDNT_READ_FILE:
        case CURLE_REMOTE_FILE_NOT_FOUND:
            return INET_E_OBJECT_NOT_FOUND;
        case CURLE_LOGIN_DENIED:
            return INET_E_AUTHENTICATION_REQUIRED;
        case CURLE_HTTP_RETURNED_ERROR:
            if (status == 401 || status == 407) return INET_E_AUTHENTICATION_REQUIRED;
            if (status == 404 || status == 410) return INET_E_OBJECT_NOT_FOUND;
            return INET_E_DOWNLOAD_FAILURE;
        case CURLE_ABORTED_BY_CALLBACK:
            return E_ABORT;
        default:
            return INET_E_DOWNLOAD_FAILURE;
    }
}

class CUrlStream final : public CStreamBase {
public:
    CUrlStream(const std::string& url, IBindStatusCallback* callback) : url_(url), callback_(callback) {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi_ = curl_multi_init();
        easy_ = curl_easy_init();
        if (!multi_ || !easy_) {
            if (easy_) curl_easy_cleanup(easy_);
            if (multi_) curl_multi_cleanup(multi_);
            throw E_OUTOFMEMORY;
        }
        curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 20L);
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps,file");
        curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp,ftps");
        curl_easy_setopt(easy_, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CUrlStream::on_Data);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
        curl_multi_add_handle(multi_, easy_);
    }

    ~CUrlStream() override {
        if (easy_ && multi_) curl_multi_remove_handle(multi_, easy_);
        if (easy_) curl_easy_cleanup(easy_);
        if (multi_) curl_multi_cleanup(multi_);
    }

    // Runs the transfer until the server has answered with content or the transfer has ended.
    HRESULT open() {
        if (callback_) {
            HRESULT hr = callback_->OnStartBinding(0, nullptr);
            if (FAILED(hr)) return hr;
            std::u16string shown = text::from_Utf8(url_);
            callback_->OnProgress(0, 0, BINDSTATUS_CONNECTING, shown.c_str());
        }
        while (!done_ && waiting_.empty())
            pump();
        if (FAILED(result_)) stop_Binding();
        return result_;
    }

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        if (read) *read = 0;
        if (count == 0) return S_OK;
        if (!buffer) return STG_E_INVALIDPOINTER;
        while (waiting_.size() - taken_ == 0 && !done_)
            pump();
        std::size_t k = std::min<std::size_t>(count, waiting_.size() - taken_);
        std::memcpy(buffer, waiting_.data() + taken_, k);
        taken_ += k;
        if (taken_ == waiting_.size()) {
            waiting_.clear();
            taken_ = 0;
        }
        if (paused_ && waiting_.size() - taken_ < kMaxWaiting / 2) {
            paused_ = false;
            curl_easy_pause(easy_, CURLPAUSE_CONT);
        }
        if (read) *read = static_cast<ULONG>(k);
        if (k > 0) return S_OK;
        return FAILED(result_) ? result_ : S_FALSE;
    }

private:
    static std::size_t on_Data(char* data, std::size_t size, std::size_t count, void* self) {
        return static_cast<CUrlStream*>(self)->take(data, size * count);
    }

    std::size_t take(const char* data, std::size_t n) {
        if (waiting_.size() - taken_ > kMaxWaiting) {
            paused_ = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        if (callback_) {
            curl_off_t length = -1;
            curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            ULONG max = length > 0 ? static_cast<ULONG>(std::min<curl_off_t>(length, 0xFFFFFFFF)) : 0;
            ULONG now = static_cast<ULONG>(std::min<ULONGLONG>(received_ + n, 0xFFFFFFFF));
            ULONG status = received_ == 0 ? BINDSTATUS_BEGINDOWNLOADDATA : BINDSTATUS_DOWNLOADINGDATA;
            // A callback that fails stops the download.
            if (FAILED(callback_->OnProgress(now, max, status, u""))) {
                aborted_ = true;
                return 0;
            }
        }
        received_ += n;
        waiting_.insert(waiting_.end(), data, data + n);
        return n;
    }

    void pump() {
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            long status = 0;
            curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
            CURLcode code = message->data.result;
            result_ = aborted_ ? E_ABORT : result_Of(code, status);
            done_ = true;
            if (FAILED(result_)) {
                log_Error("Could not read the URL: " + url_ + ", reason: " + curl_easy_strerror(code));
            } else if (callback_) {
                ULONG total = static_cast<ULONG>(std::min<ULONGLONG>(received_, 0xFFFFFFFF));
                callback_->OnProgress(total, total, BINDSTATUS_ENDDOWNLOADDATA, u"");
            }
            stop_Binding();
        }
        if (!done_ && waiting_.size() == taken_) curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }

    void stop_Binding() {
        if (callback_ && !stopped_) {
            stopped_ = true;
            callback_->OnStopBinding(result_, nullptr);
        }
    }

    std::string url_;
    ComPtr<IBindStatusCallback> callback_;
    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    std::vector<char> waiting_;
    std::size_t taken_ = 0;
    ULONGLONG received_ = 0;
    HRESULT result_ = S_OK;
    bool done_ = false;
    bool paused_ = false;
    bool aborted_ = false;
    bool stopped_ = false;
};

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" HRESULT CreateStreamOnURLW(IStream** out, const char16_t* url, IBindStatusCallback* callback) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!url || !*url) return INET_E_INVALID_URL;
    return guard([&] {
        auto stream = com::make_object<CUrlStream>(text::to_Utf8(url), callback);
        HRESULT hr = stream->open();
        if (FAILED(hr)) return hr;
        *out = stream.Detach();
        return S_OK;
    });
}
