// The upload manifest of the HTML project of royal92.ged grown 70 times (about 210,000 persons), written once
// with the default options and the map off: the digests of every file, the compare with the last upload's
// manifest and the new archive. Goal: under 5 s.
//
// Writing that project takes minutes, so a synthetic project stands in for it: the grown project's 230,928
// files and about 12 GB divided by TAV_MANIFEST_SCALE (default 20), pages with a footer and some pictures,
// digested with a warm and with a cold page cache; "s_per_GB" and "full_s" (the time scaled back up) give
// the figures to compare with the goal, "cpu_s_per_GB" the CPU time of all threads. The digest alone runs
// on one core in BM_Ripemd128 (one input) and BM_Ripemd128Many (many, in step).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "TavCore/foundation/Digest.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlProjectWriter.h"
#include "TavCore/html/CManifest.h"
#include "TavCore/tree/CFamilyTree.h"
#include "bench/grown_gedcom.h"
#include "model/IDocumentFile2.h"
#include "model/IPersonManager.h"
#include "platform/text/digest.h"
#include "platform/text/text.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

namespace fs = std::filesystem;

// The written project and its files, made once for every benchmark.
struct Project {
    Project() : folder(fs::temp_directory_path() / ("manifest_bench_" + std::to_string(::getpid()))) {
        const std::string file = grown_File();
        if (file.empty()) return;
        ComPtr<IFamilyTree> tree;
        ComPtr<IDocumentFile2> document;
        CreateFamilyTreeW(&tree);
        tree->QueryInterface(IID_PPV_ARGS(&document));
        if (FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr))) return;
        ComPtr<IPersonManager> persons;
        tree.As(&persons);
        core::CHtmlProject project;
        project.set_Destination(text::from_Utf8(folder.string()));
        project.options().set_DisplayMap(false);
        project.options().set_MakeChm(false);
        project.set_Tree(core::CFamilyTree::from_Unknown(tree.Get()));
        core::CHtmlProjectWriter(persons.Get(), project).Write();
        base = project.destination();
        for (const std::u16string& name : project.files())
            files.push_back(base + name);
    }
    ~Project() { fs::remove_all(folder); }
    fs::path folder;
    std::u16string base;
    std::vector<std::u16string> files;
};

Project& project() {
    static Project written;
    return written;
}

void BM_FirstUploadManifest(benchmark::State& state) {
    Project& p = project();
    if (p.files.empty()) {
        state.SkipWithError("the grown project cannot be written");
        return;
    }
    std::vector<std::u16string> changed;
    for (auto _ : state)
        core::find_ChangedFiles(&changed, p.base, p.files, p.base + u"zzz.zip", u"");
    state.counters["files"] = static_cast<double>(p.files.size());
    state.counters["changed"] = static_cast<double>(changed.size());
}
BENCHMARK(BM_FirstUploadManifest)->Unit(benchmark::kSecond)->Iterations(1);

void BM_NextUploadManifest(benchmark::State& state) {
    Project& p = project();
    if (p.files.empty()) {
        state.SkipWithError("the grown project cannot be written");
        return;
    }
    const std::u16string old = p.base + u"old.zip";
    std::vector<std::u16string> changed;
    core::find_ChangedFiles(&changed, p.base, p.files, old, u"");
    for (auto _ : state)
        core::find_ChangedFiles(&changed, p.base, p.files, p.base + u"zzz.zip", old);
    state.counters["files"] = static_cast<double>(p.files.size());
    state.counters["changed"] = static_cast<double>(changed.size());
}
BENCHMARK(BM_NextUploadManifest)->Unit(benchmark::kSecond)->Iterations(1);

// The synthetic project: sizes cycle through 4, 16, 40, 64 and 136 KB (mean 52 KB, as 12 GB over 230,928
// files); nine files in ten are pages whose footer ends them, the tenth a picture; a thousand files a folder.
struct Synthetic {
    static constexpr std::size_t kGrownFiles = 230928;

    Synthetic() : folder(fs::temp_directory_path() / ("manifest_synthetic_" + std::to_string(::getpid()))) {
        const char* scaleText = std::getenv("TAV_MANIFEST_SCALE");
        scale = scaleText ? std::max(1L, std::atol(scaleText)) : 20L;
        static constexpr std::size_t kSizes[] = {4 << 10, 16 << 10, 40 << 10, 64 << 10, 136 << 10};
        const std::size_t count = kGrownFiles / static_cast<std::size_t>(scale);
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            const bool page = i % 10 != 9;
            const fs::path file = folder / ("f" + std::to_string(i / 1000)) /
                                  ("file" + std::to_string(i) + (page ? ".html" : ".png"));
            if (i % 1000 == 0) fs::create_directories(file.parent_path());
            text.assign(kSizes[i % 5], 'x');
            for (std::size_t at = 0; at + 24 < text.size(); at += 61) {
                const std::string number = "<p>" + std::to_string(i * 7919 + at) + "</p>";
                text.replace(at, number.size(), number);
            }
            if (page) text.replace(text.size() - 200, 15, "<!-- footer -->");
            std::ofstream(file, std::ios::binary) << text;
            bytes += text.size();
            files.push_back(text::from_Utf8(file.string()));
        }
        ::sync();
        base = text::from_Utf8(folder.string() + "/");
    }
    ~Synthetic() { fs::remove_all(folder); }

    // Drops the files' pages from the page cache (they are written back already).
    void drop_Cache() const {
        for (const std::u16string& file : files) {
            const int handle = ::open(text::to_Utf8(file).c_str(), O_RDONLY);
            if (handle < 0) continue;
            ::posix_fadvise(handle, 0, 0, POSIX_FADV_DONTNEED);
            ::close(handle);
        }
    }

    fs::path folder;
    long scale = 20;
    std::u16string base;
    std::vector<std::u16string> files;
    std::size_t bytes = 0;
};

// CPU time of every thread of the process.
double process_Seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

Synthetic& synthetic() {
    static Synthetic written;
    return written;
}

void BM_SyntheticManifest(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    Synthetic& p = synthetic();
    const std::u16string archive = text::from_Utf8(p.folder.string() + ".zip");
    std::vector<std::u16string> changed;
    double seconds = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            p.drop_Cache();
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = process_Seconds();
        core::find_ChangedFiles(&changed, p.base, p.files, archive, u"");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuSeconds += process_Seconds() - cpuStart;
    }
    fs::remove(text::to_Utf8(archive));
    const double perRun = seconds / static_cast<double>(state.iterations());
    const double gigabytes = static_cast<double>(p.bytes) / 1e9;
    state.counters["files"] = static_cast<double>(p.files.size());
    state.counters["GB"] = gigabytes;
    state.counters["s_per_GB"] = perRun / gigabytes;
    state.counters["cpu_s_per_GB"] = cpuSeconds / static_cast<double>(state.iterations()) / gigabytes;
    state.counters["full_s"] = perRun * static_cast<double>(p.scale);
}
BENCHMARK(BM_SyntheticManifest)
    ->ArgName("cold")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_Ripemd128(benchmark::State& state) {
    std::string bytes(1 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 2654435761u >> 13);
    for (auto _ : state)
        benchmark::DoNotOptimize(core::hash_Bytes(bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_Ripemd128);

// Many files of the synthetic sizes digested in step, as the manifest does.
void BM_Ripemd128Many(benchmark::State& state) {
    static constexpr std::size_t kSizes[] = {4 << 10, 16 << 10, 40 << 10, 64 << 10, 136 << 10};
    std::vector<std::uint8_t> bytes(1 << 20);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    std::vector<std::span<const std::uint8_t>> inputs;
    std::int64_t total = 0;
    for (std::size_t i = 0; i < 160; ++i) {
        inputs.emplace_back(bytes.data() + i, kSizes[i % 5]);
        total += static_cast<std::int64_t>(kSizes[i % 5]);
    }
    std::vector<text::Digest128> digests(inputs.size());
    for (auto _ : state) {
        text::ripemd128_Many(inputs.data(), inputs.size(), digests.data());
        benchmark::DoNotOptimize(digests.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * total);
}
BENCHMARK(BM_Ripemd128Many);

}  // namespace

BENCHMARK_MAIN();
