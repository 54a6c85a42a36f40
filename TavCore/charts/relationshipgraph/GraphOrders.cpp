/*
 * Copies a person's families or a family's children into a new vector and sorts the copy, so the
 * model's own lists keep their order. The sort is stable: entries that compare equal stay as
 * stored. The argument is dereferenced at once and must not be null.
 */
#include "TavCore/charts/relationshipgraph/GraphOrders.h"

#include <algorithm>

#include "TavCore/people/orders/CSortOrder.h"
#include "TavCore/tree/families/FamilyWalks.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"

namespace TavGraph {

std::vector<core::CFamily*> sorted_Families(const core::CPerson* person) {
    std::vector<core::CFamily*> families(person->families().begin(), person->families().end());
    std::stable_sort(families.begin(), families.end(), [](const core::CFamily* a, const core::CFamily* b) {
        return core::compare_Families(a, b) < 0;
    });
    return families;
}

std::vector<core::CPerson*> sorted_Children(const core::CFamily* family) {
    std::vector<core::CPerson*> children(family->children().begin(), family->children().end());
    std::stable_sort(children.begin(), children.end(), [](const core::CPerson* a, const core::CPerson* b) {
        return order_PersonsBy(1, *a, *b) < 0;
    });
    return children;
}

}  // namespace TavGraph
