// libFuzzer target: bytes read as a chart configuration file (.gfg) are written (W1); W1 read into a fresh
// configuration and written again (W2) must equal W1 byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TavCommon/settings/CIniSettings.h"
#include "TavCommon/settings/Properties.h"
#include "TavCore/charts/config/CGraphCfg.h"
#include "TavCore/fuzz/fuzz_files.h"
#include "platform/com/ComPtr.h"
#include "platform/text/text.h"

// fontconfig keeps a block of its configuration (the symbol table measures its items with the screen's
// fonts); cairo keeps scaled fonts it made.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libcairo.so\n";
}

namespace {

com::ComPtr<IProperties> store_On(const std::string& path) {
    com::ComPtr<IProperties> store;
    store.Attach(create_IniSettings(text::from_Utf8(path).c_str()));
    if (!store) std::abort();
    return store;
}

// A new configuration's defaults measure the symbols with the screen's fonts: done once, then copied.
const TavGraph::CGraphCfg& defaults() {
    static const TavGraph::CGraphCfg made;
    return made;
}

// The configuration read from one file and written to another as the chart designer saves one (all keys in
// one rewrite of the file), whose bytes are returned.
std::string read_AndWrite(const std::string& from, const std::string& to) {
    TavGraph::CGraphCfg config(defaults());
    config.Read(store_On(from).Get());
    std::filesystem::remove(to);
    com::ComPtr<IProperties> batch;
    batch.Attach(common::create_IniBatch(text::from_Utf8(to).c_str()));
    if (!batch) std::abort();
    config.Write(batch.Get());
    if (!common::commit_IniBatch(batch.Get())) std::abort();
    return fuzzfiles::read_File(to);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // The files are in the process's folder, in memory where possible.
    const fuzzfiles::WorkFolder& folder = fuzzfiles::work_Folder();
    fuzzfiles::write_File(folder.file("in.gfg"), data, size);
    const std::string w1 = read_AndWrite(folder.file("in.gfg"), folder.file("w1.gfg"));
    const std::string w2 = read_AndWrite(folder.file("w1.gfg"), folder.file("w2.gfg"));
    if (w1 != w2) {
        std::fputs("the second write differs from the first\n", stderr);
        std::abort();
    }
    return 0;
}
