// A couple has one family in the partners' family lists; the tree's family list may hold further families of
// the same two (a remarriage), which nothing else names. This index finds them for the family the lists hold.
#pragma once

#include <cstddef>
#include <vector>

#include "TavCore/gedcom/PointerTable.h"

namespace core {
class CFamily;
class CFamilyTree;
}  // namespace core

namespace gedcom {

class CoupleFamilies {
public:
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
