// The upload manifest of the HTML project of royal92.ged grown 70 times (about 210,000 persons), written once
// with the default options and the map off: the digests of every file, the compare with the last upload's
// manifest and the new archive. Goal: under 5 s.
//
// Writing that project takes minutes, so a synthetic project stands in for it: the grown project's 230,928
// files and about 12 GB divided by TAV_MANIFEST_SCALE (default 20), pages with a footer and some pictures,
// with or without the grown project's large index pages (of which the largest bounds the time, as one
// file's digest runs on one core), digested with a warm and with a cold page cache; "s_per_GB" and "full_s"
// (the time scaled back up) give the figures to compare with the goal, "cpu_s_per_GB" the CPU time of all
// threads. The digest alone runs on one core in BM_Ripemd128 (one input) and BM_Ripemd128Many (many, in
// step).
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

// The written project and its files, made once for every benchmark. Writing the grown project takes
// minutes: with TAV_MANIFEST_PROJECT set, it is written into that folder with its file list beside it and
// kept, and a later run reuses it (delete the folder and "<folder>.files" afterwards). TAV_MANIFEST_COPIES
// grows royal92 that many times instead of 70.
struct Project {
    Project() {
        const char* kept = std::getenv("TAV_MANIFEST_PROJECT");
        keep = kept && *kept;
        folder = keep ? fs::path(kept)
                      : fs::temp_directory_path() / ("manifest_bench_" + std::to_string(::getpid()));
        const fs::path list = folder.string() + ".files";
        if (keep && read_List(list)) return;
        const char* copies = std::getenv("TAV_MANIFEST_COPIES");
        const std::string file = grown_File(copies ? std::max(1, std::atoi(copies)) : 70);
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
        if (keep) {
            std::ofstream out(list, std::ios::binary);
            out << text::to_Utf8(base) << '\n';
            for (const std::u16string& name : project.files())
                out << text::to_Utf8(name) << '\n';
        }
    }
    ~Project() {
        if (!keep) fs::remove_all(folder);
    }
    bool read_List(const fs::path& list) {
        std::ifstream in(list, std::ios::binary);
        std::string line;
        if (!std::getline(in, line)) return false;
        base = text::from_Utf8(line);
        while (std::getline(in, line))
            files.push_back(base + text::from_Utf8(line));
        return !files.empty();
    }
    bool keep = false;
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
BENCHMARK(BM_FirstUploadManifest)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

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
BENCHMARK(BM_NextUploadManifest)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The largest page alone: one file's digest runs on one core, so its time bounds the manifest's however
// many cores there are. Its CPU time holds on a loaded machine, where the wall times above do not.
void BM_LargestPageDigest(benchmark::State& state) {
    Project& p = project();
    if (p.files.empty()) {
        state.SkipWithError("the grown project cannot be written");
        return;
    }
    std::u16string largest;
    std::uintmax_t size = 0;
    for (const std::u16string& file : p.files) {
        std::error_code error;
        const std::uintmax_t bytes = fs::file_size(text::to_Utf8(file), error);
        if (!error && bytes > size) {
            size = bytes;
            largest = file;
        }
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(core::file_Digest(largest));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_LargestPageDigest)->Unit(benchmark::kSecond)->Iterations(1);

// The synthetic project: sizes cycle through 4, 16, 40, 64 and 136 KB (mean 52 KB, as 12 GB over 230,928
// files); nine files in ten are pages whose footer ends them, the tenth a picture; a thousand files a folder.
// With index pages, the grown project's 28 index pages over 4 MB (9.9 GB, up to 2.4 GB a page, no footer
// marker) come first in the list and the other files are a sixth of those sizes, all divided by the scale.
struct Synthetic {
    static constexpr std::size_t kGrownFiles = 230928;
    static constexpr std::size_t kIndexMegabytes[] = {2441, 1969, 1665, 461, 329, 319, 258, 251, 244, 239,
                                                      233,  201,  200,  199, 197, 195, 195, 190, 39,  28,
                                                      15,   14,   14,   13,  9,   6,   4,   4};

    explicit Synthetic(bool indexPages)
        : folder(fs::temp_directory_path() /
                 ("manifest_synthetic_" + std::to_string(::getpid()) + (indexPages ? "_index" : ""))) {
        const char* scaleText = std::getenv("TAV_MANIFEST_SCALE");
        scale = scaleText ? std::max(1L, std::atol(scaleText)) : 20L;
        if (indexPages) write_IndexPages();
        // Beside the index pages, the other files are as small as the grown project's (2 GB in all).
        const std::size_t shrink = indexPages ? 6 : 1;
        static constexpr std::size_t kSizes[] = {4 << 10, 16 << 10, 40 << 10, 64 << 10, 136 << 10};
        const std::size_t count = kGrownFiles / static_cast<std::size_t>(scale);
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            const bool page = i % 10 != 9;
            const fs::path file = folder / ("f" + std::to_string(i / 1000)) /
                                  ("file" + std::to_string(i) + (page ? ".html" : ".png"));
            if (i % 1000 == 0) fs::create_directories(file.parent_path());
            text.assign(kSizes[i % 5] / shrink, 'x');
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

    // Lines of links as an index page has them, in pieces of 1 MB that differ from page to page.
    void write_IndexPages() {
        fs::create_directories(folder / "index");
        std::string piece;
        for (std::size_t i = 0; piece.size() < (1u << 20); ++i)
            piece += "<a href=\"../persons/d" + std::to_string(i % 97) + "/p" + std::to_string(i) +
                     ".html\" target=\"DATA_FRAME\">" + std::to_string(i * 7919) + "&nbsp;Name</a><br/>";
        piece.resize(1u << 20);
        for (std::size_t page = 0; page < std::size(kIndexMegabytes); ++page) {
            const fs::path file = folder / "index" / ("idx19_" + std::to_string(page) + ".html");
            const std::size_t size = (kIndexMegabytes[page] << 20) / static_cast<std::size_t>(scale);
            std::ofstream out(file, std::ios::binary);
            for (std::size_t written = 0; written < size; written += piece.size()) {
                piece.replace(0, 12, std::to_string(100000000000 + page * 1000000 + written / piece.size()));
                out.write(piece.data(), static_cast<std::streamsize>(std::min(piece.size(), size - written)));
            }
            bytes += size;
            files.push_back(text::from_Utf8(file.string()));
        }
    }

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

Synthetic& synthetic(bool indexPages) {
    if (!indexPages) {
        static Synthetic written(false);
        return written;
    }
    static Synthetic withIndex(true);
    return withIndex;
}

void BM_SyntheticManifest(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    Synthetic& p = synthetic(state.range(1) != 0);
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
    ->ArgNames({"cold", "index"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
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
