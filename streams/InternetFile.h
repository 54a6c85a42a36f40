// One download on a connection of the internet session: the transfer runs while the file is read, and Read
// waits until data arrives.
#pragma once

#include <vector>

#include "streams/InternetSession.h"

namespace streams {

class CInternetFile {
public:
    // The connection's handle carries the request; the file starts it.
    explicit CInternetFile(CInternetConnection& connection);
    // Ends the transfer (an unfinished one is abandoned); the connection stays usable.
    ~CInternetFile();
    CInternetFile(const CInternetFile&) = delete;
    CInternetFile& operator=(const CInternetFile&) = delete;

    // Runs the transfer until the server sends content or the transfer ends. E_FAIL when it failed before any
    // content came.
    HRESULT open();
    // S_OK with the bytes read; 0 bytes with S_OK at the end; a failure of the transfer as a storage error
    // (access denied: STG_E_ACCESSDENIED) or a Win32 error as HRESULT.
    HRESULT read(void* buffer, ULONG count, ULONG* read);

private:
    static std::size_t on_Data(char* data, std::size_t size, std::size_t count, void* self);
    std::size_t take(const char* data, std::size_t length);
    void pump();
    std::size_t waiting() const { return data_.size() - taken_; }

    CInternetConnection& connection_;
    std::vector<char> data_;
    std::size_t taken_ = 0;
    CURLcode result_ = CURLE_OK;
    bool done_ = false;
    bool paused_ = false;
};

// The result of a failed transfer: access denied and invalid parameters as storage errors, the rest as
// Win32 errors.
HRESULT result_OfTransfer(CURLcode code);

}  // namespace streams
