// Fuzz target: any bytes as a desktop entry file. What the reader takes is written and read back unchanged,
// and the program and arguments of its "Exec" key make the same line again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/text/text.h"
#include "platform/win/desktopentry.h"

namespace {

namespace fs = std::filesystem;

// A folder of this process for the file read and the file written; gone when the process ends.
struct Folder {
    fs::path path = fs::temp_directory_path() / ("desktop_entry_fuzz-" + std::to_string(getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

std::u16string native(const fs::path& path) {
    return text::from_Utf8(path.string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Folder folder;
    const fs::path input = folder.path / "in.desktop";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto entry = win::read_DesktopEntry(native(input));
    if (!entry) return 0;

    const fs::path output = folder.path / "out.desktop";
    if (!win::write_DesktopEntry(native(output), *entry)) __builtin_trap();
    const auto again = win::read_DesktopEntry(native(output));
    if (!again || again->keys != entry->keys) __builtin_trap();

    if (const std::string* exec = entry->find("Exec")) {
        const auto [program, arguments] = win::split_ExecLine(*exec);
        if (win::split_ExecLine(win::make_ExecLine(program, arguments)) != std::pair(program, arguments))
            __builtin_trap();
    }
    return 0;
}
