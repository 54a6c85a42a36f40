// One table column read for every person of a generated tree of 210,700 persons (the size of royal92.ged
// grown 70 times), through the field descriptions of the table manager's configurations: the surname, the
// birth date and the person number, and a sort of all persons by surname. Goal: each column read under
// 400 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TavCore/analysis/tables/CFieldInfo.h"
#include "TavCore/analysis/tables/CFieldNode.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IEvent.h"
#include "model/IEventType.h"
#include "model/IEventTypeMap.h"
#include "model/IName.h"
#include "platform/text/text.h"

// Reading a column and sorting by one are timed over a single tree built in memory. fixture()
// makes the tree, the list of persons and the flat list of catalog nodes on first use, outside the
// timed loops; field_At takes a description from that list by position, and the benchmarks call it
// per person or per comparison. Positions tie the parts together: 1 and 6 are fixed numbers that
// depend on the order of the catalog, while the birth date is looked up by label.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

constexpr LONG kPersons = 210700;

// The persons and nodes are plain pointers that hold no reference. The tree and the catalog are
// kept beside them so that what they point to stays alive as long as the fixture.
struct Fixture {
    ComPtr<IFamilyTree> tree;
    std::vector<IPerson*> persons;
    std::shared_ptr<CFieldNode> catalog;
    std::vector<CFieldNode*> nodes;
    // Stays 0 when the label is not found; the benchmark's argument 0 then reads node 0 instead of
    // the birth date.
    size_t birthDate = 0;
};

Fixture& fixture() {
    static Fixture made = [] {
        Fixture f;
        CreateFamilyTreeW(&f.tree);
        core::CFamilyTree& tree = *core::CFamilyTree::from_Unknown(f.tree.Get());
        unsigned seed = 4711;
        // A linear congruential generator with a fixed seed, giving 0 to bound - 1. The lowest
        // eight bits are dropped because they repeat after short periods; the unsigned overflow is
        // intended and well defined.
        auto next = [&seed](unsigned bound) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % bound;
        };
        for (LONG id = 1; id <= kPersons; ++id) {
            core::CPerson* person = tree.new_Person(id, id % 2 ? 1 : 2);
            ComPtr<IName> name;
            person->get_Name(&name);
            // Three random letters allow 17,576 surnames, so about twelve persons share each one
            // and the sort meets many equal keys.
            std::u16string surname = u"Name" + std::u16string(1, static_cast<char16_t>(u'A' + next(26))) +
                                     std::u16string(1, static_cast<char16_t>(u'a' + next(26))) +
                                     std::u16string(1, static_cast<char16_t>(u'a' + next(26)));
            name->set_Part(2, surname.c_str());
            name->set_Part(0, id % 3 ? u"Anna" : u"Karl");
            // Every fourth person gets no birth event, so the date column is read for 158,025
            // persons with a date and 52,675 without.
            if (id % 4) {
                ComPtr<IEvent> birth;
                person->get_Event(u"BIRT", &birth);
                std::u16string date = u"1." + std::u16string(1, static_cast<char16_t>(u'1' + next(9))) +
                                      u".18" + std::u16string(1, static_cast<char16_t>(u'0' + next(10))) +
                                      std::u16string(1, static_cast<char16_t>(u'0' + next(10)));
                birth->parse_Date(date.c_str());
            }
            f.persons.push_back(static_cast<IPerson*>(person));
        }
        ComPtr<IEventTypeMap> map;
        f.tree.As(&map);
        f.catalog = new_PersonFieldCatalog(map.Get());
        f.catalog->collect_Nodes(&f.nodes);
        // The date below the birth's branch, found by the birth type's label.
        ComPtr<IEventType> birth;
        const char16_t* label = nullptr;
        if (SUCCEEDED(map->get_EventType(u"BIRT", &birth)) && birth)
            birth->get_Definition(nullptr, &label, nullptr, nullptr);
        // The date is taken to be the node directly after its branch, which relies on the order in
        // which collect_Nodes lists them. The bound i + 1 keeps that index valid and does not wrap
        // on an empty list.
        for (size_t i = 0; i + 1 < f.nodes.size(); ++i)
            if (label && f.nodes[i]->get_Label() == label) f.birthDate = i + 1;
        return f;
    }();
    return made;
}

// The description of the catalog node at the index.
ComPtr<IFieldInfo> field_At(size_t index) {
    ComPtr<IFieldInfo> field;
    fixture().nodes[index]->get_FieldInfo(&field);
    return field;
}

// Columns: 1 the number, 6 the surname, 0 stands for the birth date.
void BM_ReadColumn(benchmark::State& state) {
    Fixture& f = fixture();
    // 0 is only a placeholder here, as the position of the birth date is not known when the
    // arguments are registered.
    ComPtr<IFieldInfo> field = field_At(state.range(0) ? static_cast<size_t>(state.range(0)) : f.birthDate);
    const char16_t* name = nullptr;
    field->get_Name(&name);
    state.SetLabel(text::to_Utf8(name ? name : u""));
    size_t characters = 0;
    for (auto _ : state) {
        for (IPerson* person : f.persons) {
            const char16_t* text = nullptr;
            // A failed read or a null text adds nothing. Summing the lengths makes the loop touch
            // the text returned, and the sum is kept from being optimized away below.
            if (SUCCEEDED(field->get_Text(&text, person)) && text)
                characters += std::char_traits<char16_t>::length(text);
        }
    }
    benchmark::DoNotOptimize(characters);
    state.counters["persons"] = static_cast<double>(f.persons.size());
}
BENCHMARK(BM_ReadColumn)->Arg(1)->Arg(6)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SortBySurname(benchmark::State& state) {
    Fixture& f = fixture();
    ComPtr<IFieldInfo> field = field_At(6);
    for (auto _ : state) {
        // Each iteration sorts a fresh copy in the original order; sorting the previous result
        // again would measure an already ordered list. The copy of the pointers is timed as well.
        std::vector<IPerson*> rows = f.persons;
        std::sort(rows.begin(), rows.end(), [&](IPerson* a, IPerson* b) {
            LONG order = 0;
            field->compare_Objects(&order, a, b);
            // Equal surnames must give false, as std::sort requires a strict ordering. The initial
            // 0 gives the same answer if the comparison writes nothing.
            return order < 0;
        });
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_SortBySurname)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
