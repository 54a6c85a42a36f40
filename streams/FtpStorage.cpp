// The FTP storage: entries are files below a folder of an FTP server, fetched in passive binary mode.
#include "streams/RemoteStorageIn.h"
#include "streams/remote.h"

namespace streams {

namespace {

constexpr unsigned short kFtpPort = 21;

class CFtpStorageIn final : public CRemoteStorageIn {
public:
    CFtpStorageIn(std::u16string base, std::shared_ptr<CInternetSession> session, int readerBufferSize)
        : CRemoteStorageIn(std::move(base), std::move(session), readerBufferSize) {}

protected:
    ComPtr<CRemoteStorageIn> make_SubStorage(std::u16string base) override {
        return com::make_object<CFtpStorageIn>(std::move(base), get_Session(), get_ReaderBufferSize());
    }

    // Without user name and password the login is anonymous; otherwise both are sent, an empty password
    // too. They go to the server only, never into the URL.
    void connect(CInternetConnection& connection) override {
        net::CTransfer& transfer = connection.get_Transfer();
        const CInternetSession& session = *get_Session();
        if (!session.get_User().empty() || !session.get_Password().empty())
            transfer.set_Login(text::to_Utf8(session.get_User()), text::to_Utf8(session.get_Password()));
        transfer.set_Rules(net::Rules{net::kFtp});
        // RETR with the whole path, as the server names it, instead of walking the folders.
        transfer.set_FtpWholePath();
    }

    void open_File(CInternetConnection& connection, std::u16string_view fullName) override {
        set_Url(connection.get_Transfer(), "ftp", *get_Session(), fullName);
    }
};

}  // namespace

}  // namespace streams

extern "C" HRESULT CreateStorageInOnFtpW(IStorageIn** out, const char16_t* server, int port,
                                         const char16_t* path, const char16_t* user, const char16_t* password,
                                         int readerBufferSize) {
    using namespace streams;
    return create_RemoteStorage<CFtpStorageIn>(out, server, server_Port(port, kFtpPort), path, user, password,
                                               readerBufferSize);
}
