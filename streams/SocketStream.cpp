// A stream over a connected socket.
#include <errno.h>
#include <sys/socket.h>
#include <unistd.h>

#include "streams/Guard.h"
#include "streams/StreamBase.h"

namespace streams {

namespace {

class CSocketStream final : public CStreamBase {
public:
    CSocketStream(SOCKET socket, bool own) : socket_(static_cast<int>(socket)), own_(own) {}
    ~CSocketStream() override {
        if (own_) ::close(socket_);
    }

    // 0 bytes with S_OK once the peer has closed.
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        if (read) *read = 0;
        ssize_t got;
        do
            got = ::recv(socket_, buffer, count, 0);
        while (got < 0 && errno == EINTR);
        if (got < 0) return E_FAIL;
        if (read) *read = static_cast<ULONG>(got);
        return S_OK;
    }

    // Sends until everything is sent; a peer that has gone is a failure, not a signal.
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        const char* bytes = static_cast<const char*>(buffer);
        ULONG sent = 0;
        while (sent < count) {
            ssize_t put = ::send(socket_, bytes + sent, count - sent, MSG_NOSIGNAL);
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) {
                if (written) *written = sent;
                return E_FAIL;
            }
            sent += static_cast<ULONG>(put);
        }
        if (written) *written = sent;
        return S_OK;
    }

private:
    int socket_;
    bool own_;
};

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" HRESULT CreateStreamOnSocket(IStream** out, SOCKET socket, BOOL own) {
    return make_Export<CSocketStream>(out, socket, own != FALSE);
}
