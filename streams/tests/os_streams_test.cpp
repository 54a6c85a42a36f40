// Streams over files, handles, resources, sockets and URLs. URL tests talk to a small HTTP server of their
// own on 127.0.0.1.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "platform/resources/resources.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "platform/win/sync.h"
#include "streams/tests/TestStreams.h"

namespace streams::test {
namespace {

// Reads until a code other than S_OK or an empty read, because streams here end in both ways: the
// resource stream answers S_FALSE, the socket stream S_OK with zero bytes. Bytes are appended
// before the code is tested, so data that comes with a final code is kept.
std::string read_String(IStream* stream) {
    std::string all;
    char buffer[4096];
    for (;;) {
        ULONG n = 0;
        HRESULT hr = stream->Read(buffer, sizeof buffer, &n);
        all.append(buffer, n);
        if (hr != S_OK || n == 0) break;
    }
    return all;
}

TEST(StreamsFileStream, OpenModesAndFailures) {
    win::CTempFolder folder;
    std::u16string path = folder.get_Path(u"data.txt");
    ComPtr<IStream> stream;
    // The folder is new, so the file does not exist yet, and opening for reading alone must not
    // create it.
    EXPECT_EQ(CreateStreamOnFileW(&stream, path.c_str(), GENERIC_READ), E_FAIL);
    EXPECT_FALSE(stream);
    EXPECT_EQ(CreateStreamOnFileW(&stream, nullptr, GENERIC_READ), E_FAIL);
    EXPECT_EQ(CreateStreamOnFileW(&stream, u"", GENERIC_READ), E_FAIL);

    // The second content is shorter on purpose. Without truncation the file would read "shortger
    // first content".
    for (const char* content : {"a longer first content", "short"}) {
        ASSERT_EQ(CreateStreamOnFileW(&stream, path.c_str(), GENERIC_WRITE), S_OK);
        ULONG n = 0;
        ASSERT_EQ(stream->Write(content, static_cast<ULONG>(strlen(content)), &n), S_OK);
        // Releasing the stream closes the file before the next open.
        stream = nullptr;
    }
    ASSERT_EQ(CreateStreamOnFileW(&stream, path.c_str(), GENERIC_READ), S_OK);
    EXPECT_EQ(read_String(stream.Get()), "short");  // GENERIC_WRITE truncates
    ULONG n = 0;
    EXPECT_EQ(stream->Write("x", 1, &n), STG_E_ACCESSDENIED);
}

TEST(StreamsFileStream, SeekStatSizeAndClone) {
    win::CTempFolder folder;
    std::u16string path = folder.get_Path(u"file.bin");
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnFileW(&stream, path.c_str(), GENERIC_READ | GENERIC_WRITE), S_OK);
    ULONG n = 0;
    ASSERT_EQ(stream->Write("abcdefgh", 8, &n), S_OK);
    STATSTG stat;
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 8u);
    EXPECT_EQ(stat.type, DWORD(STGTY_STREAM));
    EXPECT_EQ(stat.pwcsName, nullptr);
    ULARGE_INTEGER position{};
    // Six bytes back from the end of 8 is position 2, where "cd" starts.
    ASSERT_EQ(stream->Seek(make_LargeInteger(-6), STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 2u);
    char two[2];
    ASSERT_EQ(stream->Read(two, 2, &n), S_OK);
    EXPECT_EQ(std::string(two, 2), "cd");
    ComPtr<IStream> clone;
    ASSERT_EQ(stream->Clone(&clone), S_OK);
    ASSERT_EQ(clone->Read(two, 2, &n), S_OK);
    EXPECT_EQ(std::string(two, 2), "ef");  // the clone shares the position
    // Cuts the file to "abc" while the shared position stands at 6, past the new end.
    EXPECT_EQ(stream->SetSize(make_ULargeInteger(3)), S_OK);
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 3u);
    EXPECT_EQ(stream->Commit(0), S_OK);
    EXPECT_EQ(stream->LockRegion(make_ULargeInteger(0), make_ULargeInteger(2), LOCK_EXCLUSIVE), S_OK);
    // The unlock names the same range and lock type as the lock before it.
    EXPECT_EQ(stream->UnlockRegion(make_ULargeInteger(0), make_ULargeInteger(2), LOCK_EXCLUSIVE), S_OK);
    // A position before the start is an error for a file stream. The resource stream below moves
    // to 0 instead.
    EXPECT_EQ(stream->Seek(make_LargeInteger(-100), STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);
}

// A file stream hands what it wrote to the device every few megabytes; a seek back between the chunks and
// the closing flush must still leave every byte where it was written.
TEST(StreamsFileStream, LongWritesKeepEveryByte) {
    win::CTempFolder folder;
    std::u16string path = folder.get_Path(u"long.bin");
    std::string expected;
    {
        ComPtr<IStream> stream;
        ASSERT_EQ(CreateStreamOnFileW(&stream, path.c_str(), GENERIC_READ | GENERIC_WRITE), S_OK);
        std::string chunk(1 << 20, '\0');
        for (int i = 0; i < 20; ++i) {
            // Each megabyte has its own letter, 'a' to 't', so a chunk that is lost, repeated or
            // misplaced changes the content and not just the size.
            std::fill(chunk.begin(), chunk.end(), static_cast<char>('a' + i));
            ULONG n = 0;
            ASSERT_EQ(stream->Write(chunk.data(), static_cast<ULONG>(chunk.size()), &n), S_OK);
            ASSERT_EQ(n, chunk.size());
            expected += chunk;
        }
        // Goes back into the first chunk after 20 MB of writes. The three bytes must replace
        // positions 5 to 7 and leave the rest alone.
        ASSERT_EQ(stream->Seek(make_LargeInteger(5), STREAM_SEEK_SET, nullptr), S_OK);
        ULONG n = 0;
        ASSERT_EQ(stream->Write("XYZ", 3, &n), S_OK);
        expected.replace(5, 3, "XYZ");
    }
    // The writing stream is gone by now, so what is read back includes its closing flush.
    ComPtr<IStream> reader;
    ASSERT_EQ(CreateStreamOnFileW(&reader, path.c_str(), GENERIC_READ), S_OK);
    // A plain truth check keeps a mismatch from printing two strings of 20 MB.
    EXPECT_TRUE(read_String(reader.Get()) == expected);
}

TEST(StreamsHandleStream, OwnershipOfTheHandle) {
    win::CTempFolder folder;
    std::u16string path = folder.get_Path(u"h.txt");
    HANDLE handle =
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    {
        ComPtr<IStream> stream;
        // FALSE leaves the handle with the caller, who has to close it after the stream is
        // released.
        ASSERT_EQ(CreateStreamOnHandle(&stream, handle, FALSE), S_OK);
        ULONG n = 0;
        EXPECT_EQ(stream->Write("kept", 4, &n), S_OK);
    }
    EXPECT_TRUE(CloseHandle(handle));  // still open after the stream went
    ComPtr<IStream> none;
    // A null handle is refused even when ownership is offered, and the out pointer stays null.
    EXPECT_EQ(CreateStreamOnHandle(&none, nullptr, TRUE), E_FAIL);
    EXPECT_FALSE(none);
}

TEST(StreamsResourceStream, SeekReadAndReadOnly) {
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnResourceW(&stream, nullptr, MAKEINTRESOURCEW(10), RT_RCDATA), S_OK);
    ULARGE_INTEGER position{};
    // The resource is 10 bytes long, so four back from the end is position 6, and the read of 100
    // gives just the four bytes left.
    ASSERT_EQ(stream->Seek(make_LargeInteger(-4), STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 6u);
    char buffer[100];
    ULONG n = 0;
    ASSERT_EQ(stream->Read(buffer, 100, &n), S_OK);
    EXPECT_EQ(std::string(buffer, n), "6789");
    EXPECT_EQ(stream->Read(buffer, 100, &n), S_FALSE);
    EXPECT_EQ(stream->Write("x", 1, &n), STG_E_ACCESSDENIED);
    // The position is 10 after the reads, so the target would be -40. It is clamped to 0 and the
    // call succeeds.
    EXPECT_EQ(stream->Seek(make_LargeInteger(-50), STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 0u);
    // 7 is none of the three seek origins, which are 0 to 2.
    EXPECT_EQ(stream->Seek(make_LargeInteger(0), 7, &position), E_INVALIDARG);
    STATSTG stat;
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 10u);
    auto copy = memory_Stream();
    ULARGE_INTEGER read{}, written{};
    ASSERT_EQ(stream->Seek(make_LargeInteger(3), STREAM_SEEK_SET, nullptr), S_OK);
    // Copying starts at the current position, 3, and stops at the end: 7 bytes of the 100 asked
    // for, and the count reports those 7.
    ASSERT_EQ(stream->CopyTo(copy.Get(), make_ULargeInteger(100), &read, &written), S_OK);
    EXPECT_EQ(copy->data_, bytes_Of("3456789"));
    EXPECT_EQ(read.QuadPart, 7u);
    ComPtr<IStream> missing;
    EXPECT_EQ(CreateStreamOnResourceW(&missing, nullptr, MAKEINTRESOURCEW(11), RT_RCDATA), E_FAIL);
    EXPECT_FALSE(missing);
}

TEST(StreamsSocketStream, BothDirections) {
    // Gives two connected sockets inside this process, so no network is needed. Each stream is
    // created with TRUE and takes over its descriptor, so the test closes neither itself.
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ComPtr<IStream> left, right;
    ASSERT_EQ(CreateStreamOnSocket(&left, SOCKET(pair[0]), TRUE), S_OK);
    ASSERT_EQ(CreateStreamOnSocket(&right, SOCKET(pair[1]), TRUE), S_OK);
    ULONG n = 0;
    ASSERT_EQ(left->Write("ping", 4, &n), S_OK);
    EXPECT_EQ(n, 4u);
    char buffer[8];
    // Read returns the 4 bytes that are there and does not wait to fill all 8.
    ASSERT_EQ(right->Read(buffer, 8, &n), S_OK);
    EXPECT_EQ(std::string(buffer, n), "ping");
    left = nullptr;  // closes its end
    // The closed peer shows as S_OK with zero bytes, not as S_FALSE.
    ASSERT_EQ(right->Read(buffer, 8, &n), S_OK);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(right->Write("pong", 4, &n), E_FAIL);  // the peer is gone: an error, not SIGPIPE
}

TEST(StreamsPipeStream, WhatIsWrittenComesBackAndClonesAreSeparate) {
    ComPtr<IStream> pipe;
    ASSERT_EQ(CreateInstancePipe(&pipe, 4096), S_OK);
    ULONG n = 0;
    ASSERT_EQ(pipe->Write("through", 7, &n), S_OK);
    EXPECT_EQ(n, 7u);
    char buffer[16];
    ASSERT_EQ(pipe->Read(buffer, 16, &n), S_OK);
    EXPECT_EQ(std::string(buffer, n), "through");
    ComPtr<IStream> clone;
    ASSERT_EQ(pipe->Clone(&clone), S_OK);
    // The clone has a buffer of its own: "c" comes back from the clone only, while "p" stays in
    // the first pipe and turns up again at the end of the test.
    ASSERT_EQ(clone->Write("c", 1, &n), S_OK);
    ASSERT_EQ(pipe->Write("p", 1, &n), S_OK);
    ASSERT_EQ(clone->Read(buffer, 16, &n), S_OK);
    EXPECT_EQ(std::string(buffer, n), "c");
    EXPECT_EQ(pipe->Seek(make_LargeInteger(0), STREAM_SEEK_SET, nullptr), E_NOTIMPL);
    // A writer thread and a reader: more than the pipe holds passes through.
    std::string sent(1 << 20, 'w');
    // Writing has its own thread because a megabyte does not fit in the pipe, so Write can finish
    // only while someone reads. It counts into its own variable, since the main thread is using n.
    std::thread writer([&] {
        ULONG put = 0;
        EXPECT_EQ(pipe->Write(sent.data(), static_cast<ULONG>(sent.size()), &put), S_OK);
    });
    std::string got;
    // The byte count ends this loop, not an end of data, as the pipe stays open. The extra byte is
    // the "p" left from before, which must come out ahead of the megabyte.
    while (got.size() < sent.size() + 1) {
        ASSERT_EQ(pipe->Read(buffer, 16, &n), S_OK);
        got.append(buffer, n);
    }
    writer.join();
    EXPECT_TRUE(got == "p" + sent) << got.size();
}

TEST(StreamsOtherStreams, HttpStreamAndStandardOutput) {
    EXPECT_EQ(CreateHTTPStream(), E_FAIL);
    ComPtr<IStream> out;
    ASSERT_EQ(CreateStdStream(&out), S_OK);
    ULONG n = 0;
    // Writing zero bytes checks the call without adding anything to the test's own output.
    EXPECT_EQ(out->Write("", 0, &n), S_OK);
}

// A tiny HTTP/1.0 server on 127.0.0.1: "/hello" answers a text, "/big" three megabytes, anything else 404.
class CHttpServer {
public:
    // The port is left at 0, so the system picks a free one, and getsockname reads it back for the
    // URLs. Listening starts before the constructor returns, so a client can connect at once and
    // wait in the queue until the thread accepts it.
    CHttpServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        listen(listener_, 8);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: the flag is set first, then the shutdown wakes a blocked accept, and the
    // join waits for the thread to leave. A std::thread destroyed while still joinable would end
    // the program.
    ~CHttpServer() {
        stop_ = true;
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
    }
    std::u16string url(const char* path) const {
        return text::from_Utf8("http://127.0.0.1:" + std::to_string(port_) + path);
    }

private:
    void serve() {
        // Clients are served one after another on the single thread, with one request for each
        // connection.
        while (!stop_) {
            int client = accept(listener_, nullptr, nullptr);
            // This is the way out when the destructor has shut the listener down during a wait.
            if (client < 0) break;
            std::string request;
            char buffer[1024];
            // A request can arrive in several parts, so reading goes on until the blank line that
            // ends the headers.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, n);
            }
            // The path starts after "GET ", at index 4, and runs to the next space. In "GET /hello
            // HTTP/1.0" that space is at 10, which leaves 6 characters, "/hello".
            std::string path = request.substr(4, request.find(' ', 4) - 4);
            std::string status = "200 OK", body;
            if (path == "/hello")
                body = "Hallo Welt";
            else if (path == "/big")
                body = std::string(3 << 20, 'b');
            else
                status = "404 Not Found", body = "<html>missing</html>";
            std::string reply = "HTTP/1.0 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                                "\r\nConnection: close\r\n\r\n" + body;
            // One send may take only part of a large reply, so the rest is sent from where it
            // stopped. MSG_NOSIGNAL turns a client that has hung up into an error return instead
            // of a signal that would kill the test.
            for (std::size_t sent = 0; sent < reply.size();) {
                ssize_t n = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            close(client);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    // Atomic because the destroying thread sets it while the server thread reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Records what a download reports and can cancel it. Several callbacks answer E_NOTIMPL, and the
// download has to succeed all the same.
class CBindStatus final : public com::ComObject<IBindStatusCallback> {
public:
    std::vector<ULONG> statuses;
    bool started = false;
    // Starts as S_FALSE, so a later S_OK shows that OnStopBinding was really called.
    HRESULT stopped = S_FALSE;
    bool cancel = false;
    HRESULT OnStartBinding(DWORD, IBinding*) override {
        started = true;
        return S_OK;
    }
    HRESULT GetPriority(LONG*) override { return E_NOTIMPL; }
    HRESULT OnLowResource(DWORD) override { return E_NOTIMPL; }
    HRESULT OnProgress(ULONG, ULONG, ULONG status, LPCWSTR) override {
        // Repeats of the same status in a row are kept once, so the expected list does not depend
        // on how often progress is reported.
        if (statuses.empty() || statuses.back() != status) statuses.push_back(status);
        // Cancels only when data is about to arrive, so connecting still goes through first.
        return cancel && status == BINDSTATUS_BEGINDOWNLOADDATA ? E_ABORT : S_OK;
    }
    HRESULT OnStopBinding(HRESULT result, LPCWSTR) override {
        stopped = result;
        return S_OK;
    }
    HRESULT GetBindInfo(DWORD*, BINDINFO*) override { return E_NOTIMPL; }
    HRESULT OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override { return S_OK; }
    HRESULT OnObjectAvailable(REFIID, IUnknown*) override { return E_NOTIMPL; }
};

TEST(StreamsUrlStream, ContentStatusErrorsAndProgress) {
    // Declared first and so destroyed last, after the streams that talk to it.
    CHttpServer server;
    auto status = com::make_object<CBindStatus>();
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnURLW(&stream, server.url("/hello").c_str(), status.Get()), S_OK);
    EXPECT_EQ(read_String(stream.Get()), "Hallo Welt");
    EXPECT_TRUE(status->started);
    EXPECT_EQ(status->stopped, S_OK);
    EXPECT_EQ(status->statuses, (std::vector<ULONG>{BINDSTATUS_CONNECTING, BINDSTATUS_BEGINDOWNLOADDATA,
                                                    BINDSTATUS_ENDDOWNLOADDATA}));

    // An error page is a failure, not content.
    auto failed = com::make_object<CBindStatus>();
    ComPtr<IStream> missing;
    // The server's 404 reaches the caller twice, as the return value and through OnStopBinding,
    // and no stream is handed out.
    EXPECT_EQ(CreateStreamOnURLW(&missing, server.url("/missing").c_str(), failed.Get()),
              INET_E_OBJECT_NOT_FOUND);
    EXPECT_FALSE(missing);
    EXPECT_EQ(failed->stopped, INET_E_OBJECT_NOT_FOUND);

    // Large content arrives whole while the reader takes it piece by piece.
    ASSERT_EQ(CreateStreamOnURLW(&stream, server.url("/big").c_str(), nullptr), S_OK);
    std::string big = read_String(stream.Get());
    // Three megabytes are 3145728 bytes, at least 768 reads of the 4096-byte buffer.
    EXPECT_EQ(big.size(), std::size_t(3) << 20);

    auto cancel = com::make_object<CBindStatus>();
    cancel->cancel = true;
    // The callback's own E_ABORT comes back from the create call, although "/hello" would
    // otherwise succeed.
    EXPECT_EQ(CreateStreamOnURLW(&stream, server.url("/hello").c_str(), cancel.Get()), E_ABORT);
}

TEST(StreamsUrlStream, ConnectionAndUrlFailures) {
    // Binding to port 0 finds a free port. Closing the socket then leaves an address where a
    // connection is refused.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    close(probe);  // nobody listens there now
    std::u16string refused =
        text::from_Utf8("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/");
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnURLW(&stream, refused.c_str(), nullptr), INET_E_CANNOT_CONNECT);
    // The scheme alone decides this failure, and it has its own code, apart from a server that
    // cannot be reached.
    EXPECT_EQ(CreateStreamOnURLW(&stream, u"gopher://127.0.0.1/", nullptr), INET_E_UNKNOWN_PROTOCOL);
    EXPECT_EQ(CreateStreamOnURLW(&stream, u"", nullptr), INET_E_INVALID_URL);
    EXPECT_FALSE(stream);
}

}  // namespace
}  // namespace streams::test
