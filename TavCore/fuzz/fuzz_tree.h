// What the tree targets share: a family tree made through the library's factory and read from bytes through
// the tree's GEDCOM reader, and the checks every such read must pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/tree/CFamilyTree.h"
#include "model/IFamilyTree.h"
#include "platform/com/ComPtr.h"
#include "streams/streams.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace fuzztree {

// Stops the run with the input's finding.
[[noreturn]] inline void fail(const char* finding) {
    std::fputs(finding, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

// A new tree; its reference is the caller's.
inline ComPtr<IFamilyTree> new_Tree() {
    ComPtr<IFamilyTree> tree;
    if (FAILED(CreateFamilyTreeW(&tree)) || !tree) fail("the factory made no tree");
    return tree;
}

// Reads the bytes into the tree. A failed read leaves the tree empty, as it was.
inline HRESULT read_Bytes(IFamilyTree* tree, const uint8_t* data, std::size_t size) {
    ComPtr<IStream> bytes;
    if (FAILED(CreateByteInputStream(&bytes, data, ULONG(size)))) fail("no stream over the bytes");
    core::CFamilyTree& target = *core::CFamilyTree::from_Unknown(tree);
    const HRESULT hr = core::read_GedcomStream(target, bytes.Get(), nullptr);
    if (hr == S_FALSE) fail("the read answered S_FALSE");
    if (FAILED(hr) && (!target.persons().empty() || !target.families().empty()))
        fail("a failed read left persons or families in the tree");
    return hr;
}

}  // namespace fuzztree
