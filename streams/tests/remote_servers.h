// Servers on 127.0.0.1 for the tests of the FTP and HTTP storages: a small keep-alive HTTP server in the test
// process, and an FTP server run by Debian's pyftpdlib in a child process. Both count the connections they
// accept.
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

extern char** environ;

namespace streams::test {

// A socket listening on 127.0.0.1 at the given port (0: any free one); -1 when it cannot be had.
inline int listen_Local(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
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
        if (listener_ >= 0) accepting_ = std::thread([this] { accept_Loop(); });
    }
    ~CHttpTestServer() {
        stop_ = true;
        if (accepting_.joinable()) accepting_.join();
        for (auto& worker : workers_)
            worker.join();
        if (listener_ >= 0) ::close(listener_);
    }

    bool is_Running() const { return listener_ >= 0; }
    int get_Port() const { return port_Of(listener_); }
    int get_Connections() const { return connections_; }
    std::vector<Request> get_Requests() {
        std::lock_guard<std::mutex> lock(lock_);
        return requests_;
    }

private:
    void accept_Loop() {
        while (!stop_) {
            pollfd wait{listener_, POLLIN, 0};
            if (::poll(&wait, 1, 50) <= 0) continue;
            int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ++connections_;
            workers_.emplace_back([this, fd] { serve(fd); });
        }
    }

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
            pending.erase(0, end + 4);
            Request request;
            std::size_t lineEnd = head.find("\r\n");
            request.line = head.substr(0, lineEnd);
            request.headers = lineEnd == std::string::npos ? "" : head.substr(lineEnd + 2);
            for (char& c : request.headers)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::string path = request.line.substr(4, request.line.rfind(' ') - 4);
            {
                std::lock_guard<std::mutex> lock(lock_);
                requests_.push_back(request);
            }
            auto page = pages_.find(path);
            std::string body = page == pages_.end() ? "no such page" : page->second;
            std::string answer =
                std::string(page == pages_.end() ? "HTTP/1.1 404 Not Found" : "HTTP/1.1 200 OK") +
                "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
            if (!send_All(fd, answer)) break;
        }
        ::close(fd);
    }

    bool send_All(int fd, const std::string& data) {
        std::size_t sent = 0;
        while (sent < data.size() && !stop_) {
            pollfd wait{fd, POLLOUT, 0};
            if (::poll(&wait, 1, 50) <= 0) continue;
            ssize_t k = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (k <= 0) return false;
            sent += static_cast<std::size_t>(k);
        }
        return sent == data.size();
    }

    std::map<std::string, std::string> pages_;
    int listener_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread accepting_;
    std::vector<std::thread> workers_;
    std::mutex lock_;
    std::vector<Request> requests_;
};

// pyftpdlib under /usr/bin/python3 serving a folder: anonymous, the user "user" with an empty password and
// the user "reader" with the password "s3cret". Its events ("connect", "login <user>") go to a log file.
class CFtpTestServer {
public:
    static constexpr const char* kPython = "/usr/bin/python3";

    static bool is_Available() {
        return std::system("/usr/bin/python3 -c 'import pyftpdlib' >/dev/null 2>&1") == 0;
    }

    CFtpTestServer(const std::string& root, const std::string& log, int port = 0) : log_(log) {
        std::string script = root + "/../ftp_server.py";
        std::ofstream(script) << R"(import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
logging.disable(logging.CRITICAL)
root, log, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
events = open(log, 'a', buffering=1)
class Handler(FTPHandler):
    def on_connect(self):
        events.write('connect\n')
    def on_login(self, username):
        events.write('login %s\n' % username)
authorizer = DummyAuthorizer()
authorizer.add_anonymous(root)
authorizer.add_user('user', '', root, perm='elr')
authorizer.add_user('reader', 's3cret', root, perm='elr')
Handler.authorizer = authorizer
server = FTPServer(('127.0.0.1', port), Handler)
print(server.address[1], flush=True)
server.serve_forever()
)";
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::string portText = std::to_string(port);
        const char* argv[] = {kPython, script.c_str(), root.c_str(), log.c_str(), portText.c_str(), nullptr};
        if (posix_spawn(&pid_, kPython, &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // The first line is the port; a server that could not start closes its output.
        std::string line;
        char c = 0;
        pollfd wait{out[0], POLLIN, 0};
        while (pid_ > 0 && ::poll(&wait, 1, 10000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        port_ = line.empty() ? 0 : std::stoi(line);
    }
    ~CFtpTestServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    int get_Port() const { return port_; }
    // The events logged so far.
    std::vector<std::string> get_Events() const {
        std::vector<std::string> events;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);)
            events.push_back(line);
        return events;
    }
    int count(const std::string& event) const {
        int n = 0;
        for (const auto& e : get_Events())
            n += e == event;
        return n;
    }

private:
    std::string log_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace streams::test
