// Which persons and families go into the graph of the second chart, by graph type:
//   0 ancestors of the start person, 1 descendants with their partners, 2 both, 3 and 4 the start person's
//   own families (partners and children), 5 descendants with their partners and the partners' relatives from
//   the start generation down (parents above it as plain nodes), 6 every person of a person set with its
//   families, partners and children.
// Edges run from a parent or partner to the family, from the family to each child, and from a plain parent
// to the child. Every walk keeps its own stack, so a line of any number of generations costs no call level.
#pragma once

#include <unordered_set>

#include "platform/com/unknown.h"

namespace core {
class CFamily;
class CPerson;
}  // namespace core

namespace TavGraph {

class CGraphBuilder;
class CGraph2Node;

inline constexpr int kGraphTypes = 7;

class CGraphTypes {
public:
    explicit CGraphTypes(CGraphBuilder& builder) : builder_(builder) {}

    // The start is a person (types 0 to 5) or a person set (type 6). Throws E_POINTER without a start,
    // E_NOINTERFACE when it is not of the type's kind and E_FAIL for an unknown type.
    void create(int type, IUnknown* start);

private:
    CGraph2Node* add_Ancestors(core::CPerson* person, CGraph2Node* node);
    CGraph2Node* add_Descendants(core::CPerson* start);
    CGraph2Node* add_Families(core::CPerson* person, int generation);
    CGraph2Node* add_Generations(core::CPerson* start, int generation);

    CGraphBuilder& builder_;
    std::unordered_set<const core::CPerson*> persons_;
    std::unordered_set<const core::CFamily*> families_;
};

}  // namespace TavGraph
