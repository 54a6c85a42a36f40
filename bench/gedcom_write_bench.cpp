// Writing a large family tree as a UTF-8 GEDCOM file with the standard emitters: 30,000 persons with
// occupation, place, reference and a note long enough to be continued, in families of two parents and one
// child; and royal92.ged grown to 70 copies by the shared grow-gedcom tool, opened and written back whole.
// Goal: 100 MB/s or better. One person whose note is 1 to 10 MB of short words on one line is written in
// time linear in the note: within twice the time of as many bytes of ordinary records.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TavCore/formats/gedcom/WriteGedcom.h"
#include "TavCore/tree/CFamilyTree.h"
#include "bench/grown_gedcom.h"
#include "model/IDocumentFile2.h"
#include "model/IFamily.h"
#include "model/IPerson.h"
#include "platform/text/text.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

constexpr LONG kPersons = 30000;

ComPtr<IFamilyTree> make_Tree() {
    ComPtr<IFamilyTree> tree;
    CreateFamilyTreeW(&tree);
    auto* object = core::CFamilyTree::from_Unknown(tree.Get());
    const std::u16string note =
        u"Wohnte lange in der Mühlenstraße und arbeitete in der Weberei am Fluss, bevor die Familie nach "
        u"Norden zog.\r\nZweite Zeile der Notiz.";
    for (LONG id = 1; id <= kPersons; ++id) {
        IPerson* person = object->new_Person(id, id % 3 == 2 ? 2 : 1)->person_Face();
        person->put_Occupation(u"Weber");
        person->put_Place(u"Kleinstadt an der Ems");
        person->put_RefNumber(text::widen("R-" + std::to_string(id)).c_str());
        person->put_NoteText(note.c_str());
        person->put_Living(0);
    }
    for (LONG first = 1; first + 2 <= kPersons; first += 3) {
        ComPtr<IFamily> family;
        object->find_PersonById(first)->person_Face()->add_Partner(
            object->find_PersonById(first + 1)->person_Face(), &family);
        if (family) family->add_Child(object->find_PersonById(first + 2)->person_Face());
    }
    return tree;
}

// Writes the tree into a file of its own, reports the bytes of the file written per second.
void write_Tree(benchmark::State& state, IFamilyTree* tree) {
    auto* object = core::CFamilyTree::from_Unknown(tree);
    const std::string path = "/tmp/gedcom_write_bench_" + std::to_string(::getpid()) + ".ged";
    const std::u16string wide = text::widen(path);
    long bytes = 0;
    for (auto _ : state) {
        if (FAILED(core::WriteGEDCOM(*object, wide.c_str(), nullptr, u"UTF-8", true))) {
            state.SkipWithError("the write failed");
            break;
        }
        state.PauseTiming();
        if (FILE* file = std::fopen(path.c_str(), "rb")) {
            std::fseek(file, 0, SEEK_END);
            bytes = std::ftell(file);
            std::fclose(file);
        }
        state.ResumeTiming();
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_WriteGedcom(benchmark::State& state) {
    ComPtr<IFamilyTree> tree = make_Tree();
    write_Tree(state, tree.Get());
}
BENCHMARK(BM_WriteGedcom)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WriteGrownFile(benchmark::State& state) {
    const std::string file = grown_File();
    ComPtr<IFamilyTree> tree;
    CreateFamilyTreeW(&tree);
    ComPtr<IDocumentFile2> document;
    tree->QueryInterface(IID_PPV_ARGS(&document));
    const std::u16string path = text::from_Utf8(file);
    if (file.empty() || FAILED(document->FileOpen(path.c_str(), nullptr))) {
        state.SkipWithError("the grown file could not be read");
        return;
    }
    state.counters["persons"] =
        static_cast<double>(core::CFamilyTree::from_Unknown(tree.Get())->persons().count());
    write_Tree(state, tree.Get());
}
BENCHMARK(BM_WriteGrownFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// One person with a note of MB megabytes of short words and no line break, as make_shapes.py note writes it.
void BM_WriteLongNote(benchmark::State& state) {
    ComPtr<IFamilyTree> tree;
    CreateFamilyTreeW(&tree);
    auto* object = core::CFamilyTree::from_Unknown(tree.Get());
    std::u16string note;
    const std::size_t words = static_cast<std::size_t>(state.range(0)) * 1024 * 1024 / 4;
    note.reserve(words * 4);
    for (std::size_t word = 0; word < words; ++word)
        note += word ? u" abc" : u"abc";
    object->new_Person(1, 1)->person_Face()->put_NoteText(note.c_str());
    write_Tree(state, tree.Get());
}
BENCHMARK(BM_WriteLongNote)->Arg(1)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
