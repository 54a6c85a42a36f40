// python3's HTTP server on a free port of 127.0.0.1, serving a folder, for the update tests' downloads.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/testing/RunTool.h"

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
        // The whole line; without a child the pipe has no writer left, so the read ends at once. The pipe
        // stays open while the server runs: a write into a closed pipe would end the server.
        output_ = out[0];
        std::string line;
        char c = 0;
        while (line.size() < 16 && ::read(output_, &c, 1) == 1 && c != '\n')
            line += c;
        port_ = std::atoi(line.c_str());
    }
    ~CPythonHttpServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) ::close(output_);
    }
    CPythonHttpServer(const CPythonHttpServer&) = delete;
    CPythonHttpServer& operator=(const CPythonHttpServer&) = delete;

    // 0 when the server could not be started.
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    int port_ = 0;
};

}  // namespace opttest
