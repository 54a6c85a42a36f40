// The HTML export of royal92.ged grown 70 times (about 210,000 persons; 5 and 20 times for quicker rounds),
// opened through FileOpen, with the default options and the map off: the person pages alone and the whole
// project. Goals at 70 times: person pages under 10 s, the whole project under 60 s on one core and 1.5 GB
// resident; the output size is reported by kind of file, and per person (goal under 100 KB). The person
// pages stand beside their floor, a bare program making the same folders and files of the same sizes in the
// same run (goal: within 1.5 times its time, time_to_floor; the export makes the files on a thread of its
// own while it writes the pages, so that its processor time, cpu_to_floor, is more). Beside them Gramps'
// narrated web site of royal92.ged, where Gramps is installed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TavCore/html/CHtmlPersonList.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlProjectWriter.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CPerson.h"
#include "bench/child_process.h"
#include "bench/grown_gedcom.h"
#include "model/IDocumentFile2.h"
#include "model/IPersonManager.h"
#include "platform/text/text.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

namespace fs = std::filesystem;

// The peak resident size of this process, or of the largest child it waited for (the help compiler).
long peak_Kilobytes(int who = RUSAGE_SELF) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

// The processor time the export spends in its own code and in the kernel (creating folders and files), of
// all its threads, and the time that passed, added up over the timed parts only.
class CpuTimes {
public:
    void start() {
        before_ = now();
        started_ = std::chrono::steady_clock::now();
    }
    void stop() {
        const rusage after = now();
        user_ += seconds(after.ru_utime) - seconds(before_.ru_utime);
        system_ += seconds(after.ru_stime) - seconds(before_.ru_stime);
        wall_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    }
    void report(benchmark::State& state) const { report_As(state, ""); }
    void report_As(benchmark::State& state, const std::string& prefix) const {
        state.counters[prefix + "user_s"] = user_;
        state.counters[prefix + "system_s"] = system_;
        state.counters[prefix + "wall_s"] = wall_;
    }
    double system() const { return system_; }
    double total() const { return user_ + system_; }
    double wall() const { return wall_; }

private:
    static rusage now() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage;
    }
    static double seconds(const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    }
    rusage before_{};
    std::chrono::steady_clock::time_point started_;
    double user_ = 0, system_ = 0, wall_ = 0;
};

// The output's size by kind of file, in megabytes.
struct OutputSize {
    double persons = 0;   // person pages
    double pictures = 0;  // pictures and their pages below persons/
    double indices = 0;   // index pages
    double help = 0;      // help project and help file
    double chm = 0;       // the compiled help file alone
    double other = 0;
    double files = 0;
    double total() const { return persons + pictures + indices + help + other; }

    explicit OutputSize(const fs::path& folder) {
        constexpr double kMegabyte = 1024.0 * 1024.0;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            const double size = static_cast<double>(entry.file_size()) / kMegabyte;
            const std::string relative = entry.path().lexically_relative(folder).generic_string();
            const std::string name = entry.path().filename().string();
            files += 1;
            if (relative.starts_with("persons/"))
                (name.size() > 5 && name[0] == 'p' && name.ends_with(".html") ? persons : pictures) += size;
            else if (relative.starts_with("index/"))
                indices += size;
            else if (const std::string extension = entry.path().extension().string();
                     extension.starts_with(".hh") || extension == ".chm") {
                help += size;
                if (extension == ".chm") chm += size;
            } else
                other += size;
        }
    }

    void report(benchmark::State& state) const {
        state.counters["output_MB"] = total();
        state.counters["person_pages_MB"] = persons;
        state.counters["pictures_MB"] = pictures;
        state.counters["index_MB"] = indices;
        state.counters["help_MB"] = help;
        state.counters["chm_MB"] = chm;
        state.counters["other_MB"] = other;
        state.counters["files"] = files;
    }
};

// The folders and files of an output, to make them again without the export.
struct Listing {
    std::vector<fs::path> folders;
    std::vector<std::pair<fs::path, std::size_t>> files;

    explicit Listing(const fs::path& folder) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_directory())
                folders.push_back(entry.path());
            else if (entry.is_regular_file())
                files.emplace_back(entry.path(), entry.file_size());
        }
    }

    // Makes the folders and files with plain system calls, each file written whole at once.
    void make(const fs::path& root) const {
        ::mkdir(root.c_str(), 0755);
        for (const fs::path& folder : folders)
            ::mkdir(folder.c_str(), 0755);
        std::string bytes;
        for (const auto& [path, size] : files) {
            if (bytes.size() < size) bytes.resize(size, 'x');
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) continue;
            if (::write(fd, bytes.data(), size) != static_cast<ssize_t>(size)) break;
            ::close(fd);
        }
    }
};

struct Grown {
    ComPtr<IFamilyTree> tree;
    ComPtr<IDocumentFile2> document;
    bool open(int copies) {
        const std::string file = grown_File(copies);
        if (file.empty()) return false;
        CreateFamilyTreeW(&tree);
        tree->QueryInterface(IID_PPV_ARGS(&document));
        return SUCCEEDED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr));
    }
};

// The export's folder, removed after each round unless HTML_EXPORT_BENCH_KEEP names a folder to move it to
// (for comparing the pages of two builds).
struct Output {
    Output() : path(fs::temp_directory_path() / ("html_export_bench_" + std::to_string(::getpid()))) {}
    ~Output() { remove(); }
    void remove() {
        if (const char* keep = std::getenv("HTML_EXPORT_BENCH_KEEP"); keep && *keep && fs::exists(path)) {
            fs::remove_all(keep);
            fs::rename(path, keep);
        }
        fs::remove_all(path);
    }
    fs::path path;
};

void configure(core::CHtmlProject& project, const Output& output, core::CFamilyTree* tree) {
    project.set_Destination(text::from_Utf8(output.path.string()));
    project.options().set_DisplayMap(false);
    project.set_Tree(tree);
}

void BM_PersonPages(benchmark::State& state) {
    Grown grown;
    if (!grown.open(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the grown file cannot be opened");
        return;
    }
    auto* tree = core::CFamilyTree::from_Unknown(grown.tree.Get());
    ComPtr<IPersonManager> persons;
    grown.tree.As(&persons);
    std::vector<core::CPerson*> all(tree->persons().begin(), tree->persons().end());
    std::optional<OutputSize> size;
    CpuTimes cpu, floor;
    for (auto _ : state) {
        Output output;
        core::CHtmlProject project;
        configure(project, output, tree);
        project.set_Persons(persons.Get());
        cpu.start();
        core::CHtmlPersonList(all, false, false).Write(project);
        cpu.stop();
        // Measuring and removing the output is no part of the export, nor is the floor.
        state.PauseTiming();
        size.emplace(output.path);
        const Listing listing(output.path);
        output.remove();
        floor.start();
        listing.make(output.path);
        floor.stop();
        output.remove();
        state.ResumeTiming();
    }
    state.counters["persons"] = static_cast<double>(all.size());
    if (size) size->report(state);
    cpu.report(state);
    floor.report_As(state, "floor_");
    state.counters["time_to_floor"] = cpu.wall() / std::max(floor.wall(), 1e-9);
    state.counters["system_to_floor"] = cpu.system() / std::max(floor.system(), 1e-9);
    state.counters["cpu_to_floor"] = cpu.total() / std::max(floor.total(), 1e-9);
    state.counters["peak_MB"] = static_cast<double>(peak_Kilobytes()) / 1024.0;
}
BENCHMARK(BM_PersonPages)->Unit(benchmark::kSecond)->Iterations(1)->Arg(5)->Arg(20)->Arg(70);

// Hides the help compiler from the export while it lives: the compiler is looked up on PATH.
class HiddenHelpCompiler {
public:
    HiddenHelpCompiler() {
        if (const char* path = std::getenv("PATH")) saved_ = path;
        ::setenv("PATH", "/nonexistent", 1);
    }
    ~HiddenHelpCompiler() { ::setenv("PATH", saved_.c_str(), 1); }
    HiddenHelpCompiler(const HiddenHelpCompiler&) = delete;
    HiddenHelpCompiler& operator=(const HiddenHelpCompiler&) = delete;

private:
    std::string saved_;
};

// The whole project as the default options write it, and the same without compiling the help file (its
// project, contents and keyword files are still written). A help file of 70 copies means tens of gigabytes.
void BM_WholeProject(benchmark::State& state, bool compileHelp) {
    Grown grown;
    if (!grown.open(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the grown file cannot be opened");
        return;
    }
    auto* tree = core::CFamilyTree::from_Unknown(grown.tree.Get());
    ComPtr<IPersonManager> persons;
    grown.tree.As(&persons);
    std::optional<OutputSize> size;
    CpuTimes cpu;
    for (auto _ : state) {
        Output output;
        core::CHtmlProject project;
        configure(project, output, tree);
        cpu.start();
        {
            // Hidden once the options are made: their default makes the help project when a compiler is
            // there.
            std::optional<HiddenHelpCompiler> hidden;
            if (!compileHelp) hidden.emplace();
            core::CHtmlProjectWriter(persons.Get(), project).Write();
        }
        cpu.stop();
        state.PauseTiming();
        size.emplace(output.path);
        output.remove();
        state.ResumeTiming();
    }
    if (size) {
        size->report(state);
        state.counters["KB_per_person"] =
            size->total() * 1024.0 / static_cast<double>(tree->persons().count());
    }
    cpu.report(state);
    state.counters["peak_MB"] = static_cast<double>(peak_Kilobytes()) / 1024.0;
    state.counters["compiler_peak_MB"] = static_cast<double>(peak_Kilobytes(RUSAGE_CHILDREN)) / 1024.0;
}
BENCHMARK_CAPTURE(BM_WholeProject, help, true)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Arg(1)
    ->Arg(5)
    ->Arg(20)
    ->Arg(70);
BENCHMARK_CAPTURE(BM_WholeProject, no_help_compile, false)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Arg(1)
    ->Arg(5)
    ->Arg(20)
    ->Arg(70);

// Gramps' narrated web site of royal92.ged against our project of it without the help file, which Gramps
// does not make, in one run: Gramps reports from a tree imported into a home of its own (the import is not
// counted, its start is), ours from the opened file. Each iteration runs both; the least process time of
// each counts (goal: ours at least 10 times faster).
void BM_GrampsWebOverProject(benchmark::State& state) {
    Grown grown;
    const GrampsHome home;
    const std::string file = grown_File(1);
    if (!grown.open(1) || home.run({"-C", "bench", "-i", file}) < 0) {
        state.SkipWithError("the file cannot be opened, or gramps is not installed or failed");
        return;
    }
    auto* tree = core::CFamilyTree::from_Unknown(grown.tree.Get());
    ComPtr<IPersonManager> persons;
    grown.tree.As(&persons);
    double ours = 1e9, gramps = 1e9;
    for (auto _ : state) {
        Output output;
        core::CHtmlProject project;
        configure(project, output, tree);
        CpuTimes cpu;
        cpu.start();
        {
            const HiddenHelpCompiler hidden;
            core::CHtmlProjectWriter(persons.Get(), project).Write();
        }
        cpu.stop();
        ours = std::min(ours, cpu.total());
        output.remove();
        const double time =
            home.run({"-O", "bench", "-a", "report", "-p", "name=navwebpage,target=" + output.path.string()});
        output.remove();
        if (time < 0) {
            state.SkipWithError("the gramps report failed");
            return;
        }
        gramps = std::min(gramps, time);
    }
    state.counters["ours_s"] = ours;
    state.counters["gramps_s"] = gramps;
    state.counters["gramps_per_ours"] = gramps / ours;
}
BENCHMARK(BM_GrampsWebOverProject)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
