/*
 * Opens files on a server as read-only streams and recycles the connections they use. open_Stream
 * takes an idle connection from the session or sets up a new one, opens the file on it and hands
 * both to a CInternetStream, whose destructor returns the connection. A connection in use holds a
 * reference to its session, and that reference is removed before the connection goes back to the
 * idle list. The file works on the connection, so it is always closed before the connection is
 * given back.
 */
#include "streams/RemoteStorageIn.h"

#include "streams/InternetFile.h"
#include "streams/StreamBase.h"

namespace streams {

namespace {

// A downloaded entry. It keeps its storage for its life; on the last release the file is closed and the
// connection goes back to the session's idle list.
class CInternetStream final : public CStreamBase {
public:
    CInternetStream(IStorageIn* storage, std::unique_ptr<CInternetConnection> connection,
                    std::unique_ptr<CInternetFile> file)
        : storage_(storage), connection_(std::move(connection)), file_(std::move(file)) {}

    ~CInternetStream() override {
        file_.reset();
        storage_ = nullptr;
        // Moved out first, so that the idle connection does not keep alive the session that holds
        // it. The local reference keeps the session in being during the call, even if the storage
        // released above held the last other one.
        std::shared_ptr<CInternetSession> session = std::move(connection_->session);
        session->put_IdleConnection(std::move(connection_));
    }

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override { return file_->read(buffer, count, read); }

    // The server handles are opened for reading.
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        if (written) *written = 0;
        return STG_E_ACCESSDENIED;
    }

private:
    ComPtr<IStorageIn> storage_;
    std::unique_ptr<CInternetConnection> connection_;
    std::unique_ptr<CInternetFile> file_;
};

}  // namespace

std::u16string remote_Base(const char16_t* path) {
    std::u16string base = join_Name(u"", text::view(path), u'/');
    // An empty result becomes "/", so the base ends with a slash in every case.
    if (base.empty() || base.back() != u'/') base += u'/';
    return base;
}

HRESULT CRemoteStorageIn::open_Stream(IStream** out, const char16_t* name) {
    if (!out) return E_POINTER;
    std::u16string fullName;
    if (HRESULT hr = join_Entry(fullName, name); FAILED(hr)) return hr;
    return guard([&]() -> HRESULT {
        std::unique_ptr<CInternetConnection> connection = session_->take_IdleConnection();
        // Only a new connection is set up; an idle one has been through connect already. If
        // connect throws, the new connection is destroyed and never becomes idle.
        if (!connection) {
            connection = session_->new_Connection();
            connect(*connection);
        }
        connection->session = session_;
        // A connection whose file did not open waits for the next one.
        auto give_Back = [&] {
            connection->session.reset();
            session_->put_IdleConnection(std::move(connection));
        };
        std::unique_ptr<CInternetFile> file;
        // The inner guard turns exceptions into a result, so that a failure to open still reaches
        // the code that gives the connection back.
        HRESULT opened = guard([&] {
            open_File(*connection, fullName);
            file = std::make_unique<CInternetFile>(*connection);
            return file->open();
        });
        if (FAILED(opened)) {
            file.reset();
            give_Back();
            return E_FAIL;
        }
        ComPtr<CInternetStream> stream;
        try {
            stream = com::make_object<CInternetStream>(this, std::move(connection), std::move(file));
        } catch (...) {
            *out = nullptr;
            file.reset();
            // Empty if the stream had already taken the connection over; give_Back would then
            // dereference null.
            if (connection) give_Back();
            return E_INVALIDARG;
        }
        *out = stream.Detach();
        return S_OK;
    });
}

HRESULT CRemoteStorageIn::open_Storage(IStorageIn** out, const char16_t* name) {
    if (!out) return E_POINTER;
    std::u16string base;
    // Names are joined before the storage is made, so a rejected name creates nothing.
    if (HRESULT hr = join_Storage(base, name); FAILED(hr)) return hr;
    try {
        *out = make_SubStorage(std::move(base)).Detach();
        return S_OK;
    } catch (...) {
        *out = nullptr;
        return E_INVALIDARG;
    }
}

}  // namespace streams
