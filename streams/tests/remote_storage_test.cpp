// The FTP and HTTP storages against servers on 127.0.0.1: names, downloads, the connection pool, logins and
// failures.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/text/text.h"
#include "platform/win/file.h"
#include "streams/remote.h"
#include "streams/tests/TestStreams.h"
#include "streams/tests/remote_servers.h"

namespace streams::test {
namespace {

// Checks read-only storages over FTP and HTTP by running them against local servers and comparing
// both the data and what the servers saw. A storage is created with host, port, base path and
// login, and connection failures show when an entry is opened. The helpers open an entry and read
// it to its end, which a stream reports as S_OK with zero bytes. Connection counts and recorded
// requests on the server side show whether connections are reused and how names and logins are
// sent.
std::string read_All(IStream* stream, ULONG piece = 4096) {
    std::string data;
    std::vector<char> buffer(piece);
    for (;;) {
        ULONG got = 0;
        HRESULT hr = stream->Read(buffer.data(), piece, &got);
        EXPECT_EQ(hr, S_OK);
        if (FAILED(hr) || got == 0) break;
        data.append(buffer.data(), got);
    }
    return data;
}

// On a failed open it records the error and returns "<not opened>", so the caller's comparison
// fails as well instead of using a null stream.
std::string read_Entry(IStorageIn* storage, const char16_t* name) {
    ComPtr<IStream> stream;
    HRESULT hr = storage->open_Stream(&stream, name);
    EXPECT_EQ(hr, S_OK) << text::to_Utf8(name);
    return stream ? read_All(stream.Get()) : "<not opened>";
}

std::u16string string_Of(IStorageIn* storage) {
    ComPtr<IStringable> stringable;
    EXPECT_EQ(storage->QueryInterface(IID_PPV_ARGS(&stringable)), S_OK);
    const char16_t* text = nullptr;
    EXPECT_EQ(stringable->get_String(&text), S_OK);
    return text ? text : u"";
}

using Factory = HRESULT (*)(IStorageIn**, const char16_t*, int, const char16_t*, const char16_t*,
                            const char16_t*, int);

TEST(RemoteStorage, BaseAndNamesAreJoinedWithSlashes) {
    for (Factory make : {&CreateStorageInOnFtpW, &CreateStorageInOnHttpW}) {
        ComPtr<IStorageIn> storage;
        // No server is needed for these names, so an arbitrary port does. The backslash becomes a
        // slash and a closing slash is added: "pub\data" gives "pub/data/".
        ASSERT_EQ(make(&storage, u"127.0.0.1", 1, u"pub\\data", nullptr, nullptr, 0), S_OK);
        EXPECT_EQ(string_Of(storage.Get()), u"pub/data/");
        char16_t full[MAX_PATH];
        int length = 0;
        // The "." step is dropped while joining, and the returned length, not a terminator, bounds
        // the comparison below.
        ASSERT_EQ(storage->get_FullName(full, &length, u"a/./b.txt"), S_OK);
        EXPECT_EQ(std::u16string(full, length), u"pub/data/a/b.txt");

        ComPtr<IStorageIn> sub, parent;
        ASSERT_EQ(storage->open_Storage(&sub, u"sub"), S_OK);
        EXPECT_EQ(string_Of(sub.Get()), u"pub/data/sub/");
        const char16_t* leaf = nullptr;
        // Splits at the last slash: "x/y/z.txt" gives a storage for "x/y/" under the base and the
        // leaf "z.txt".
        ASSERT_EQ(storage->open_Parent(&parent, &leaf, u"x/y/z.txt"), S_OK);
        EXPECT_EQ(string_Of(parent.Get()), u"pub/data/x/y/");
        EXPECT_EQ(std::u16string(leaf), u"z.txt");

        ComPtr<IStorageIn> root;
        ASSERT_EQ(make(&root, u"127.0.0.1", 1, nullptr, nullptr, nullptr, 0), S_OK);
        EXPECT_EQ(string_Of(root.Get()), u"/");
        ComPtr<IStream> none;
        // Refused for its name and not for the unreachable server, which would give E_FAIL as in
        // the next test. Steps that climb out of the base do not get as far as a connection.
        EXPECT_EQ(storage->open_Stream(&none, u"../../etc/passwd"), STG_E_INVALIDNAME);
    }
}

TEST(RemoteStorage, ServerThatCannotBeReachedFailsAtOpen) {
    // Takes a free port from the system and closes the socket again, which yields a port number
    // where a connection is refused.
    int fd = listen_Local(0);
    ASSERT_GE(fd, 0);
    int port = port_Of(fd);
    ::close(fd);  // nobody listens there now
    for (Factory make : {&CreateStorageInOnFtpW, &CreateStorageInOnHttpW}) {
        ComPtr<IStorageIn> storage;
        // Creating the storage succeeds even though nobody listens; the failure comes from
        // open_Stream.
        ASSERT_EQ(make(&storage, u"127.0.0.1", port, u"pub", nullptr, nullptr, 0), S_OK);
        ComPtr<IStream> stream;
        EXPECT_EQ(storage->open_Stream(&stream, u"file.txt"), E_FAIL);
        EXPECT_EQ(stream, nullptr);
        ComPtr<IStorageIn> bad;
        // The host holds "/" and "?", which would end the host part if it were pasted into a URL.
        // This too is reported at open.
        ASSERT_EQ(make(&bad, u"evil.example/x?", port, u"pub", nullptr, nullptr, 0), S_OK);
        EXPECT_EQ(bad->open_Stream(&stream, u"file.txt"), E_FAIL);
    }
}

// ---- HTTP ----

class RemoteHttp : public ::testing::Test {
protected:
    // 3 << 20 is 3,145,728 bytes. The letters repeat every 26 bytes, which divides neither 1000
    // nor 4096, so a lost or doubled block of such a size shifts the pattern: 4096 bytes shift it
    // by 14 letters.
    static std::string big_Page() {
        std::string page(3 << 20, '\0');
        for (std::size_t i = 0; i < page.size(); ++i)
            page[i] = static_cast<char>('a' + i % 26);
        return page;
    }

    void SetUp() override {
        ASSERT_TRUE(server.is_Running());
        // A user and a password are passed on purpose, so that the first test can show that they
        // are not sent.
        ASSERT_EQ(
            CreateStorageInOnHttpW(&storage, u"127.0.0.1", server.get_Port(), u"/pub", u"user", u"pw", 0),
            S_OK);
    }

    // The server compares paths as they arrive, still encoded, so the odd name is listed with
    // upper and lower case hex digits. Declared before storage, the server is destroyed after it
    // and still runs while the storage lets its connections go.
    CHttpTestServer server{{{"/pub/a.txt", "first page"},
                            {"/pub/b.txt", "second page"},
                            {"/pub/sub/c.txt", "third page"},
                            {"/pub/a%20b.txt", "blank"},
                            {"/pub/x%3Fy%23z", "odd"},
                            {"/pub/x%3fy%23z", "odd"},
                            {"/pub/big.bin", big_Page()}}};
    ComPtr<IStorageIn> storage;
};

TEST_F(RemoteHttp, GetsThePageWithTheAgentAndNoLogin) {
    EXPECT_EQ(read_Entry(storage.Get(), u"a.txt"), "first page");
    // Complete at this point, because the server records a request before it answers. It also
    // stores the headers in lower case, which is why the searches below are written that way.
    auto requests = server.get_Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].line, "GET /pub/a.txt HTTP/1.1");
    EXPECT_NE(requests[0].headers.find("user-agent: dr. velmor morav"), std::string::npos);
    EXPECT_NE(requests[0].headers.find("accept: */*"), std::string::npos);
    EXPECT_EQ(requests[0].headers.find("authorization"), std::string::npos);
}

TEST_F(RemoteHttp, NamesAreEncodedIntoThePath) {
    EXPECT_EQ(read_Entry(storage.Get(), u"a b.txt"), "blank");
    // Unencoded, "?" would start a query and "#" a fragment, and the server would be asked for
    // "/pub/x".
    EXPECT_EQ(read_Entry(storage.Get(), u"x?y#z"), "odd");
    auto requests = server.get_Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Hex digits of either case mean the same.
    std::string line = requests[1].line;
    // Raises the whole line and not just the hex digits, so the expected text has "/PUB/X" too.
    for (char& c : line)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(line, "GET /PUB/X%3FY%23Z HTTP/1.1");
}

TEST_F(RemoteHttp, MissingPageFailsInsteadOfReadingTheErrorPage) {
    ComPtr<IStream> stream;
    // The server sends a body with its 404. The open has to fail on the status, or the caller
    // would read "no such page" as the file's contents.
    EXPECT_EQ(storage->open_Stream(&stream, u"missing.txt"), E_FAIL);
    EXPECT_EQ(stream, nullptr);
    // The storage must still work after the failure; whether it uses the same connection is left
    // open here.
    EXPECT_EQ(read_Entry(storage.Get(), u"a.txt"), "first page");
}

TEST_F(RemoteHttp, ReleasedConnectionsServeTheNextEntry) {
    EXPECT_EQ(read_Entry(storage.Get(), u"a.txt"), "first page");
    ComPtr<IStorageIn> sub;
    ASSERT_EQ(storage->open_Storage(&sub, u"sub"), S_OK);
    EXPECT_EQ(read_Entry(sub.Get(), u"c.txt"), "third page");
    // The storage and its substorage share released connections: two entries read one after the
    // other took a single connection.
    EXPECT_EQ(server.get_Connections(), 1);

    ComPtr<IStream> first, second;
    // Two streams open at once cannot share a connection. One can take the idle connection and the
    // other needs a new one, which makes two in total. Reading them in reverse order shows that
    // neither depends on the other's progress.
    ASSERT_EQ(storage->open_Stream(&first, u"a.txt"), S_OK);
    ASSERT_EQ(storage->open_Stream(&second, u"b.txt"), S_OK);
    EXPECT_EQ(read_All(second.Get()), "second page");
    EXPECT_EQ(read_All(first.Get()), "first page");
    EXPECT_EQ(server.get_Connections(), 2);
}

TEST_F(RemoteHttp, LargeDownloadArrivesWholeInSmallReads) {
    ComPtr<IStream> stream;
    ASSERT_EQ(storage->open_Stream(&stream, u"big.bin"), S_OK);
    // The storage may go while the stream lives.
    storage = nullptr;
    // Reads in pieces of 1000 bytes, which do not line up with the sizes in which data tends to
    // arrive, so leftovers have to be kept between reads.
    std::string data = read_All(stream.Get(), 1000);
    EXPECT_EQ(data.size(), std::size_t{3} << 20);
    EXPECT_EQ(data, big_Page());
    // Starts at 7 to show that a read past the end sets the count to 0. The result is S_OK there,
    // not S_FALSE.
    ULONG got = 7;
    char byte = 0;
    EXPECT_EQ(stream->Read(&byte, 1, &got), S_OK);
    EXPECT_EQ(got, 0u);
}

TEST_F(RemoteHttp, AbandonedDownloadLeavesTheConnectionUsable) {
    ComPtr<IStream> stream;
    ASSERT_EQ(storage->open_Stream(&stream, u"big.bin"), S_OK);
    char start[10] = {};
    ULONG got = 0;
    ASSERT_EQ(stream->Read(start, sizeof(start), &got), S_OK);
    // Compares just as many bytes as were delivered, since a read may return fewer than asked for.
    EXPECT_EQ(std::string(start, got), big_Page().substr(0, got));
    // Released with nearly the whole 3 MB unread. The next entries must not begin with the rest of
    // this page, whichever connection serves them.
    stream = nullptr;
    EXPECT_EQ(read_Entry(storage.Get(), u"a.txt"), "first page");
    EXPECT_EQ(read_Entry(storage.Get(), u"b.txt"), "second page");
}

TEST_F(RemoteHttp, StreamsAreReadOnly) {
    ComPtr<IStream> stream;
    ASSERT_EQ(storage->open_Stream(&stream, u"a.txt"), S_OK);
    // A nonzero start shows that the refused write sets the count to 0. The count pointer may also
    // be null, as the next call checks.
    ULONG written = 5;
    EXPECT_EQ(stream->Write("x", 1, &written), STG_E_ACCESSDENIED);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(stream->Write("x", 1, nullptr), STG_E_ACCESSDENIED);
    ULONG got = 0;
    EXPECT_EQ(stream->Read(nullptr, 4, &got), STG_E_INVALIDPOINTER);
    ComPtr<IResettableStream> resettable;
    EXPECT_EQ(stream.As(&resettable), E_NOINTERFACE);
}

TEST_F(RemoteHttp, PortUsesItsLow16Bits) {
    ComPtr<IStorageIn> wide;
    // Adding 65536 leaves the low 16 bits as they are: 40000 + 65536 = 105536, which is 40000
    // again after the cut.
    ASSERT_EQ(
        CreateStorageInOnHttpW(&wide, u"127.0.0.1", server.get_Port() + 65536, u"pub", nullptr, nullptr, 0),
        S_OK);
    EXPECT_EQ(read_Entry(wide.Get(), u"a.txt"), "first page");
}

TEST(RemoteHttpDefaults, PortZeroOrBelowIs80) {
    CHttpTestServer server({{"/index.txt", "on port 80"}}, 80);
    // Ports below 1024 often need special rights and port 80 may be in use, so failing to get it
    // says nothing about the storage and the test is skipped.
    if (!server.is_Running()) GTEST_SKIP() << "port 80 of 127.0.0.1 is not free or not allowed";
    for (int port : {0, -1}) {
        ComPtr<IStorageIn> storage;
        ASSERT_EQ(CreateStorageInOnHttpW(&storage, u"127.0.0.1", port, u"", nullptr, nullptr, 0), S_OK);
        EXPECT_EQ(read_Entry(storage.Get(), u"index.txt"), "on port 80");
    }
}

// ---- FTP ----

class RemoteFtp : public ::testing::Test {
protected:
    void SetUp() override {
        TAV_NEED_JUDGE(CFtpTestServer::is_Available(), CFtpTestServer::kJudge);
        // The tree is complete before the server starts; each temporary ofstream closes its file
        // at the end of its statement.
        std::filesystem::create_directories(root() + "/pub/sub");
        std::ofstream(root() + "/pub/a.txt") << "first file";
        std::ofstream(root() + "/pub/b.txt") << "second file";
        std::ofstream(root() + "/pub/sub/c.txt") << "third file";
        server =
            std::make_unique<CFtpTestServer>(root(), text::to_Utf8(temp.get_Path(u"events.log")), port());
        // A fixed port that is taken skips the test. With port 0 any free port would do, so
        // getting none is a real failure and is caught by the assertion below.
        if (port() != 0 && server->get_Port() == 0) GTEST_SKIP() << "port " << port() << " is not free";
        ASSERT_NE(server->get_Port(), 0);
    }

    // The port the server should listen on, with 0 for any free one. RemoteFtpDefaults overrides
    // it to test the default port.
    virtual int port() const { return 0; }
    std::string root() const { return text::to_Utf8(temp.get_Path(u"root")); }

    // The value -2 stands for the port of the running server. Zero could not serve for this,
    // because PortZeroIs21 has to pass 0 through to the storage.
    ComPtr<IStorageIn> open(const char16_t* user, const char16_t* password, const char16_t* path = u"pub",
                            int port = -2) {
        ComPtr<IStorageIn> storage;
        EXPECT_EQ(CreateStorageInOnFtpW(&storage, u"127.0.0.1", port == -2 ? server->get_Port() : port, path,
                                        user, password, 0),
                  S_OK);
        return storage;
    }

    // Server events come a moment after the client saw the reply.
    bool wait_For(const std::string& event, int count = 1) {
        // Looks up to 500 times at intervals of 10 ms, so about 5 seconds at most. The final
        // comparison is for equality, so more events than expected fail as well.
        for (int i = 0; i < 500 && server->count(event) < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return server->count(event) == count;
    }

    win::CTempFolder temp;
    // Declared after temp, so it is destroyed first and the folder with its files and log outlives
    // the server.
    std::unique_ptr<CFtpTestServer> server;
};

TEST_F(RemoteFtp, EmptyLoginIsAnonymous) {
    auto storage = open(u"", u"");
    EXPECT_EQ(read_Entry(storage.Get(), u"a.txt"), "first file");
    // The server's own log is what proves the login name; the file's contents would be the same
    // for another user.
    EXPECT_TRUE(wait_For("login anonymous"));
}

TEST_F(RemoteFtp, UserNameAndEmptyPasswordAreBothSent) {
    auto storage = open(u"user", u"");
    EXPECT_EQ(read_Entry(storage.Get(), u"a.txt"), "first file");
    EXPECT_TRUE(wait_For("login user"));
}

TEST_F(RemoteFtp, UserAndPasswordLogIn) {
    auto storage = open(u"reader", u"s3cret");
    EXPECT_EQ(read_Entry(storage.Get(), u"sub/c.txt"), "third file");
    EXPECT_TRUE(wait_For("login reader"));
    // The storage with the wrong password is created without complaint, as open() expects S_OK;
    // the refused login shows when an entry is opened.
    auto wrong = open(u"reader", u"wrong");
    ComPtr<IStream> stream;
    EXPECT_EQ(wrong->open_Stream(&stream, u"a.txt"), E_FAIL);
}

TEST_F(RemoteFtp, ReleasedConnectionsServeTheNextEntry) {
    auto storage = open(nullptr, nullptr);
    EXPECT_EQ(read_Entry(storage.Get(), u"a.txt"), "first file");
    ComPtr<IStorageIn> sub;
    ASSERT_EQ(storage->open_Storage(&sub, u"sub"), S_OK);
    EXPECT_EQ(read_Entry(sub.Get(), u"c.txt"), "third file");
    // The second file came from a substorage and still used the first connection, so the pool is
    // shared with it.
    EXPECT_EQ(server->count("connect"), 1);

    ComPtr<IStream> first, second;
    ASSERT_EQ(storage->open_Stream(&first, u"a.txt"), S_OK);
    ASSERT_EQ(storage->open_Stream(&second, u"b.txt"), S_OK);
    EXPECT_EQ(read_All(second.Get()), "second file");
    EXPECT_EQ(read_All(first.Get()), "first file");
    // Both streams were open together, so a second connection was needed. wait_For allows for the
    // event reaching the log late.
    EXPECT_TRUE(wait_For("connect", 2));
}

TEST_F(RemoteFtp, MissingFileFailsAndTheConnectionStaysUsable) {
    auto storage = open(nullptr, nullptr);
    ComPtr<IStream> stream;
    EXPECT_EQ(storage->open_Stream(&stream, u"missing.txt"), E_FAIL);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(read_Entry(storage.Get(), u"b.txt"), "second file");
    // A missing file does not cost the connection: the failed open and the successful read after
    // it were served by the same one.
    EXPECT_EQ(server->count("connect"), 1);
    ULONG written = 0;
    ASSERT_EQ(storage->open_Stream(&stream, u"a.txt"), S_OK);
    EXPECT_EQ(stream->Write("x", 1, &written), STG_E_ACCESSDENIED);
}

TEST_F(RemoteFtp, AbsolutePathStartsAtTheServersRoot) {
    auto storage = open(nullptr, nullptr, u"/pub/sub");
    // The leading slash survives here, whereas "pub" without one stays relative to the folder
    // where the login starts.
    EXPECT_EQ(string_Of(storage.Get()), u"/pub/sub/");
    EXPECT_EQ(read_Entry(storage.Get(), u"c.txt"), "third file");
}

TEST_F(RemoteFtp, ReaderOverAnEntry) {
    auto storage = open(nullptr, nullptr);
    ComPtr<IReader> reader;
    ASSERT_EQ(storage->get_Reader(&reader, u"a.txt", u"UTF-8"), S_OK);
    // The qualified name reaches the read_All of the enclosing namespace, which takes a reader and
    // returns a result with a text member. Unqualified, the read_All of this file would hide it.
    EXPECT_EQ(streams::test::read_All(reader.Get()).text, u"first file");
}

// Runs the same setup with the server on port 21. Where that port cannot be had, SetUp skips the
// test.
class RemoteFtpDefaults : public RemoteFtp {
protected:
    int port() const override { return 21; }
};

TEST_F(RemoteFtpDefaults, PortZeroIs21) {
    // Passes 0 and not the server's port, so the read succeeds just when the storage turns 0 into
    // 21 by itself.
    auto storage = open(nullptr, nullptr, u"pub", 0);
    EXPECT_EQ(read_Entry(storage.Get(), u"a.txt"), "first file");
}

}  // namespace
}  // namespace streams::test
