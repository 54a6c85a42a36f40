// Small person graphs for the tests of person sets, walks and lists: families built straight on a tree, a
// family with one partner, lines that meet in every generation, and a progress target that cancels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "TavCore/people/sets/PersonHashSet.h"
#include "TavCore/tests/tree_fixtures.h"

namespace coretest {

inline core::CPerson* person(core::CFamilyTree& tree, LONG id) {
    return tree.find_PersonById(id);
}

// The family of the partners (a partner id of 0 leaves that place empty) with the children.
inline core::CFamily* link(core::CFamilyTree& tree, LONG father, LONG mother,
                           std::initializer_list<LONG> children) {
    core::CPerson* husband = father ? tree.new_Person(father, 1) : nullptr;
    core::CPerson* wife = mother ? tree.new_Person(mother, 2) : nullptr;
    core::CFamily* family = nullptr;
    if (husband && wife) {
        family = tree.new_Family(wife, husband);
    } else {
        family = new core::CFamily(&tree, husband, wife);
        tree.data().families_.array_Add(family);
        (husband ? husband : wife)->add_Family(family);
    }
    for (LONG id : children) {
        core::CPerson* child = tree.new_Person(id, 0);
        family->insert_Child(child);
        child->set_Parents(husband, wife);
    }
    return family;
}

// 1 × 2 with 3 and 4; 3 × 5 with 6; 4 alone with 7; 8 without relatives.
inline void build_Sample(core::CFamilyTree& tree) {
    link(tree, 1, 2, {3, 4});
    link(tree, 3, 5, {6});
    link(tree, 0, 4, {7});
    tree.new_Person(8, 1);
}

// Lines that meet in every generation: the two persons of generation g are the children of the two of g + 1
// (ids 2g + 1 and 2g + 2). Unguarded, an ancestor walk from generation 0 takes 2^generations steps.
inline void build_Collapse(core::CFamilyTree& tree, LONG generations) {
    for (LONG g = 0; g < generations; ++g)
        link(tree, 2 * (g + 1) + 1, 2 * (g + 1) + 2, {2 * g + 1, 2 * g + 2});
}

inline std::vector<LONG> ids_Of(const PersonHashSet& persons) {
    std::vector<LONG> ids;
    for (IPerson* p : persons) {
        LONG id = 0;
        p->get_Id(&id);
        ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

inline PersonHashSet set_Of(core::CFamilyTree& tree, std::initializer_list<LONG> ids) {
    PersonHashSet persons;
    for (LONG id : ids)
        persons.insert(person(tree, id)->person_Face());
    return persons;
}

}  // namespace coretest
