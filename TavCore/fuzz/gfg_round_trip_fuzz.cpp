// libFuzzer target: bytes read as a chart configuration file (.gfg) are written (W1); W1 read into a fresh
// configuration and written again (W2) must equal W1 byte for byte.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TavCommon/settings/Properties.h"
#include "TavCore/charts/config/CGraphCfg.h"
#include "platform/com/ComPtr.h"
#include "platform/text/text.h"

// fontconfig keeps a block of its configuration (the symbol table measures its items with the screen's
// fonts); cairo keeps scaled fonts it made.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libcairo.so\n";
}

namespace {

// A folder of the process for the three files; profile writes sync every key, so memory is preferred.
const std::string& work_Folder() {
    static const std::string folder = [] {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string path = std::string(base) + "/gfg-fuzz-" + std::to_string(::getpid());
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

com::ComPtr<IProperties> store_On(const std::string& path) {
    com::ComPtr<IProperties> store;
    store.Attach(create_IniSettings(text::from_Utf8(path).c_str()));
    if (!store) std::abort();
    return store;
}

std::string read_File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The configuration read from one file and written to another, whose bytes are returned.
std::string read_AndWrite(const std::string& from, const std::string& to) {
    TavGraph::CGraphCfg config;
    config.Read(store_On(from).Get());
    std::filesystem::remove(to);
    config.Write(store_On(to).Get());
    return read_File(to);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string input = work_Folder() + "/in.gfg";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string w1 = read_AndWrite(input, work_Folder() + "/w1.gfg");
    const std::string w2 = read_AndWrite(work_Folder() + "/w1.gfg", work_Folder() + "/w2.gfg");
    if (w1 != w2) {
        std::fputs("the second write differs from the first\n", stderr);
        std::abort();
    }
    return 0;
}
