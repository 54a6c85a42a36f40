// A child for the process tests. The first argument picks what it does:
//   args A B ...   prints each further argument on a line of its own, verbatim
//   cat            copies standard input to standard output
//   big N          writes N bytes to standard output and N to standard error, then reads its input to the end
//   exit N         ends with exit code N
//   sleep          never ends by itself
//   fds            prints how many descriptors above 2 it has open
//   env NAME       prints the variable's value, or "(unset)"
//   cwd            prints its working folder
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int copy_Input(FILE* out) {
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        if (out && std::fwrite(buffer, 1, n, out) != n) return 1;
    return 0;
}

void write_Pattern(FILE* out, long count, char first) {
    std::string block(4096, ' ');
    for (long done = 0; done < count;) {
        std::size_t n =
            static_cast<std::size_t>(std::min<long>(count - done, static_cast<long>(block.size())));
        for (std::size_t i = 0; i < n; ++i)
            block[i] = static_cast<char>(first + (done + static_cast<long>(i)) % 26);
        std::fwrite(block.data(), 1, n, out);
        done += static_cast<long>(n);
    }
    std::fflush(out);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "args";
    if (mode == "args") {
        for (int i = 2; i < argc; ++i)
            std::printf("%s\n", argv[i]);
        return 0;
    }
    if (mode == "cat") return copy_Input(stdout);
    if (mode == "big" && argc > 2) {
        long count = std::atol(argv[2]);
        write_Pattern(stdout, count, 'a');
        write_Pattern(stderr, count, 'A');
        return copy_Input(nullptr);
    }
    if (mode == "exit" && argc > 2) return std::atoi(argv[2]);
    if (mode == "sleep") {
        for (;;)
            pause();
    }
    if (mode == "fds") {
        int count = 0;
        DIR* dir = opendir("/proc/self/fd");
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.' && std::atoi(entry->d_name) > 2 &&
                std::atoi(entry->d_name) != dirfd(dir))
                ++count;
        closedir(dir);
        std::printf("%d\n", count);
        return 0;
    }
    if (mode == "env" && argc > 2) {
        const char* value = std::getenv(argv[2]);
        std::printf("%s\n", value ? value : "(unset)");
        return 0;
    }
    if (mode == "cwd") {
        char folder[4096];
        std::printf("%s\n", getcwd(folder, sizeof folder) ? folder : "?");
        return 0;
    }
    return 100;
}
