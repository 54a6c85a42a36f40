// A couple has one family in the partners' family lists; the tree's family list may hold further families of
// the same two (a remarriage), which nothing else names. This index finds them for the family the lists hold.
#pragma once

#include <cstddef>
#include <vector>

#include "TavCore/formats/gedcom/PointerTable.h"
#include "TavCore/formats/gedcom/Prefetch.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"

namespace gedcom {

class CoupleFamilies {
public:
    // The family of the two that the partners' family lists hold, the husband's first; null when they hold
    // none. A person who is both partners has it among the families of which he is both.
    static core::CFamily* listed_Of(const core::CPerson* husband, const core::CPerson* wife);

    // Calls visit(family, listed_Of(its partners)) for each family of the tree in the tree's order, fetching
    // the partners' family lists ahead: the families of a large tree lie far apart. ahead(family) is told of
    // each family some places before it is visited.
    template <class Visit, class Ahead>
    static void visit_Listed(const core::CFamilyTree& tree, Visit visit, Ahead ahead);
    template <class Visit>
    static void visit_Listed(const core::CFamilyTree& tree, Visit visit) {
        visit_Listed(tree, visit, [](const core::CFamily*) {});
    }

    // The further families of the couple of a listed family of the tree, in the tree's order; null when
    // there are none. The index is made on first use and again when the tree or its number of families
    // changed.
    const std::vector<core::CFamily*>* further_Of(const core::CFamily* family, const core::CFamilyTree* tree);
    const std::vector<core::CFamily*>* further_Of(const core::CFamily* family);
    // Brings the family's entry of the index into the cache, once the index is made.
    void prefetch(const core::CFamily* family) const { further_.prefetch(family); }

    // Makes the index of the tree, calling visit and ahead as visit_Listed does on the same walk.
    template <class Visit, class Ahead>
    void index(const core::CFamilyTree& tree, Visit visit, Ahead ahead);

private:
    static std::size_t family_Count(const core::CFamilyTree& tree) {
        return static_cast<std::size_t>(tree.families().end() - tree.families().begin());
    }
    void index(const core::CFamilyTree* tree) {
        index(
            *tree, [](core::CFamily*, const core::CFamily*) {}, [](const core::CFamily*) {});
    }

    const core::CFamilyTree* tree_ = nullptr;
    std::size_t count_ = 0;
    PointerTable<const core::CFamily, std::vector<core::CFamily*>> further_;
};

template <class Visit, class Ahead>
void CoupleFamilies::visit_Listed(const core::CFamilyTree& tree, Visit visit, Ahead ahead) {
    // Three steps ahead, each reading what the one before fetched: the family, its husband's list, the
    // families in the list.
    constexpr std::ptrdiff_t kAhead = 8;
    constexpr int kSearchedFamilies = 16;
    const auto& families = tree.families();
    const auto first = families.begin();
    const std::ptrdiff_t count = families.end() - first;
    for (std::ptrdiff_t at = 0; at < count; ++at) {
        if (at + 3 * kAhead < count) prefetch_Object(first[at + 3 * kAhead]);
        if (at + 2 * kAhead < count)
            if (const core::CFamily* family = first[at + 2 * kAhead]; family && family->husband())
                prefetch_Bytes(&family->husband()->families(), sizeof(family->husband()->families()));
        if (at + kAhead < count)
            if (const core::CFamily* family = first[at + kAhead]) {
                ahead(family);
                // A short list is searched through; a long one is bisected, which touches few of them.
                if (family->husband() && family->husband()->families().count() <= kSearchedFamilies)
                    for (const core::CFamily* listed : family->husband()->families())
                        prefetch_Bytes(listed->partners_Begin(), core::CFamily::kPartnersSize);
            }
        if (core::CFamily* family = first[at]) visit(family, listed_Of(family->husband(), family->wife()));
    }
}

template <class Visit, class Ahead>
void CoupleFamilies::index(const core::CFamilyTree& tree, Visit visit, Ahead ahead) {
    tree_ = &tree;
    count_ = family_Count(tree);
    further_.clear();
    visit_Listed(
        tree,
        [&](core::CFamily* family, const core::CFamily* listed) {
            if (listed && listed != family) further_.try_emplace(listed, {}).first->push_back(family);
            visit(family, listed);
        },
        ahead);
}

}  // namespace gedcom
