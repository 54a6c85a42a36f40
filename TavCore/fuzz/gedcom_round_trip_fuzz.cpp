// libFuzzer target: bytes that read as a GEDCOM file are written with the GEDCOM writer (G1); G1 read into a
// second tree and written again (G2) must succeed and equal G1 byte for byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "TavCore/formats/gedcom/WriteGedcom.h"
#include "TavCore/fuzz/fuzz_limits.h"
#include "TavCore/fuzz/fuzz_tree.h"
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

// Prints the first line where the two writes part, then stops the run.
[[noreturn]] void fail_Difference(std::string_view g1, std::string_view g2) {
    std::size_t line = 1, start = 0;
    for (std::size_t i = 0; i < g1.size() && i < g2.size() && g1[i] == g2[i]; ++i)
        if (g1[i] == '\n') ++line, start = i + 1;
    const auto line_At = [start](std::string_view text) {
        const std::string_view rest = text.substr(std::min(start, text.size()));
        return std::string(rest.substr(0, std::min(rest.find('\n'), std::size_t(200))));
    };
    std::fprintf(stderr, "line %zu\n  first:  %s\n  second: %s\n", line, line_At(g1).c_str(),
                 line_At(g2).c_str());
    fuzztree::fail("the second write differs from the first");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > fuzzlimits::max_Input()) return 0;
    ComPtr<IFamilyTree> first = fuzztree::new_Tree();
    if (fuzztree::read_Bytes(first.Get(), data, size) != S_OK) return 0;
    const std::string g1 = written_Bytes(first.Get());
    first = nullptr;
    ComPtr<IFamilyTree> second = fuzztree::new_Tree();
    if (fuzztree::read_Bytes(second.Get(), reinterpret_cast<const uint8_t*>(g1.data()), g1.size()) != S_OK)
        fuzztree::fail("the first write does not read back");
    const std::string g2 = written_Bytes(second.Get());
    if (g2 != g1) fail_Difference(g1, g2);
    return 0;
}
