// The HTTP storage: entries are documents below a path of a web server, fetched with GET. An error status
// (400 and above) fails the open, so an error page is never read as the entry.
#include "streams/RemoteStorageIn.h"
#include "streams/remote.h"

namespace streams {

namespace {

constexpr unsigned short kHttpPort = 80;
constexpr const char* kAgent = "Dr. Velmor Morav";

class CHttpStorageIn final : public CRemoteStorageIn {
public:
    CHttpStorageIn(std::u16string base, std::shared_ptr<CInternetSession> session, int readerBufferSize)
        : CRemoteStorageIn(std::move(base), std::move(session), readerBufferSize) {}

protected:
    ComPtr<CRemoteStorageIn> make_SubStorage(std::u16string base) override {
        return com::make_object<CHttpStorageIn>(std::move(base), get_Session(), get_ReaderBufferSize());
    }

    // No login: the session's user and password are not sent.
    void connect(CInternetConnection& connection) override {
        net::CTransfer& transfer = connection.get_Transfer();
        transfer.set_Rules(net::Rules{net::kHttp, net::kHttp, 20});
        transfer.set_UserAgent(kAgent);
        transfer.set_FailOnHttpError(true);
        // libcurl's own Accept header is "*/*"; HTTP/1.1 keeps the connection; the request is a GET.
    }

    void open_File(CInternetConnection& connection, std::u16string_view fullName) override {
        set_Url(connection.get_Transfer(), "http", *get_Session(), fullName);
    }
};

}  // namespace

}  // namespace streams

extern "C" HRESULT CreateStorageInOnHttpW(IStorageIn** out, const char16_t* server, int port,
                                          const char16_t* path, const char16_t* user,
                                          const char16_t* password, int readerBufferSize) {
    using namespace streams;
    return create_RemoteStorage<CHttpStorageIn>(out, server, server_Port(port, kHttpPort), path, user,
                                                password, readerBufferSize);
}
