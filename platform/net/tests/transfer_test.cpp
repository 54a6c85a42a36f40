// Transfers against a server on 127.0.0.1: content in pieces, pause, statuses, failures, the scheme and
// redirect rules, uploads and the reuse of one connection.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/net/tests/http_server.h"
#include "platform/net/transfer.h"
#include "platform/testing/FtpTestServer.h"
#include "platform/testing/TempFolder.h"

namespace net::test {
namespace {

// 262144 bytes of the repeated alphabet: a lost, doubled or swapped piece shows up in a comparison
// unless it shifts the text by a multiple of 26. The size is far above what libcurl hands to the
// sink in one call.
std::string big_Body() {
    std::string body(256 << 10, '\0');
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>('a' + i % 26);
    return body;
}

// Runs on the server's connection threads and keeps no state, so it needs no lock. "/echo" returns
// the method in front of the body, which lets a test see both what was sent and how.
std::string answer(const Request& request) {
    if (request.path == "/hello") return CHttpServer::reply("200 OK", "hello");
    if (request.path == "/big") return CHttpServer::reply("200 OK", big_Body());
    if (request.path == "/echo") return CHttpServer::reply("200 OK", request.method + " " + request.body);
    if (request.path == "/moved") return CHttpServer::reply("302 Found", "", "Location: /hello\r\n");
    if (request.path == "/loop") return CHttpServer::reply("302 Found", "", "Location: /loop\r\n");
    // An http answer that points at a local file: download_Rules allows file for the request's own
    // URL but not as a redirect target.
    if (request.path == "/to-file")
        return CHttpServer::reply("302 Found", "", "Location: file:///etc/hostname\r\n");
    return CHttpServer::reply("404 Not Found", "no such page");
}

// Each test gets a server of its own, so its connection count starts at 0. The sink runs inside
// pump() on the test's thread, and body and pieces need no lock.
class Transfer : public ::testing::Test {
protected:
    // Collects what arrives into `body`, counting the pieces.
    void collect(CTransfer& transfer) {
        transfer.set_Sink([this](std::string_view bytes) {
            body.append(bytes);
            ++pieces;
            return CTransfer::Take::Accept;
        });
    }

    CHttpServer server{&answer};
    std::string body;
    int pieces = 0;
};

TEST_F(Transfer, BodyArrivesInPiecesWithItsStatus) {
    CTransfer transfer;
    transfer.set_Rules(download_Rules(20));
    transfer.set_Url(server.url("/big"));
    collect(transfer);
    ASSERT_TRUE(transfer.start());
    // start() only queues the request; nothing can have ended before the first pump().
    EXPECT_FALSE(transfer.is_Done());
    EXPECT_EQ(transfer.run(), Outcome::Done);
    EXPECT_EQ(body, big_Body());
    // More than one call of the sink shows that the body is passed on as it comes, not gathered
    // first.
    EXPECT_GT(pieces, 1);
    EXPECT_EQ(transfer.get_ResponseCode(), 200);
    EXPECT_EQ(transfer.get_Received(), body.size());
    EXPECT_EQ(transfer.get_ContentLength(), static_cast<std::int64_t>(body.size()));
    EXPECT_EQ(transfer.get_EffectiveUrl(), server.url("/big"));
    EXPECT_EQ(transfer.get_ErrorText(), "");
}

// Covers both ways into the paused state: first the sink refuses a piece, later the test calls
// pause() itself.
TEST_F(Transfer, PausedTransferHoldsItsBytesUntilResumed) {
    CTransfer transfer;
    transfer.set_Rules(download_Rules(20));
    transfer.set_Url(server.url("/big"));
    bool refuse = true;
    transfer.set_Sink([&](std::string_view bytes) {
        if (refuse) return CTransfer::Take::Pause;
        body.append(bytes);
        return CTransfer::Take::Accept;
    });
    ASSERT_TRUE(transfer.start());
    // Steps until the sink has refused its first piece. The loop also ends if the request does,
    // which the assertion after it then reports.
    while (!transfer.is_Paused() && transfer.pump()) {
    }
    ASSERT_TRUE(transfer.is_Paused());
    // pump() has to go on returning true while paused, because the request has not ended, and it
    // may not offer the sink anything.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(transfer.pump(std::chrono::milliseconds(10)));
    // Only accepted bytes count, so the refused piece leaves the number at 0.
    EXPECT_EQ(transfer.get_Received(), 0u);

    // The refused piece comes again after resume.
    refuse = false;
    transfer.resume();
    // Stops after the first accepted bytes, so that most of the body can still be outstanding when
    // pause() is called.
    while (body.empty() && transfer.pump()) {
    }
    ASSERT_FALSE(body.empty());
    transfer.pause();
    std::size_t held = body.size();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(transfer.pump(std::chrono::milliseconds(10)));
    EXPECT_EQ(body.size(), held);
    transfer.resume();
    EXPECT_EQ(transfer.run(), Outcome::Done);
    EXPECT_EQ(body, big_Body());
}

TEST_F(Transfer, OutcomesOfStatusesRedirectsAndSchemes) {
    // Web only: the file URL below must be refused on the strength of these rules, although
    // download_Rules would allow it.
    constexpr Rules kWebOnly{kHttp, kHttp, 20};
    // With no redirect scheme the 302 itself is the answer, and the request ends as Done.
    constexpr Rules kNoRedirects{kHttp, 0, 0};
    struct Case {
        const char* url;  // a path on the server, or a whole URL
        Rules rules;
        bool failOnHttpError;
        Outcome outcome;
        long code;
        const char* body;
        const char* endsAt;  // the effective URL, as `url`
    };
    // The "/loop" row follows 3 redirects and fails on the next, so its code is the last 302. In
    // the "/to-file" row the code is also that of the redirect, while the effective URL already
    // names the refused target. Rows with a null endsAt never reached a server, and their URL is
    // not compared.
    const Case cases[] = {
        {"/hello", download_Rules(20), true, Outcome::Done, 200, "hello", "/hello"},
        {"/missing", download_Rules(20), true, Outcome::HttpError, 404, "", "/missing"},
        {"/missing", download_Rules(20), false, Outcome::Done, 404, "no such page", "/missing"},
        {"/moved", download_Rules(20), true, Outcome::Done, 200, "hello", "/hello"},
        {"/moved", kNoRedirects, true, Outcome::Done, 302, "", "/moved"},
        {"/loop", download_Rules(3), true, Outcome::TooManyRedirects, 302, "", "/loop"},
        {"/to-file", download_Rules(20), true, Outcome::UnsupportedScheme, 302, "", "file:///etc/hostname"},
        {"gopher://127.0.0.1/", download_Rules(20), true, Outcome::UnsupportedScheme, 0, "", nullptr},
        {"file:///etc/hostname", kWebOnly, true, Outcome::UnsupportedScheme, 0, "", nullptr},
        {"/hello", Rules{}, true, Outcome::UnsupportedScheme, 0, "", nullptr},
    };
    auto whole = [&](const char* url) { return url[0] == '/' ? server.url(url) : std::string(url); };
    for (const Case& c : cases) {
        // Names the row in a failure message; download_Rules shows as schemes 31, the sum of all
        // five bits.
        SCOPED_TRACE(std::string(c.url) + " schemes " + std::to_string(c.rules.schemes));
        body.clear();
        CTransfer transfer;
        transfer.set_Rules(c.rules);
        transfer.set_FailOnHttpError(c.failOnHttpError);
        transfer.set_Url(whole(c.url));
        collect(transfer);
        // The result is not checked, since the row with empty Rules makes start() return false;
        // run() then returns the outcome that start() recorded.
        transfer.start();
        EXPECT_EQ(transfer.run(), c.outcome);
        EXPECT_EQ(transfer.get_ResponseCode(), c.code);
        EXPECT_EQ(body, c.body);
        if (c.endsAt) {
            EXPECT_EQ(transfer.get_EffectiveUrl(), whole(c.endsAt));
        }
        // The text is empty exactly when the outcome is Done, whichever source the text came from.
        EXPECT_EQ(transfer.get_ErrorText().empty(), c.outcome == Outcome::Done);
    }
}

TEST_F(Transfer, RefusedConnectionSaysWhereItFailed) {
    // Binding to port 0 yields a port that was free a moment ago. Its number has to be read before
    // the socket is closed; after that a connection to it is refused.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    std::string port = std::to_string(CHttpServer::port_Of(probe));
    ::close(probe);  // nobody listens there now
    CTransfer transfer;
    transfer.set_Rules(download_Rules(20));
    transfer.set_Url("http://127.0.0.1:" + port + "/");
    transfer.start();
    EXPECT_EQ(transfer.run(), Outcome::CannotConnect);
    // The address and port come from libcurl's own message, so this also checks that the error
    // buffer reaches get_ErrorText().
    EXPECT_NE(transfer.get_ErrorText().find("127.0.0.1 port " + port), std::string::npos)
        << transfer.get_ErrorText();
}

TEST_F(Transfer, SinkAndSourceStopTheRequest) {
    CTransfer transfer;
    transfer.set_Rules(download_Rules(20));
    transfer.set_Url(server.url("/big"));
    // Refuses the very first piece, so the request ends with most of the body unread.
    transfer.set_Sink([](std::string_view) { return CTransfer::Take::Abort; });
    transfer.start();
    EXPECT_EQ(transfer.run(), Outcome::Aborted);
    // This is the transfer's own text, which takes precedence over libcurl's message about a
    // failed write.
    EXPECT_EQ(transfer.get_ErrorText(), "the receiver stopped the transfer");

    CTransfer upload;
    upload.set_Rules(download_Rules(20));
    upload.set_Url(server.url("/echo"));
    // Ten bytes are announced but none delivered: the source gives up on its first call.
    upload.set_Source([](char*, std::size_t) { return CTransfer::kAbort; }, 10);
    upload.start();
    EXPECT_EQ(upload.run(), Outcome::Aborted);
}

TEST_F(Transfer, SourceBytesAreSentInPieces) {
    // The change from x to y at byte 300 would show pieces sent in the wrong order.
    const std::string sent = std::string(300, 'x') + std::string(400, 'y');
    std::size_t taken = 0;
    CTransfer transfer;
    transfer.set_Rules(download_Rules(20));
    transfer.set_Url(server.url("/echo"));
    transfer.set_Source(
        [&](char* buffer, std::size_t size) {
            // Takes the smallest of the buffer, 100 bytes and what is left, so the 700 bytes need
            // at least seven calls; once all are taken it returns 0, the end of the data.
            std::size_t k = std::min({size, std::size_t{100}, sent.size() - taken});
            sent.copy(buffer, k, taken);
            taken += k;
            return k;
        },
        static_cast<std::int64_t>(sent.size()));
    collect(transfer);
    transfer.start();
    EXPECT_EQ(transfer.run(), Outcome::Done);
    // An upload over http goes out as PUT, which "/echo" puts before the body.
    EXPECT_EQ(body, "PUT " + sent);
}

TEST_F(Transfer, NextRequestReusesTheConnection) {
    auto cache = std::make_shared<CSharedDnsCache>();
    CTransfer transfer(cache);
    transfer.set_Rules(download_Rules(20));
    collect(transfer);
    // "/missing" ends as Done too, because this transfer was not told to fail on HTTP errors.
    // Rules and sink are set once and hold for each request.
    for (const char* path : {"/hello", "/missing", "/big"}) {
        body.clear();
        transfer.set_Url(server.url(path));
        ASSERT_TRUE(transfer.start());
        EXPECT_EQ(transfer.run(), Outcome::Done) << path;
    }
    EXPECT_EQ(body, big_Body());
    // Three requests over one connection: start() takes the handle out and puts it back, but the
    // connection stays with the multi handle.
    EXPECT_EQ(server.get_Connections(), 1);

    // A request abandoned half way leaves the transfer usable.
    transfer.set_Url(server.url("/big"));
    transfer.start();
    while (body.empty() && transfer.pump()) {
    }
    // The rest of "/big" is still on its way here. The next request must not receive any of it,
    // which the exact comparison with "hello" checks.
    transfer.stop();
    body.clear();
    transfer.set_Url(server.url("/hello"));
    transfer.start();
    EXPECT_EQ(transfer.run(), Outcome::Done);
    EXPECT_EQ(body, "hello");
}

TEST_F(Transfer, UrlPartsStayInTheirPlaces) {
    const auto port = static_cast<unsigned short>(server.get_Port());
    struct Case {
        const char* host;
        const char* path;
        const char* url;  // without the port; null: refused
    };
    const Case cases[] = {
        {"127.0.0.1", "/a%20b", "http://127.0.0.1"},
        {"[::1]", "/a%20b", "http://[::1]"},
        {"evil.example/x?", "/a", nullptr},
        {"", "/a", nullptr},
    };
    for (const Case& c : cases) {
        CTransfer transfer;
        // Only the first member is given, so redirects stay off.
        transfer.set_Rules(Rules{kHttp});
        ASSERT_EQ(transfer.set_Url("http", c.host, port, c.path), c.url != nullptr) << c.host;
        if (!c.url) continue;
        transfer.start();
        transfer.run();
        // The path arrives already encoded and must stay "/a%20b"; encoding it again would give
        // "/a%2520b".
        EXPECT_EQ(transfer.get_EffectiveUrl(), c.url + (":" + std::to_string(port)) + "/a%20b");
    }
}

// libcurl can leave a step with no socket to wait on (an FTP passive-mode reply that arrives at once, before
// the data connection is made). A step that waits then sleeps until the connect limit and the upload fails as
// timed out; with an hour's wait per step, the uploads must end as soon as the server answers.
TEST(FtpTransfer, StepsWaitOnlyForTheNetwork) {
    TAV_NEED_JUDGE(tavtest::CFtpTestServer::is_Available(), tavtest::CFtpTestServer::kJudge);
    tavtest::TempFolder folder{"tav-net-ftp"};
    std::filesystem::create_directories(folder.path("site"));
    tavtest::CFtpTestServer server(folder.path("site"), folder.path("events.log"), 0,
                                   {{"writer", "pa55", true}});
    ASSERT_NE(server.get_Port(), 0);
    CTransfer transfer;
    transfer.set_Rules({kFtp, 0, 0});
    transfer.set_Login("writer", "pa55");
    transfer.set_Limits(30, 60);  // timers far off, as an FTP site's transfers have them
    // Whether a step is left without a socket depends on timing, so a single upload might not run
    // into it.
    constexpr int kFiles = 40;
    for (int i = 0; i < kFiles; ++i) {
        const std::string content = "file " + std::to_string(i);
        // The source refers to content and sent, which live for one round only; the request ends
        // within that round, and the next set_Source replaces the function.
        std::size_t sent = 0;
        ASSERT_TRUE(transfer.set_Url("ftp", "127.0.0.1", static_cast<unsigned short>(server.get_Port()),
                                     "/f" + std::to_string(i) + ".txt"));
        transfer.set_Source(
            [&](char* buffer, std::size_t size) {
                const std::size_t k = std::min(size, content.size() - sent);
                content.copy(buffer, k, sent);
                sent += k;
                return k;
            },
            static_cast<std::int64_t>(content.size()));
        ASSERT_TRUE(transfer.start());
        // pump() is called directly because run() cannot be given the hour's wait.
        while (transfer.pump(std::chrono::hours(1))) {
        }
        ASSERT_EQ(transfer.get_Outcome(), Outcome::Done) << transfer.get_ErrorText();
    }
    // The server closes a file before it answers, but logs it only after: the files are checked, not the log.
    for (int i = 0; i < kFiles; ++i)
        EXPECT_EQ(tavtest::TempFolder::read_File(folder.path("site/f" + std::to_string(i) + ".txt")),
                  "file " + std::to_string(i));
}

}  // namespace
}  // namespace net::test
