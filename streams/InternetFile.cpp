/*
 * Turns a transfer that pushes bytes into a file that is read on demand. The sink set by the
 * constructor appends arriving bytes to a buffer, and open() and read() pump the transfer while
 * that buffer is empty. Reading drains the buffer from the front and resumes a paused transfer.
 */
#include "streams/InternetFile.h"

#include <algorithm>
#include <cstring>

namespace streams {

namespace {

// Content waiting beyond this pauses the transfer until the reader catches up.
constexpr std::size_t kMaxWaiting = 1 << 20;

LONG error_OfTransfer(net::Outcome outcome) {
    switch (outcome) {
        case net::Outcome::AccessDenied:
        case net::Outcome::LoginDenied:
            return ERROR_ACCESS_DENIED;
        case net::Outcome::BadArgument:
            return ERROR_INVALID_PARAMETER;
        case net::Outcome::TimedOut:
            return ERROR_INTERNET_TIMEOUT;
        case net::Outcome::CannotResolve:
            return ERROR_INTERNET_NAME_NOT_RESOLVED;
        case net::Outcome::CannotConnect:
            return ERROR_INTERNET_CANNOT_CONNECT;
        case net::Outcome::OutOfMemory:
            return ERROR_NOT_ENOUGH_MEMORY;
        default:
            return ERROR_READ_FAULT;
    }
}

}  // namespace

// Access and argument errors become storage codes; others wrap the Win32 error, so TimedOut yields
// HRESULT_FROM_WIN32(ERROR_INTERNET_TIMEOUT).
HRESULT result_OfTransfer(net::Outcome outcome) {
    if (outcome == net::Outcome::Done || outcome == net::Outcome::Running) return S_OK;
    LONG error = error_OfTransfer(outcome);
    if (error == ERROR_ACCESS_DENIED) return STG_E_ACCESSDENIED;
    if (error == ERROR_INVALID_PARAMETER) return STG_E_INVALIDPOINTER;
    return HRESULT_FROM_WIN32(error);
}

CInternetFile::CInternetFile(CInternetConnection& connection) : connection_(connection) {
    transfer().set_Sink([this](std::string_view bytes) { return take(bytes); });
    if (!transfer().start()) throw E_FAIL;
}

// The sink captures this, so it is removed before the object goes.
CInternetFile::~CInternetFile() {
    transfer().stop();
    transfer().set_Sink(nullptr);
}

// Returns once the first bytes wait; a later failure shows up in read().
HRESULT CInternetFile::open() {
    while (waiting() == 0 && transfer().pump()) {
    }
    return transfer().is_Done() && transfer().get_Outcome() != net::Outcome::Done ? E_FAIL : S_OK;
}

HRESULT CInternetFile::read(void* buffer, ULONG count, ULONG* read) {
    if (read) *read = 0;
    if (count == 0) return S_OK;
    if (!buffer) return STG_E_INVALIDPOINTER;
    while (waiting() == 0 && transfer().pump()) {
    }
    std::size_t k = std::min<std::size_t>(count, waiting());
    // Buffered bytes are handed out before any failure is reported; a finished transfer gives S_OK
    // with *read at 0.
    if (k == 0) return result_OfTransfer(transfer().get_Outcome());
    std::memcpy(buffer, data_.data() + taken_, k);
    taken_ += k;
    if (taken_ == data_.size()) {
        data_.clear();
        taken_ = 0;
    }
    // Resuming only below 524,288 waiting bytes, half the pause limit, keeps small reads from
    // toggling the transfer.
    if (transfer().is_Paused() && waiting() < kMaxWaiting / 2) transfer().resume();
    if (read) *read = static_cast<ULONG>(k);
    return S_OK;
}

net::CTransfer::Take CInternetFile::take(std::string_view bytes) {
    // Tested before appending, so one block may carry the buffer past the limit; a block answered
    // with Pause is not stored.
    if (waiting() > kMaxWaiting) return net::CTransfer::Take::Pause;
    data_.insert(data_.end(), bytes.begin(), bytes.end());
    return net::CTransfer::Take::Accept;
}

}  // namespace streams
