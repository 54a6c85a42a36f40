#include "TavCore/formats/gedcom/emitters/CoupleFamilies.h"

#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"

namespace gedcom {

core::CFamily* CoupleFamilies::listed_Of(const core::CPerson* husband, const core::CPerson* wife) {
    if (!husband || !wife) return nullptr;
    // A woman's families are kept one for each husband: a woman named as the husband of two families keeps
    // one of them, and her wife lists the other.
    if (husband != wife) {
        // Lists in their order are bisected, so that a person with many families is no square of them;
        // only a couple they do not find is searched in every family.
        core::CFamily* family = husband->find_OrderedFamily(wife);
        if (!family) family = wife->find_OrderedFamily(husband);
        if (!family) family = husband->find_Family(wife);
        return family ? family : wife->find_Family(husband);
    }
    // Any family of the person has him as a partner: only one of which he is both partners is his own.
    for (core::CFamily* family : husband->families())
        if (family->husband() == husband && family->wife() == husband) return family;
    return nullptr;
}

const std::vector<core::CFamily*>* CoupleFamilies::further_Of(const core::CFamily* family) {
    return further_Of(family, family ? family->tree() : nullptr);
}

const std::vector<core::CFamily*>* CoupleFamilies::further_Of(const core::CFamily* family,
                                                              const core::CFamilyTree* tree) {
    if (!family || !tree) return nullptr;
    if (tree != tree_ || family_Count(*tree) != count_) index(tree);
    return further_.size() ? further_.find(family) : nullptr;
}

}  // namespace gedcom
