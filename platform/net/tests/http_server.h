// A small HTTP/1.1 server on 127.0.0.1 for the transfer tests: keep-alive connections, each request answered
// by the test's own function with the raw bytes of the reply.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace net::test {

// path is the request target as the client sent it, so a query string stays part of it; the
// headers are not passed on.
struct Request {
    std::string path;
    std::string method;
    std::string body;
};

// One thread accepts and each connection gets a thread of its own, on which answer_ is called.
// With several connections open, the test's function therefore runs on several threads at once and
// has to cope with that.
class CHttpServer {
public:
    using Answer = std::function<std::string(const Request&)>;

    // The port in the address stays 0, so the kernel picks a free one and port_Of reads it back.
    // The thread starts last, when the listener and port_ are already set.
    explicit CHttpServer(Answer answer) : answer_(std::move(answer)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        port_ = port_Of(listener_);
        accepting_ = std::thread([this] { accept_Loop(); });
    }
    // The order matters: stop_ lets each loop end at its next look, the accepting thread is joined
    // before workers_ is walked because it adds to that list, and the listener closes once nobody
    // polls it.
    ~CHttpServer() {
        stop_ = true;
        accepting_.join();
        for (auto& worker : workers_)
            worker.join();
        ::close(listener_);
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int get_Port() const { return port_; }
    // Counts accepted connections, not requests, so a test can tell whether a connection was used
    // again.
    int get_Connections() const { return connections_; }

    // The port a bound socket got, in host byte order; static, so a test can ask it about a socket
    // of its own.
    static int port_Of(int socket) {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
        return ntohs(address.sin_port);
    }

    // A reply with a status line, a length and the body.
    static std::string reply(const std::string& status, const std::string& body,
                             const std::string& headers = "") {
        // Each line in headers must bring its own line end, since the blank line that closes the
        // head follows directly. A body of "hello" gives Content-Length: 5.
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
               headers + "\r\n" + body;
    }

private:
    void accept_Loop() {
        while (!stop_) {
            pollfd wait{listener_, POLLIN, 0};
            // The wait is cut into 20 ms so that stop_ is looked at even when no client comes.
            if (::poll(&wait, 1, 20) <= 0) continue;
            int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            ++connections_;
            workers_.emplace_back([this, client] { serve(client); });
        }
    }

    // Reads until `pending` holds `size` bytes; false when the client went or the server stops.
    bool receive(int client, std::string& pending, std::size_t size) {
        char buffer[4096];
        while (pending.size() < size && !stop_) {
            pollfd wait{client, POLLIN, 0};
            if (::poll(&wait, 1, 20) <= 0) continue;
            ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            // 0 means the client closed its end, a negative value an error; either way no more
            // bytes can be had.
            if (got <= 0) return false;
            pending.append(buffer, static_cast<std::size_t>(got));
        }
        return pending.size() >= size;
    }

    // Handles the requests of one connection in turn. Whatever is read beyond the current request
    // stays in pending and begins the next one.
    void serve(int client) {
        std::string pending;
        while (!stop_) {
            std::size_t end;
            // Asking for one byte more than is held makes receive() read at least one more piece
            // on each round.
            while ((end = pending.find("\r\n\r\n")) == std::string::npos)
                if (!receive(client, pending, pending.size() + 1)) return finish(client);
            std::string head = pending.substr(0, end);
            pending.erase(0, end + 4);
            // The lower-case copy serves only the search for headers, whose names ignore case;
            // method and path come from the untouched head.
            std::string lower = head;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            Request request;
            request.method = head.substr(0, head.find(' '));
            // In "GET /hello HTTP/1.1" the path starts at 4 and the next space is at 10, which
            // leaves the 6 characters "/hello".
            std::size_t pathStart = request.method.size() + 1;
            request.path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);
            std::size_t length = 0;
            // The name with its colon is 15 characters long, and stoul skips the space after it.
            // Without the header the body is taken as empty.
            if (std::size_t at = lower.find("content-length:"); at != std::string::npos)
                length = std::stoul(lower.substr(at + 15));
            // A client that sent this header holds its body back for the interim reply, so the
            // reply must go out before the body is read.
            if (lower.find("expect: 100-continue") != std::string::npos &&
                !send_All(client, "HTTP/1.1 100 Continue\r\n\r\n"))
                return finish(client);
            if (!receive(client, pending, length)) return finish(client);
            request.body = pending.substr(0, length);
            pending.erase(0, length);
            if (!send_All(client, answer_(request))) return finish(client);
        }
        finish(client);
    }

    void finish(int client) { ::close(client); }

    bool send_All(int client, const std::string& data) {
        for (std::size_t sent = 0; sent < data.size();) {
            if (stop_) return false;
            pollfd wait{client, POLLOUT, 0};
            if (::poll(&wait, 1, 20) <= 0) continue;
            // The kernel may take only part of the data, hence the loop. MSG_NOSIGNAL turns a
            // vanished client into an error return instead of a SIGPIPE that would end the test
            // process.
            ssize_t k = ::send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (k <= 0) return false;
            sent += static_cast<std::size_t>(k);
        }
        return true;
    }

    Answer answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread accepting_;
    // Only the accepting thread adds here; the destructor reads the list after joining it, so no
    // lock is needed.
    std::vector<std::thread> workers_;
};

}  // namespace net::test
