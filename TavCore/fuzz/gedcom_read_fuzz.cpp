// libFuzzer target: any bytes read as a GEDCOM file into a new family tree through the tree's reader. The
// read may fail, but never crash, hang or leave a failed read's persons behind.
#include <cstddef>
#include <cstdint>

#include "TavCore/fuzz/fuzz_limits.h"
#include "TavCore/fuzz/fuzz_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > fuzzlimits::max_Input()) return 0;
    ComPtr<IFamilyTree> tree = fuzztree::new_Tree();
    fuzztree::read_Bytes(tree.Get(), data, size);
    return 0;
}
