// Servers on 127.0.0.1 for the tests of the FTP and HTTP storages: a small keep-alive HTTP server in the test
// process, and the FTP server of the platform's test helpers. Both count the connections they accept.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/FtpTestServer.h"

// Provides loopback servers for the remote storage tests. The HTTP server here accepts in one
// thread and gives each connection a worker, which cuts request heads out of the received bytes,
// records them and answers from a fixed table of pages. The threads wake at least every 50 ms
// while waiting on a socket, to look at a shared stop flag, so the destructor can join them
// without closing sockets under them. Recorded requests are guarded by a mutex, and the counter
// and the flag are atomic.
extern char** environ;

namespace streams::test {

// A socket listening on 127.0.0.1 at the given port (0: any free one); -1 when it cannot be had.
inline int listen_Local(int port) {
    // SOCK_CLOEXEC keeps programs started by the test process from inheriting the socket and
    // holding the port open.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // SO_REUSEADDR lets a fixed port be bound again while old connections on it are still in
    // TIME_WAIT.
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Asks the socket for its real port, which is needed after binding to port 0. If the query fails,
// as for -1, the zeroed address gives 0.
inline int port_Of(int fd) {
    sockaddr_in address{};
    socklen_t size = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

// Serves fixed pages over HTTP/1.1 with keep-alive; an unknown path gets 404 and the body "no such page".
class CHttpTestServer {
public:
    struct Request {
        std::string line;     // "GET /path HTTP/1.1"
        std::string headers;  // the header lines, lower case
    };

    explicit CHttpTestServer(std::map<std::string, std::string> pages, int port = 0)
        : pages_(std::move(pages)), listener_(listen_Local(port)) {
        // Started in the body, when the other members are built; the thread uses stop_, workers_
        // and lock_, which are declared after listener_.
        if (listener_ >= 0) accepting_ = std::thread([this] { accept_Loop(); });
    }
    ~CHttpTestServer() {
        stop_ = true;
        // The accepting thread goes first because it adds to workers_; after this join the loop
        // below can walk the vector without a lock. The listener is closed last, since that thread
        // polls it.
        if (accepting_.joinable()) accepting_.join();
        for (auto& worker : workers_)
            worker.join();
        if (listener_ >= 0) ::close(listener_);
    }

    bool is_Running() const { return listener_ >= 0; }
    int get_Port() const { return port_Of(listener_); }
    int get_Connections() const { return connections_; }
    // Returns a copy made under the lock, because workers may still be adding requests.
    std::vector<Request> get_Requests() {
        std::lock_guard<std::mutex> lock(lock_);
        return requests_;
    }

private:
    void accept_Loop() {
        while (!stop_) {
            pollfd wait{listener_, POLLIN, 0};
            // Covers both a timeout and an error; either way the loop returns to the check of
            // stop_.
            if (::poll(&wait, 1, 50) <= 0) continue;
            int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ++connections_;
            // A finished worker stays in the vector until the destructor joins it, so the vector
            // grows by one with each connection.
            workers_.emplace_back([this, fd] { serve(fd); });
        }
    }

    // Handles one connection until the client closes it, a send fails or the server stops. A head
    // ends at the blank line; request bodies are not expected, so bytes after it count as the next
    // request.
    void serve(int fd) {
        std::string pending;
        char buffer[4096];
        while (!stop_) {
            std::size_t end = pending.find("\r\n\r\n");
            if (end == std::string::npos) {
                pollfd wait{fd, POLLIN, 0};
                if (::poll(&wait, 1, 50) <= 0) continue;
                ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
                if (got <= 0) break;
                pending.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            std::string head = pending.substr(0, end);
            // Removes the head and its four end bytes but keeps what follows, so a second request
            // that arrived in the same read is answered without another recv.
            pending.erase(0, end + 4);
            Request request;
            std::size_t lineEnd = head.find("\r\n");
            request.line = head.substr(0, lineEnd);
            request.headers = lineEnd == std::string::npos ? "" : head.substr(lineEnd + 2);
            for (char& c : request.headers)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Skips the four characters of "GET " and stops at the last blank: in "GET /pub/a.txt
            // HTTP/1.1" that blank is at 14, so 14 - 4 = 10 characters are taken. The path stays
            // percent-encoded.
            std::string path = request.line.substr(4, request.line.rfind(' ') - 4);
            {
                // Recorded before the answer goes out, so a client that has its page will find the
                // request in get_Requests.
                std::lock_guard<std::mutex> lock(lock_);
                requests_.push_back(request);
            }
            auto page = pages_.find(path);
            std::string body = page == pages_.end() ? "no such page" : page->second;
            // The connection stays open after the answer, so Content-Length is what tells the
            // client where the body ends.
            std::string answer =
                std::string(page == pages_.end() ? "HTTP/1.1 404 Not Found" : "HTTP/1.1 200 OK") +
                "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
            if (!send_All(fd, answer)) break;
        }
        ::close(fd);
    }

    // Repeats until the whole answer is out, as send may take just a part of it. Returns false if
    // the client is gone or the server stops midway.
    bool send_All(int fd, const std::string& data) {
        std::size_t sent = 0;
        while (sent < data.size() && !stop_) {
            pollfd wait{fd, POLLOUT, 0};
            if (::poll(&wait, 1, 50) <= 0) continue;
            // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE
            // could end the test process when a client abandons a download.
            ssize_t k = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (k <= 0) return false;
            sent += static_cast<std::size_t>(k);
        }
        return sent == data.size();
    }

    // Not changed after construction, so the workers read it without the lock.
    std::map<std::string, std::string> pages_;
    int listener_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread accepting_;
    std::vector<std::thread> workers_;
    std::mutex lock_;
    std::vector<Request> requests_;
};

using tavtest::CFtpTestServer;

}  // namespace streams::test
