// A couple has one family in the partners' family lists; the tree's family list may hold further families of
// the same two (a remarriage), which nothing else names. This index finds them for the family the lists hold.
#pragma once

#include <cstddef>
#include <vector>

#include "TavCore/gedcom/PointerTable.h"

namespace core {
class CFamily;
class CFamilyTree;
class CPerson;
}  // namespace core

namespace gedcom {

class CoupleFamilies {
public:
    // The family of the two that the partners' family lists hold, the husband's first; null when they hold
    // none. A person who is both partners has it among the families of which he is both.
    static core::CFamily* listed_Of(const core::CPerson* husband, const core::CPerson* wife);

    // The further families of the couple of a listed family, in the tree's order; null when there are none.
    // The index is made on first use and again when the family's tree or its number of families changed.
    const std::vector<core::CFamily*>* further_Of(const core::CFamily* family);

private:
    void index(const core::CFamilyTree* tree);

    const core::CFamilyTree* tree_ = nullptr;
    std::size_t count_ = 0;
    PointerTable<const core::CFamily, std::vector<core::CFamily*>> further_;
};

}  // namespace gedcom
