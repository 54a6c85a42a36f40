// The main window's search bar (the person finder) on royal92.ged grown 70 times (210,700 persons): a surname
// typed, the search command, until the hits are listed in the finder's page and drawn (goal 100 ms). The
// first search of the run builds the search's index and is counted apart ("first_ms"); each iteration
// then searches anew. Runs on the display of its environment (xvfb-run).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "TavDlgX/app/CTavDlgXApp.h"
#include "TavDlgX/persons/CFindPersonDlg.h"
#include "bench/grown_gedcom.h"
#include "model/IDocumentFile.h"
#include "model/IObjectCollection.h"
#include "platform/text/text.h"
#include "platform/ui/App.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/testing/testing.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// The category of surnames, and a surname of royal92.ged (70 persons in each copy).
constexpr int kSurnames = 3;
constexpr const char* kSurname = "Hanover";

ComPtr<IFamilyTree> open_Grown() {
    const std::string file = grown_File();
    ComPtr<IFamilyTree> tree;
    ComPtr<IDocumentFile> document;
    if (file.empty() || FAILED(CreateFamilyTreeW(&tree)) || FAILED(tree.As(&document)) ||
        FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
        return nullptr;
    return tree;
}

// The finder in a frame of its own over the tree.
class SearchBar {
public:
    explicit SearchBar(IFamilyTree* tree) {
        frame_ = new wxFrame(nullptr, wxID_ANY, "search", wxPoint(20, 20), wxSize(480, 720));
        finder_ = std::make_unique<CFindPersonDlg>(nullptr);
        if (!finder_->Create(kFindPersonTemplate, ui::hwnd_Of(frame_))) return;
        finder_->wx()->SetSize(frame_->GetClientSize());
        frame_->Show();
        ui::testing::pump();
        ready_ = finder_->set_Objects(tree, nullptr) == S_OK &&
                 ui::testing::choose(finder_->wx(), CFindPersonDlg::kCategory, kSurnames);
        ui::SetWindowText(finder_->GetDlgItem(CFindPersonDlg::kMask), text::from_Utf8(kSurname));
    }
    ~SearchBar() {
        if (finder_) finder_->DestroyWindow();
        finder_.reset();
        frame_->Destroy();
        ui::testing::pump();
    }
    bool ready() const { return ready_; }

    // Searches and draws the listed hits; their count.
    LONG search() {
        ui::send_Command(finder_->hwnd(), CFindPersonDlg::kSearch);
        frame_->Update();
        ComPtr<IPersonManager> page;
        ComPtr<IObjectCollection> persons;
        LONG count = 0;
        if (SUCCEEDED(finder_->query_Control(finder_->GetDlgItem(CFindPersonDlg::kPage),
                                             com::iid_of<IPersonManager>, com::void_pp(&page))) &&
            page && SUCCEEDED(page->get_Persons(&persons)))
            persons->get_Count(&count);
        return count;
    }

private:
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CFindPersonDlg> finder_;
    bool ready_ = false;
};

void BM_SearchBarOnGrownFile(benchmark::State& state) {
    static ComPtr<IFamilyTree> tree = open_Grown();
    if (!tree) return state.SkipWithError("reading the grown file failed");
    SearchBar bar(tree.Get());
    if (!bar.ready()) return state.SkipWithError("the finder did not take the tree");
    const auto start = std::chrono::steady_clock::now();
    LONG hits = bar.search();
    const double first =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (hits <= 0) return state.SkipWithError("the search found nothing");
    double total = 0;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        hits = bar.search();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["first_ms"] = first;
    state.counters["search_ms"] = total / static_cast<double>(state.iterations());
    state.counters["search_per_goal"] = total / static_cast<double>(state.iterations()) / 100;
}
BENCHMARK(BM_SearchBarOnGrownFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new ui::App);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "search_bar_bench needs a display (run it under xvfb-run)\n");
        return 1;
    }
    // The dialog library finds its resources beside the programs.
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(TAV_BINARY_ROOT) / "bin");
    const bool entered = dlgx_App().enter();
    std::filesystem::current_path(old);
    if (entered) {
        wxEventLoop loop;
        wxEventLoopActivator active(&loop);
        benchmark::RunSpecifiedBenchmarks();
        ui::testing::pump();
        ui::ModuleApp::exit_All();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    benchmark::Shutdown();
    return entered ? 0 : 1;
}
