#include "streams/InternetFile.h"

#include <algorithm>
#include <cstring>

namespace streams {

namespace {

// Content waiting beyond this pauses the transfer until the reader catches up.
constexpr std::size_t kMaxWaiting = 1 << 20;

LONG error_OfTransfer(CURLcode code) {
    switch (code) {
        case CURLE_REMOTE_ACCESS_DENIED:
        case CURLE_LOGIN_DENIED:
            return ERROR_ACCESS_DENIED;
        case CURLE_BAD_FUNCTION_ARGUMENT:
            return ERROR_INVALID_PARAMETER;
        case CURLE_OPERATION_TIMEDOUT:
            return ERROR_INTERNET_TIMEOUT;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return ERROR_INTERNET_NAME_NOT_RESOLVED;
        case CURLE_COULDNT_CONNECT:
            return ERROR_INTERNET_CANNOT_CONNECT;
        case CURLE_OUT_OF_MEMORY:
            return ERROR_NOT_ENOUGH_MEMORY;
        default:
            return ERROR_READ_FAULT;
    }
}

}  // namespace

HRESULT result_OfTransfer(CURLcode code) {
    if (code == CURLE_OK) return S_OK;
    LONG error = error_OfTransfer(code);
    if (error == ERROR_ACCESS_DENIED) return STG_E_ACCESSDENIED;
    if (error == ERROR_INVALID_PARAMETER) return STG_E_INVALIDPOINTER;
    return HRESULT_FROM_WIN32(error);
}

CInternetFile::CInternetFile(CInternetConnection& connection) : connection_(connection) {
    CURL* easy = connection_.get_Handle();
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CInternetFile::on_Data);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    if (curl_multi_add_handle(connection_.get_Multi(), easy) != CURLM_OK) throw E_FAIL;
}

CInternetFile::~CInternetFile() {
    CURL* easy = connection_.get_Handle();
    curl_multi_remove_handle(connection_.get_Multi(), easy);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, nullptr);
}

HRESULT CInternetFile::open() {
    while (!done_ && waiting() == 0)
        pump();
    return done_ && result_ != CURLE_OK ? E_FAIL : S_OK;
}

HRESULT CInternetFile::read(void* buffer, ULONG count, ULONG* read) {
    if (read) *read = 0;
    if (count == 0) return S_OK;
    if (!buffer) return STG_E_INVALIDPOINTER;
    while (waiting() == 0 && !done_)
        pump();
    std::size_t k = std::min<std::size_t>(count, waiting());
    if (k == 0) return result_OfTransfer(result_);
    std::memcpy(buffer, data_.data() + taken_, k);
    taken_ += k;
    if (taken_ == data_.size()) {
        data_.clear();
        taken_ = 0;
    }
    if (paused_ && waiting() < kMaxWaiting / 2) {
        paused_ = false;
        curl_easy_pause(connection_.get_Handle(), CURLPAUSE_CONT);
    }
    if (read) *read = static_cast<ULONG>(k);
    return S_OK;
}

std::size_t CInternetFile::on_Data(char* data, std::size_t size, std::size_t count, void* self) {
    return static_cast<CInternetFile*>(self)->take(data, size * count);
}

std::size_t CInternetFile::take(const char* data, std::size_t length) {
    if (waiting() > kMaxWaiting) {
        paused_ = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    data_.insert(data_.end(), data, data + length);
    return length;
}

void CInternetFile::pump() {
    CURLM* multi = connection_.get_Multi();
    int running = 0;
    CURLMcode step = curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        result_ = message->data.result;
        done_ = true;
    }
    if (step != CURLM_OK && !done_) {
        result_ = CURLE_FAILED_INIT;
        done_ = true;
    }
    if (!done_ && waiting() == 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
}

}  // namespace streams
