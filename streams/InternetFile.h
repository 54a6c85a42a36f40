// One download on a connection of the internet session: the transfer runs while the file is read, and Read
// waits until data arrives.
#pragma once

#include <vector>

#include "streams/InternetSession.h"

namespace streams {

class CInternetFile {
public:
    // The connection's transfer carries the request; the file starts it. Throws E_FAIL when it cannot start.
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
    net::CTransfer::Take take(std::string_view bytes);
    std::size_t waiting() const { return data_.size() - taken_; }
    net::CTransfer& transfer() { return connection_.get_Transfer(); }

    CInternetConnection& connection_;
    std::vector<char> data_;
    std::size_t taken_ = 0;
};

// The result of a transfer: access denied and invalid parameters as storage errors, other failures as Win32
// errors.
HRESULT result_OfTransfer(net::Outcome outcome);

}  // namespace streams
