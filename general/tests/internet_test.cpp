// Downloads into the user's cache from a server on 127.0.0.1 that the test starts and stops.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "general/General.h"
#include "general/IGeneral.h"
#include "general/tests/TestHelpers.h"
#include "platform/text/text.h"

namespace {

using test::str;

// Answers a fixed number of requests: "/family.ged" with a body, anything else with 404.
class LocalServer {
public:
    // Binding and listening finish before the thread starts, so a client can connect as soon as
    // the constructor returns. The thread answers one connection per request and then ends;
    // requests must therefore cover each download the test really sends.
    explicit LocalServer(int requests) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The port stays 0 from the value initialization, which lets the system pick a free one.
        // Test runs side by side then don't fight over a fixed port.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // Reads back the address the system chose; without this the port for url() would stay
        // unknown.
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        ::listen(listener_, 4);
        thread_ = std::thread([this, requests] {
            for (int i = 0; i < requests; ++i) {
                int client = ::accept(listener_, nullptr, nullptr);
                if (client < 0) return;
                // The zero fill together with receiving at most 2047 bytes keeps the text
                // terminated for the string built from it.
                char request[2048] = {};
                ::recv(client, request, sizeof request - 1, 0);
                std::string line(request);
                std::string answer;
                // Searching backwards from position 0 is a prefix test. The space after the name
                // makes the path match as a whole, so "/family.gedx" would get the 404.
                if (line.rfind("GET /family.ged ", 0) == 0) {
                    std::string body = "0 HEAD\r\n1 CHAR UTF-8\r\n0 TRLR\r\n";
                    answer = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\n\r\n" + body;
                } else {
                    answer = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n";
                }
                ::send(client, answer.data(), answer.size(), 0);
                ::close(client);
            }
        });
    }
    // A thread still waiting in accept is woken by the shutdown: accept fails and the loop
    // returns. Joining comes last and must happen, because destroying a joinable std::thread ends
    // the program.
    ~LocalServer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    std::u16string url(const std::string& path) const {
        return text::from_Utf8("http://127.0.0.1:" + std::to_string(port_) + path);
    }

private:
    int listener_;
    // Host byte order; written once before the thread starts and only read afterwards.
    int port_ = 0;
    std::thread thread_;
};

// The machine counts as online or offline for the test's time, whatever routes it has.
class OnlineAs {
public:
    // The plus sign turns each lambda into a plain function pointer, which gives both branches of
    // the conditional the same type. The check that was in force is kept in old_.
    explicit OnlineAs(bool online)
        : old_(general::set_OnlineCheck(online ? +[] { return true; } : +[] { return false; })) {}
    // Puts the former check back at the end of the scope, also when an ASSERT leaves the test
    // early.
    ~OnlineAs() { general::set_OnlineCheck(old_); }

private:
    general::OnlineCheck old_;
};

TEST(GeneralInternet, DownloadsLandInTheCache) {
    IGeneral* g = NewGeneral();
    const OnlineAs online(true);
    test::TempFolder temp;
    ::setenv("XDG_CACHE_HOME", temp.path().c_str(), 1);
    // Two requests: the file that exists and the one that doesn't. The null address further down
    // must not reach the server, which has stopped answering by then.
    LocalServer server(2);
    std::u16string path = str(g->download_Url(server.url("/family.ged").c_str()));
    ASSERT_EQ(path.rfind(temp.wide(u"Ostrelle/downloads/"), 0), 0u) << text::to_Utf8(path);
    // The last 11 characters are exactly "-family.ged". What stands between the folder and the
    // hyphen is left open.
    EXPECT_EQ(path.substr(path.size() - 11), u"-family.ged");
    EXPECT_EQ(test::TempFolder::read_File(text::to_Utf8(path)), "0 HEAD\r\n1 CHAR UTF-8\r\n0 TRLR\r\n");
    // A failed download leaves nothing behind.
    EXPECT_EQ(g->download_Url(server.url("/missing.ged").c_str()), nullptr);
    // One entry is the file of the first download; a second one would be a leftover of the failed
    // request.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path("Ostrelle/downloads")),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(g->download_Url(nullptr), nullptr);
}

TEST(GeneralInternet, OnlyWebAndFileSchemesAreFetched) {
    IGeneral* g = NewGeneral();
    const OnlineAs online(true);
    test::TempFolder temp;
    ::setenv("XDG_CACHE_HOME", temp.path().c_str(), 1);
    EXPECT_EQ(g->download_Url(u"dict://127.0.0.1:1/x"), nullptr);
    std::u16string local = temp.write("local.txt", "lokal");
    std::u16string path = str(g->download_Url((u"file://" + local).c_str()));
    EXPECT_EQ(test::TempFolder::read_File(text::to_Utf8(path)), "lokal");
}

// Offline, nothing is fetched, not even from this machine; the check comes back afterwards.
TEST(GeneralInternet, OfflineNothingIsFetched) {
    IGeneral* g = NewGeneral();
    // The real answer depends on the machine, so it is remembered and compared at the end instead
    // of being expected as true or false.
    const BOOL before = g->is_Online();
    {
        const OnlineAs offline(false);
        EXPECT_FALSE(g->is_Online());
        test::TempFolder temp;
        ::setenv("XDG_CACHE_HOME", temp.path().c_str(), 1);
        // With 0 requests the thread ends at once while the socket still listens, so url() has a
        // valid port without anyone answering.
        LocalServer server(0);
        EXPECT_EQ(g->download_Url(server.url("/family.ged").c_str()), nullptr);
        // Either a missing download folder or an empty one passes; only a folder with something in
        // it fails.
        EXPECT_FALSE(std::filesystem::exists(temp.path("Ostrelle/downloads")) &&
                     !std::filesystem::is_empty(temp.path("Ostrelle/downloads")));
    }
    EXPECT_EQ(g->is_Online(), before);
}

}  // namespace
