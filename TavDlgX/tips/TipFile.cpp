#include "TavDlgX/tips/TipFile.h"

#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/text/text.h"
#include "platform/win/file.h"
#include "platform/win/path.h"
#include "platform/win/time.h"

namespace tavdlgx {

namespace {

// The buffer of one line: 999 characters and the terminating zero.
constexpr int kLineBuffer = 1000;
// The files' code page: the tips are written on the maker's systems.
constexpr UINT kTipsCodePage = 1252;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool is_Tip(const char* line) {
    switch (line[0]) {
        case ' ':
        case '\t':
        case '\n':
        case '\r':  // the empty line of a file written with carriage returns
        case ';':
        case '\0':
            return false;
        default:
            return true;
    }
}

std::u16string tip_Text(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return text::from_CodePage(line, kTipsCodePage).value_or(text::widen(line));
}

}  // namespace

std::u16string tip_FileStamp(const std::u16string& path) {
    WIN32_FILE_ATTRIBUTE_DATA facts{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &facts)) return {};
    const std::time_t created = win::to_Timespec(facts.ftCreationTime).tv_sec;
    char buffer[32]{};
    std::tm parts{};
    if (!localtime_r(&created, &parts) ||
        !std::strftime(buffer, sizeof buffer, "%a %b %d %H:%M:%S %Y", &parts))
        return {};
    std::string stamp(buffer);
    while (!stamp.empty() && (stamp.back() == ' ' || stamp.back() == '\n' || stamp.back() == '\r'))
        stamp.pop_back();
    return text::widen(stamp);
}

TipRead read_NextTip(const std::u16string& path, TipPlace& place, std::u16string& tip,
                     const std::function<void()>& seekFailed) {
    File file(std::fopen(win::to_NativePath(path).c_str(), "r"));
    if (!file) return TipRead::Unopened;
    const std::u16string stamp = tip_FileStamp(path);
    if (stamp != place.stamp) {
        place.position = 0;
        place.stamp = stamp;
    }
    if (place.position < 0) place.position = 0;
    if (std::fseek(file.get(), place.position, SEEK_SET) != 0) {
        place.position = 0;
        std::rewind(file.get());
    }
    // The end is met at most twice: after the place and after the start; a file without tips ends there.
    bool wrapped = false;
    char line[kLineBuffer];
    for (;;) {
        if (std::fgets(line, kLineBuffer, file.get())) {
            if (!is_Tip(line)) continue;
            tip = tip_Text(line);
            place.position = static_cast<LONG>(std::ftell(file.get()));
            return TipRead::Found;
        }
        if (wrapped) break;
        wrapped = true;
        std::clearerr(file.get());
        if (std::fseek(file.get(), 0, SEEK_SET) != 0) {
            if (seekFailed) seekFailed();
            break;
        }
    }
    place.position = 0;
    return TipRead::NoTip;
}

}  // namespace tavdlgx
