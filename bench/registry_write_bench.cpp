// Writing many registry values in a row, as a program does when it saves its settings: each write takes the
// hive's lock and replaces the hive file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/registry.h"

namespace {

constexpr int kValues = 1000;

// A registry folder of its own, removed afterwards.
class CRegistryFolder {
public:
    CRegistryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavregbench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
        registry::set_StorageFolder(path_);
    }
    ~CRegistryFolder() {
        registry::drop_Cache();
        std::filesystem::remove_all(path_);
    }
    bool valid() const { return !path_.empty(); }

private:
    std::string path_;
};

// One iteration writes a thousand values of one key; from the second iteration on they replace the values
// of the first, so the hive holds a thousand values while it is written.
void BM_ThousandValueWrites(benchmark::State& state) {
    CRegistryFolder folder;
    HKEY key = nullptr;
    if (!folder.valid() || RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Bench\\Settings", 0, nullptr, 0,
                                           KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        state.SkipWithError("no registry key");
        return;
    }
    std::vector<std::u16string> names;
    for (int i = 0; i < kValues; ++i) {
        const std::string name = "Setting" + std::to_string(i);
        names.emplace_back(name.begin(), name.end());
    }
    DWORD round = 0;
    for (auto _ : state) {
        for (const std::u16string& name : names) {
            if (RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&round),
                               sizeof round) != ERROR_SUCCESS) {
                state.SkipWithError("a value could not be written");
                break;
            }
        }
        ++round;
    }
    RegCloseKey(key);
}
BENCHMARK(BM_ThousandValueWrites)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
