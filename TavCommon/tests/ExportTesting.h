// What the export tests share: the error boxes an export shows, recorded instead of shown, and a full disk
// without a disk.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "TavCommon/files/ExportFile.h"
#include "platform/text/text.h"

namespace exporttest {

// The boxes the exports show while it lives.
class BoxRecorder {
public:
    BoxRecorder() {
        tav::set_ExportErrorHook(
            [this](std::u16string_view text, HWND) { boxes.push_back(text::to_Utf8(text)); });
    }
    ~BoxRecorder() { tav::set_ExportErrorHook({}); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<std::string> boxes;
};

// While it lives, no file of the process (nor of the programs it starts) grows beyond the limit: writes fail
// as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t previous_ = SIG_DFL;
};

}  // namespace exporttest
