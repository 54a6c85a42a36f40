// The base of the FTP and HTTP storages: a folder on a server, whose entries are downloaded as streams over
// the connections of a shared session. A kind supplies three operations: a sub-storage of its own kind,
// setting up a new connection, and the request that opens a file.
#pragma once

#include <memory>
#include <string>

#include "platform/text/text.h"
#include "streams/BasicStorageIn.h"
#include "streams/Guard.h"
#include "streams/InternetSession.h"

namespace streams {

class CRemoteStorageIn : public CBasicStorageIn {
public:
    // Downloads the entry through an idle connection of the session or a new one. E_FAIL when the server
    // cannot be reached or the file cannot be opened.
    HRESULT open_Stream(IStream** out, const char16_t* name) override;
    // A storage of the same kind on the sub-folder; nothing is asked of the server.
    HRESULT open_Storage(IStorageIn** out, const char16_t* name) override;

protected:
    CRemoteStorageIn(std::u16string base, std::shared_ptr<CInternetSession> session, int readerBufferSize)
        : CBasicStorageIn(std::move(base), u'/', readerBufferSize), session_(std::move(session)) {}

    const std::shared_ptr<CInternetSession>& get_Session() const { return session_; }

    virtual ComPtr<CRemoteStorageIn> make_SubStorage(std::u16string base) = 0;
    // Sets up a connection that has not served a file yet.
    virtual void connect(CInternetConnection& connection) = 0;
    // Puts the request for the file on the connection's handle; throws E_FAIL when it cannot be made.
    virtual void open_File(CInternetConnection& connection, std::u16string_view fullName) = 0;

private:
    std::shared_ptr<CInternetSession> session_;
};

// The base path of a storage on `path`: joined to an empty base with "/" and ended with "/".
std::u16string remote_Base(const char16_t* path);

// The factory of a kind: one new session, the storage on its base path with one reference in out.
template <class Kind>
HRESULT create_RemoteStorage(IStorageIn** out, const char16_t* server, unsigned short port,
                             const char16_t* path, const char16_t* user, const char16_t* password,
                             int readerBufferSize) noexcept {
    if (!out) return E_INVALIDARG;
    std::shared_ptr<CInternetSession> session;
    try {
        session = std::make_shared<CInternetSession>(std::u16string(text::view(server)), port,
                                                     std::u16string(text::view(user)),
                                                     std::u16string(text::view(password)));
    } catch (...) {
        return E_FAIL;
    }
    *out = nullptr;
    try {
        *out = com::make_object<Kind>(remote_Base(path), std::move(session), readerBufferSize).Detach();
        return S_OK;
    } catch (...) {
        return E_INVALIDARG;
    }
}

}  // namespace streams
