// An FTP server on 127.0.0.1 for tests, run by Debian's pyftpdlib under /usr/bin/python3 in a child process,
// serving a folder: anonymous, the user "user" with an empty password and the user "reader" with the password
// "s3cret" (both read only), and the writers the test adds. Its events ("connect", "login <user>",
// "stored <path>", "received <path>") go to a log file.
//
//     tavtest::CFtpTestServer server(root, log, 0, {{"writer", "pa55", true}});
//     TAV_NEED_JUDGE(tavtest::CFtpTestServer::is_Available(), tavtest::CFtpTestServer::kJudge);
//     upload_To("127.0.0.1:" + std::to_string(server.get_Port()));
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/RunTool.h"

extern char** environ;

namespace tavtest {

class CFtpTestServer {
public:
    static constexpr const char* kPython = "/usr/bin/python3";
    // What a test that needs the server names when it cannot start.
    static constexpr const char* kJudge = "pyftpdlib (for /usr/bin/python3)";

    struct User {
        std::string name;
        std::string password;
        bool mayWrite = false;
    };

    static bool is_Available() {
        return tavtest::run_System("/usr/bin/python3 -c 'import pyftpdlib' >/dev/null 2>&1") == 0;
    }

    CFtpTestServer(const std::string& root, const std::string& log, int port = 0,
                   std::vector<User> users = {})
        : log_(log) {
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
    def on_login_failed(self, username, password):
        events.write('login failed %s\n' % username)
    def on_file_received(self, file):
        events.write('stored %s\n' % file)
    def on_file_sent(self, file):
        events.write('received %s\n' % file)
authorizer = DummyAuthorizer()
authorizer.add_anonymous(root)
authorizer.add_user('user', '', root, perm='elr')
authorizer.add_user('reader', 's3cret', root, perm='elr')
for spec in sys.argv[4:]:
    name, password, write = spec.split('\t')
    authorizer.add_user(name, password, root, perm='elradfmw' if write == '1' else 'elr')
Handler.authorizer = authorizer
Handler.auth_failed_timeout = 0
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
        std::vector<std::string> specs;
        for (const User& user : users)
            specs.push_back(user.name + "\t" + user.password + "\t" + (user.mayWrite ? "1" : "0"));
        std::vector<const char*> argv = {kPython, script.c_str(), root.c_str(), log.c_str(),
                                         portText.c_str()};
        for (const std::string& spec : specs)
            argv.push_back(spec.c_str());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, kPython, &actions, nullptr, const_cast<char**>(argv.data()), environ) != 0)
            pid_ = -1;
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
    CFtpTestServer(const CFtpTestServer&) = delete;
    CFtpTestServer& operator=(const CFtpTestServer&) = delete;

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
    // The events that begin with the prefix.
    std::vector<std::string> events_With(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& e : get_Events())
            if (e.rfind(prefix, 0) == 0) found.push_back(e);
        return found;
    }
    // Forgets the events so far.
    void clear_Events() const { std::ofstream(log_, std::ios::trunc); }

private:
    std::string log_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace tavtest
