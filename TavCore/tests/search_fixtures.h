// Trees for the index and search tests: a small GEDCOM text read through the reader, or a sample file.
#pragma once

#include <string>

#include "TavCore/tests/tree_fixtures.h"

namespace searchtest {

struct Tree {
    ComPtr<IFamilyTree> face = coretest::new_Tree();
    core::CFamilyTree& operator*() const { return *coretest::tree_Of(face.Get()); }
    core::CFamilyTree* operator->() const { return coretest::tree_Of(face.Get()); }
};

// Reads the records (level-0 lines and below, without header and trailer); fails the test on an error.
void read_Records(core::CFamilyTree& tree, const std::string& records);
void read_Sample(core::CFamilyTree& tree, const char* file);

}  // namespace searchtest
