// Writing a family tree as GEDCOM text through the emitters: 30,000 persons with names, birth and death
// dates and places, in 10,000 families of a couple and a child with a marriage. Reports the UTF-8 bytes of
// the text written per second.
#include <benchmark/benchmark.h>

#include <string>

#include "TavCore/formats/gedcom/CGedcomTextStream.h"
#include "TavCore/formats/gedcom/WriteGedcom.h"
#include "TavCore/tree/CFamilyTree.h"
#include "model/IDate.h"
#include "model/IEvent.h"
#include "model/IFamily.h"
#include "model/IName.h"
#include "platform/text/text.h"

// Builds one tree in memory before timing starts, then writes it to a fresh text stream in every
// pass, so no pass carries text over from the one before. Persons are created on the concrete tree
// object and filled in through their interfaces. That object is reached by a raw pointer, so the
// ComPtr to the tree is kept until the last pass is done.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// The place is set even when the event yields no date.
void date_Event(IEvent* event, LONG day, LONG month, LONG year, const char16_t* place) {
    ComPtr<IDate> date;
    if (SUCCEEDED(event->get_Date(&date))) date->put_Parts(day, month, year);
    event->set_Place(place);
}

ComPtr<IFamilyTree> make_Tree(LONG families) {
    ComPtr<IFamilyTree> tree;
    CreateFamilyTreeW(&tree);
    auto* object = core::CFamilyTree::from_Unknown(tree.Get());
    const char16_t* places[] = {u"Kiel", u"Lübeck", u"Hamburg", u"Flensburg"};
    for (LONG family = 0; family < families; ++family) {
        IPerson* members[3] = {};
        for (LONG member = 0; member < 3; ++member) {
            // Ids run on without gaps across families: family 2 gets 7, 8 and 9. They also vary
            // the data: person 7 has a birth on 8.8.1807 in Flensburg and a death on 8.8.1877 in
            // Kiel.
            const LONG id = 3 * family + member + 1;
            IPerson* person = object->new_Person(id, member == 1 ? 2 : 1)->person_Face();
            ComPtr<IName> name;
            person->get_Name(&name);
            name->set_Part(0, member == 1 ? u"Anna Maria" : u"Karl Friedrich");
            name->set_Part(2, member == 1 ? u"Sørensen" : u"Berg");
            ComPtr<IEvent> birth, death;
            person->get_Event(u"BIRT", &birth);
            date_Event(birth.Get(), 1 + id % 28, 1 + id % 12, 1800 + id % 150, places[id % 4]);
            person->get_Event(u"DEAT", &death);
            date_Event(death.Get(), 1 + id % 27, 1 + id % 11, 1870 + id % 100, places[(id + 1) % 4]);
            members[member] = person;
        }
        ComPtr<IFamily> couple;
        // This call hands back the family that the child and the marriage are then added to, so it
        // must come first.
        members[0]->add_Partner(members[1], &couple);
        couple->add_Child(members[2]);
        ComPtr<IUnknown> marriage;
        ComPtr<IEvent> event;
        // The family returns its event as IUnknown, so IEvent has to be queried for; if either
        // step fails, the marriage is left without date and place.
        if (SUCCEEDED(couple->get_Event(u"MARR", &marriage)) &&
            SUCCEEDED(marriage->QueryInterface(IID_PPV_ARGS(&event))))
            date_Event(event.Get(), 12, 5, 1850 + family % 60, places[family % 4]);
    }
    return tree;
}

void BM_WriteTree(benchmark::State& state) {
    ComPtr<IFamilyTree> tree = make_Tree(10000);
    auto* object = core::CFamilyTree::from_Unknown(tree.Get());
    std::size_t bytes = 0;
    for (auto _ : state) {
        CGedcomTextStream output(nullptr, 256);
        core::WriteGEDCOM(*object, &output, nullptr, u"UTF-8", true);
        // The UTF-8 conversion serves the byte count alone, so the clock is stopped for it.
        state.PauseTiming();
        bytes = text::to_Utf8(output.kept_Text()).size();
        state.ResumeTiming();
    }
    // The last pass's size stands for all of them, as nothing here changes the tree between
    // passes.
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_WriteTree)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
