// The orders the second chart walks in: a person's families in the model's family order, a family's children
// in its person order (by birth, ties by number).
#pragma once

#include <vector>

namespace core {
class CFamily;
class CPerson;
}  // namespace core

namespace TavGraph {

std::vector<core::CFamily*> sorted_Families(const core::CPerson* person);
std::vector<core::CPerson*> sorted_Children(const core::CFamily* family);

}  // namespace TavGraph
