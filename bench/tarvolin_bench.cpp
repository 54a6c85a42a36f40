// The older product's import of royal92.ged grown 70 times (written in the data-file dialect by the
// generator of the importer's tests, about 210,000 persons), and the DOT and CSV exports of the imported
// tree.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/IObjectFactory.h"
#include "model/ISelection.h"
#include "model/ITableConfig.h"
#include "model/IText.h"
#include "platform/text/text.h"
#include "plugins/Tarvolin/TarvolinFilter.h"
#include "plugins/TavImportExport/DotExport.h"
#include "plugins/TavImportExport/SpreadsheetExport.h"

// An import and two exports are timed on the same grown data. grown_DataFile makes the input file,
// import_Grown reads it into a new tree, and grown_Tree keeps one such tree for both exports. The
// import benchmark builds a tree of its own, so the exports do not depend on it having run. File
// generation and the import for the exports happen before the timed loops.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// The id with which export_Persons asks the tree's object factory for the object whose selection
// supplies the table configuration.
constexpr GUID kTableManager = {0xF7DB6815, 0x66B4, 0x4CFC, {0xA1, 0x98, 0x26, 0x78, 0xC7, 0x7E, 0x0E, 0x5E}};

// The grown data file in the temporary folder, made on first use; empty when it could not be made.
std::string grown_DataFile() {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "tav-royal92x70.gdf";
    // Existence is the only test, so a file from an earlier run is used again. After a change to
    // the generator or its input the old file has to be deleted by hand.
    if (!std::filesystem::exists(path)) {
        const std::string command = "python3 " TAV_SOURCE_ROOT
                                    "/plugins/tests/fixtures/tarvolin/make_gdf.py " TAV_TESTDATA
                                    "/gedcom/royal92.ged " +
                                    path.string() + " --copies 70";
        if (std::system(command.c_str()) != 0) return {};
    }
    return path.string();
}

// Each call gives a new tree, or null when creating or importing fails; a partly filled tree is
// released on return. The path has to be set before the filter is applied.
ComPtr<IFamilyTree> import_Grown() {
    ComPtr<IFamilyTree> tree;
    if (FAILED(CreateFamilyTreeW(&tree))) return nullptr;
    ComPtr<tarvolin::CTarvolinFilter> filter = com::make_object<tarvolin::CTarvolinFilter>();
    filter->put_Path(text::widen(grown_DataFile()).c_str());
    ComPtr<ITreeFilter> apply;
    filter->QueryInterface(IID_PPV_ARGS(&apply));
    return SUCCEEDED(apply->apply(tree.Get(), 0, nullptr)) ? tree : nullptr;
}

// The imported tree, kept for the exports.
IFamilyTree* grown_Tree() {
    // The import runs once, even when it fails: a null result is kept too, and each export then
    // reports the error without trying again.
    static const ComPtr<IFamilyTree> tree = import_Grown();
    return tree.Get();
}

void BM_TarvolinImport(benchmark::State& state) {
    // Besides checking for failure, this call makes the file ahead of the loop, so that within the
    // timed import only the test for its existence remains.
    if (grown_DataFile().empty()) {
        state.SkipWithError("the data file could not be made");
        return;
    }
    for (auto _ : state) {
        // The tree is released at the end of the loop body, so the time includes its destruction.
        ComPtr<IFamilyTree> tree = import_Grown();
        if (!tree) state.SkipWithError("the import failed");
        benchmark::DoNotOptimize(tree.Get());
    }
}
BENCHMARK(BM_TarvolinImport)->Unit(benchmark::kMillisecond)->Iterations(1);

// Exports the tree's persons through the filter into a file of the temporary folder.
template <class Filter>
void export_Persons(benchmark::State& state, const char16_t* name, bool columns) {
    IFamilyTree* tree = grown_Tree();
    if (!tree) {
        state.SkipWithError("the import failed");
        return;
    }
    ComPtr<ITableConfig> config;
    // Only the CSV export needs columns. The way to them leads from the tree's factory to the
    // created object, to its selection and to the selected configuration; for DOT the pointer
    // stays null.
    if (columns) {
        ComPtr<IObjectFactory> factory;
        ComPtr<IUnknown> tables;
        ComPtr<ISelection> selection;
        tree->QueryInterface(IID_PPV_ARGS(&factory));
        factory->create_Object(kTableManager, &tables);
        tables.As(&selection);
        selection->get_Selected(IID_PPV_ARGS(&config));
    }
    const std::u16string path = text::widen(std::filesystem::temp_directory_path().string()) + u"/" + name;
    for (auto _ : state) {
        // A new filter per iteration carries no state over from the last export; creating and
        // setting it up is timed too.
        ComPtr<Filter> filter = com::make_object<Filter>();
        // This is an ordinary run-time test, so put must exist in every class used as Filter, even
        // where no configuration is passed.
        if (config) filter->put(IID_ITableConfig, config.Get());
        ComPtr<IText> file;
        filter->QueryInterface(IID_PPV_ARGS(&file));
        file->put_Text(path.c_str());
        ComPtr<IObjectFilter> apply;
        filter->QueryInterface(IID_PPV_ARGS(&apply));
        if (FAILED(apply->apply(tree, tree, 0, nullptr))) state.SkipWithError("the export failed");
    }
}

void BM_DotExport(benchmark::State& state) {
    export_Persons<importexport::CDotExportFilter>(state, u"tav-royal92x70.dot", false);
}
BENCHMARK(BM_DotExport)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CsvExport(benchmark::State& state) {
    export_Persons<importexport::CCsvExport>(state, u"tav-royal92x70.csv", true);
}
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
