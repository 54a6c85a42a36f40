// A blocking stream on a URL. The download runs while the stream is read: Read waits until data arrives. An
// HTTP status of 400 or above is a failure, not content.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/net/transfer.h"
#include "platform/text/text.h"
#include "streams/Guard.h"
#include "streams/StreamBase.h"
#include "streams/StreamLog.h"

namespace streams {

namespace {

// Data waiting beyond this pauses the transfer until the reader catches up.
constexpr std::size_t kMaxWaiting = 1 << 20;
// Handed to net::download_Rules when the stream is built.
constexpr long kMaxRedirects = 20;

// The HTTP status is consulted for HttpError alone: 404 and 410 give the same code as NotFound,
// 401 and 407 the same as LoginDenied, and another status, such as 500, counts as a failed
// download. An outcome without a case of its own also ends as a failed download.
HRESULT result_Of(net::Outcome outcome, long status) {
    switch (outcome) {
        case net::Outcome::Done:
            return S_OK;
        case net::Outcome::UnsupportedScheme:
            return INET_E_UNKNOWN_PROTOCOL;
        case net::Outcome::BadUrl:
            return INET_E_INVALID_URL;
        case net::Outcome::CannotResolve:
            return INET_E_RESOURCE_NOT_FOUND;
        case net::Outcome::CannotConnect:
            return INET_E_CANNOT_CONNECT;
        case net::Outcome::TimedOut:
            return INET_E_CONNECTION_TIMEOUT;
        case net::Outcome::NotFound:
            return INET_E_OBJECT_NOT_FOUND;
        case net::Outcome::LoginDenied:
            return INET_E_AUTHENTICATION_REQUIRED;
        case net::Outcome::HttpError:
            if (status == 401 || status == 407) return INET_E_AUTHENTICATION_REQUIRED;
            if (status == 404 || status == 410) return INET_E_OBJECT_NOT_FOUND;
            return INET_E_DOWNLOAD_FAILURE;
        case net::Outcome::Aborted:
            return E_ABORT;
        default:
            return INET_E_DOWNLOAD_FAILURE;
    }
}

class CUrlStream final : public CStreamBase {
public:
    // The sink captures this, so the object has to stay at one address while the transfer lives.
    // Nothing is checked after start(); a failure shows up later, when pump() sees the transfer
    // end.
    CUrlStream(const std::string& url, IBindStatusCallback* callback) : url_(url), callback_(callback) {
        transfer_.set_Url(url_);
        transfer_.set_Rules(net::download_Rules(kMaxRedirects));
        transfer_.set_FailOnHttpError(true);
        transfer_.set_Sink([this](std::string_view bytes) { return take(bytes); });
        transfer_.start();
    }

    // Runs the transfer until the server has answered with content or the transfer has ended.
    HRESULT open() {
        if (callback_) {
            // A callback that refuses here ends the open with its own code, before any pumping and
            // without an OnStopBinding.
            HRESULT hr = callback_->OnStartBinding(0, nullptr);
            if (FAILED(hr)) return hr;
            std::u16string shown = text::from_Utf8(url_);
            callback_->OnProgress(0, 0, BINDSTATUS_CONNECTING, shown.c_str());
        }
        // Stops at the first bytes, not at the end of the download, so a failure before any
        // content becomes the result of opening. An empty body ends the loop through done_ with
        // S_OK.
        while (!done_ && waiting_.empty())
            pump();
        if (FAILED(result_)) stop_Binding();
        return result_;
    }

    // Waits only while nothing is unread, then returns what there is: with 1000 bytes waiting, a
    // request for 4096 gives 1000 and S_OK. Callers must go by the count in read, not by the size
    // they asked for.
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        if (read) *read = 0;
        if (count == 0) return S_OK;
        if (!buffer) return STG_E_INVALIDPOINTER;
        // Bytes that arrived before the end stay readable, as done_ matters only once none are
        // left.
        while (waiting_.size() - taken_ == 0 && !done_)
            pump();
        std::size_t k = std::min<std::size_t>(count, waiting_.size() - taken_);
        std::memcpy(buffer, waiting_.data() + taken_, k);
        taken_ += k;
        // Reading only moves taken_ forward; the storage is reset once everything in it has been
        // read, which saves shifting the rest down on each call.
        if (taken_ == waiting_.size()) {
            waiting_.clear();
            taken_ = 0;
        }
        // Resuming at half the limit (below 524288 unread bytes) rather than just under it keeps
        // the transfer from pausing and resuming at every small read.
        if (transfer_.is_Paused() && waiting_.size() - taken_ < kMaxWaiting / 2) transfer_.resume();
        if (read) *read = static_cast<ULONG>(k);
        if (k > 0) return S_OK;
        // A failed download is reported only after the bytes received before it have been handed
        // out; a normal end gives S_FALSE.
        return FAILED(result_) ? result_ : S_FALSE;
    }

private:
    net::CTransfer::Take take(std::string_view bytes) {
        // The limit is tested before the piece is added, so the buffer can exceed it by one piece.
        // A paused piece is neither stored nor reported, which is why this comes before the
        // progress call.
        if (waiting_.size() - taken_ > kMaxWaiting) return net::CTransfer::Take::Pause;
        if (callback_) {
            std::int64_t length = transfer_.get_ContentLength();
            // OnProgress takes 32-bit counts, so larger values are held at 0xFFFFFFFF; an unknown
            // length is passed as 0.
            ULONG max = length > 0 ? static_cast<ULONG>(std::min<std::int64_t>(length, 0xFFFFFFFF)) : 0;
            ULONGLONG before = transfer_.get_Received();
            ULONG now = static_cast<ULONG>(std::min<ULONGLONG>(before + bytes.size(), 0xFFFFFFFF));
            // With nothing received before, a first piece of 1000 bytes reports 1000 as the
            // beginning; a second of 500 reports 1500 as continuing.
            ULONG status = before == 0 ? BINDSTATUS_BEGINDOWNLOADDATA : BINDSTATUS_DOWNLOADINGDATA;
            // A callback that fails stops the download.
            if (FAILED(callback_->OnProgress(now, max, status, u""))) return net::CTransfer::Take::Abort;
        }
        waiting_.insert(waiting_.end(), bytes.begin(), bytes.end());
        return net::CTransfer::Take::Accept;
    }

    // One step of the transfer; its end is reported once.
    void pump() {
        if (transfer_.pump()) return;
        done_ = true;
        // Must be set before stop_Binding(), which passes it to the callback.
        result_ = result_Of(transfer_.get_Outcome(), transfer_.get_ResponseCode());
        if (FAILED(result_)) {
            log_Error("Could not read the URL: " + url_ + ", reason: " + transfer_.get_ErrorText());
        } else if (callback_) {
            // The received total serves as both progress and maximum, so the last report is
            // complete even if the length was never known.
            ULONG total = static_cast<ULONG>(std::min<ULONGLONG>(transfer_.get_Received(), 0xFFFFFFFF));
            callback_->OnProgress(total, total, BINDSTATUS_ENDDOWNLOADDATA, u"");
        }
        stop_Binding();
    }

    void stop_Binding() {
        if (callback_ && !stopped_) {
            // Set before the call, so that a callback that re-enters the stream cannot cause a
            // second report.
            stopped_ = true;
            callback_->OnStopBinding(result_, nullptr);
        }
    }

    std::string url_;
    ComPtr<IBindStatusCallback> callback_;
    // The unread bytes are those from taken_ to the end.
    std::vector<char> waiting_;
    std::size_t taken_ = 0;
    // Final only once done_ is set; until then it stays S_OK.
    HRESULT result_ = S_OK;
    bool done_ = false;
    bool stopped_ = false;
    // Last, so it goes first: its sink points into this stream.
    net::CTransfer transfer_;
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
        // Blocks until the first content or the end. On failure the local reference drops the
        // stream and the caller's pointer stays null.
        HRESULT hr = stream->open();
        if (FAILED(hr)) return hr;
        *out = stream.Detach();
        return S_OK;
    });
}
