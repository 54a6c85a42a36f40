// python3's HTTP server on a free port of 127.0.0.1, serving a folder, for the update tests' downloads.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace opttest {

class CPythonHttpServer {
public:
    explicit CPythonHttpServer(const std::string& folder) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::execlp("python3", "python3", "-c",
                     "import http.server,functools,sys\n"
                     "h=functools.partial(http.server.SimpleHTTPRequestHandler,directory=sys.argv[1])\n"
                     "s=http.server.HTTPServer(('127.0.0.1',0),h)\n"
                     "print(s.server_address[1],flush=True)\n"
                     "s.serve_forever()\n",
                     folder.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        char buffer[16] = {};
        // Without a child the pipe has no writer left, so the read ends at once.
        const auto got = ::read(out[0], buffer, sizeof buffer - 1);
        ::close(out[0]);
        if (got > 0) port_ = std::atoi(buffer);
    }
    ~CPythonHttpServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    CPythonHttpServer(const CPythonHttpServer&) = delete;
    CPythonHttpServer& operator=(const CPythonHttpServer&) = delete;

    // 0 when the server could not be started.
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace opttest
