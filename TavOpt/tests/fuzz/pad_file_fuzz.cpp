// Fuzz target: any bytes as a downloaded PAD file or update feed. A version read from it has a name and an
// address, and the installer name made from any address it gives never leaves its folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "TavOpt/update/PadFile.h"
#include "platform/text/text.h"

namespace {

namespace fs = std::filesystem;

// A folder of this process for the file read; gone when the process ends.
struct Folder {
    fs::path path = fs::temp_directory_path() / ("pad_file_fuzz-" + std::to_string(getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

void check_InstallerName(std::u16string_view address) {
    opt::update::is_HttpsAddress(address);
    const auto name = opt::update::installer_FileName(address);
    if (!name) return;
    if (name->empty() || *name == u"." || *name == u".." || name->size() > 200 ||
        name->find_first_of(u"/\\:") != std::u16string::npos)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace opt::update;
    static const Folder folder;
    const fs::path input = folder.path / "download.xml";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto document = load_XmlFile(text::from_Utf8(input.string()));
    if (!document) return 0;

    if (const auto version = read_PadVersion(document.Get())) {
        const char16_t* location = nullptr;
        if (version->get_Path(&location) != S_OK || !location || !*location) __builtin_trap();
        check_InstallerName(location);
        int major = 0, minor = 0, build = 0;
        bool test = false;
        version->get_Version(&major, &minor, &build, &test);
        if (major < 0 || minor < 0 || build < 0) __builtin_trap();
    }
    for (const FeedItem& item : read_FeedItems(document.Get()))
        check_InstallerName(item.link);
    return 0;
}
