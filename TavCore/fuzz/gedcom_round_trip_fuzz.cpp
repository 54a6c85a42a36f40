// libFuzzer target: bytes that read as a GEDCOM file are written with the GEDCOM writer (G1); G1 read into a
// second tree and written again (G2) must succeed and equal G1 byte for byte.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TavCore/fuzz/fuzz_tree.h"
#include "TavCore/gedcom/WriteGedcom.h"
#include "platform/testing/MemoryStream.h"

namespace {

// The bytes of the tree written as UTF-8 with every person.
std::string written_Bytes(IFamilyTree* tree) {
    auto target = tavtest::memory_Stream();
    ComPtr<IResettableWriter> writer;
    if (FAILED(CreateResettableStreamWriter(&writer, u"UTF-8", 0)) ||
        FAILED(writer->reset_Writer(target.Get())))
        fuzztree::fail("no text writer");
    const HRESULT hr =
        core::write_GEDCOM(*core::CFamilyTree::from_Unknown(tree), writer.Get(), nullptr, u"UTF-8", true);
    if (hr != S_OK || FAILED(writer->close_Writer()))
        fuzztree::fail("the write of a tree that was read failed");
    return target->text();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    ComPtr<IFamilyTree> first = fuzztree::new_Tree();
    if (fuzztree::read_Bytes(first.Get(), data, size) != S_OK) return 0;
    const std::string g1 = written_Bytes(first.Get());
    first = nullptr;
    ComPtr<IFamilyTree> second = fuzztree::new_Tree();
    if (fuzztree::read_Bytes(second.Get(), reinterpret_cast<const uint8_t*>(g1.data()), g1.size()) != S_OK)
        fuzztree::fail("the first write does not read back");
    if (written_Bytes(second.Get()) != g1) fuzztree::fail("the second write differs from the first");
    return 0;
}
