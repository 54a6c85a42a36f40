// Downloads from a server on 127.0.0.1: the served bytes arrive whole; a dropped connection or a cancel keeps
// the previous file.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "TavCore/app/download/CUrlDownload.h"
#include "platform/com/ComObject.h"
#include "platform/testing/FakeProgress.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

// Answers one request with the reply's bytes, then closes the connection.
class COneShotServer {
public:
    // The port is left at zero, so the system picks a free one and test runs do not collide. The
    // socket is already listening when the thread starts, so a client may connect before accept4
    // is reached.
    explicit COneShotServer(std::string reply) : reply_(std::move(reply)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 1);
        // Reads back the port the system chose, which url() needs.
        socklen_t size = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        serving_ = std::thread([this] { serve(); });
    }
    // Shutting the listener down wakes an accept4 that no client ever reached; without it join
    // could wait forever. The descriptor is closed only after the thread has stopped using it.
    ~COneShotServer() {
        ::shutdown(listener_, SHUT_RDWR);
        serving_.join();
        ::close(listener_);
    }
    std::u16string url() const {
        return text::from_Utf8("http://127.0.0.1:" + std::to_string(port_) + "/file");
    }

private:
    void serve() {
        int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        std::string request;
        char buffer[1024];
        // The request may come in pieces, so the blank line that ends it is looked for in
        // everything received so far, even when it is split between two reads. Reading it first
        // also matters for the close: closing with unread input can reset the connection and lose
        // reply bytes.
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        // One send may take only part of the reply. MSG_NOSIGNAL turns a client that has hung up,
        // as after a cancel, into an error here instead of a signal that ends the test process.
        for (std::size_t sent = 0; sent < reply_.size();) {
            ssize_t k = ::send(client, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
            if (k <= 0) break;
            sent += static_cast<std::size_t>(k);
        }
        ::close(client);
    }

    std::string reply_;
    int listener_ = -1;
    int port_ = 0;
    std::thread serving_;
};

// The length is whatever the caller claims, not what is sent, which lets a case promise more bytes
// than it delivers.
std::string header(std::size_t length) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
}

TEST(UrlDownload, SavesOnlyCompleteDownloads) {
    std::string body;
    for (int i = 0; i < 5000; ++i)
        body += static_cast<char>('a' + i % 26);
    struct Case {
        const char* what;
        std::string reply;
        bool cancel;
        HRESULT result;  // S_OK, E_ABORT, or any failure (E_FAIL)
    };
    // The dropped case announces 5000 bytes and closes after 3000, so only the length tells the
    // client that the body is cut short.
    const Case cases[] = {
        {"complete", header(body.size()) + body, false, S_OK},
        {"dropped", header(body.size()) + body.substr(0, 3000), false, E_FAIL},
        {"cancelled", header(body.size()) + body, true, E_ABORT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tavtest::TempFolder folder;
        // The target exists beforehand, so each case shows either the old contents replaced or the
        // old contents kept.
        const std::u16string target = folder.write("help.chm", "previous");
        COneShotServer server(c.reply);
        // Asks to stop once the download has begun.
        auto progress = com::make_object<tavtest::CFakeProgress>();
        progress->cancel_After("range");
        CUrlDownload download;
        // Only the cancelled case passes the progress object; the others run with null and cannot
        // be stopped.
        const HRESULT hr =
            download.save(target.c_str(), server.url().c_str(), c.cancel ? progress.Get() : nullptr);
        if (c.result == E_FAIL) {
            EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
        } else {
            EXPECT_EQ(hr, c.result);
        }
        // Compared as a flag: a mismatch would print five thousand letters.
        EXPECT_TRUE(folder.read("help.chm") == (c.result == S_OK ? body : "previous"));
        // Nothing half-written stays behind.
        EXPECT_EQ(folder.names().size(), 1u);
    }
}

}  // namespace
