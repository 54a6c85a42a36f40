// The readers and writers the family tree chooses by a file's extension. The GEDCOM reader and writer, the
// text importer, the ZIP package and the plug-in import are separate components that install themselves here
// when they are built in; an empty slot fails the read or write.
#pragma once

#include <functional>
#include <string>

#include "platform/com/unknown.h"

struct IProgressSrc;

namespace core {

class CFamilyTree;

struct TreeFormats {
    // Fills the (empty) tree from the file.
    std::function<HRESULT(CFamilyTree& tree, const char16_t* path, IProgressSrc* progress)> read_GEDCOM;
    std::function<bool(CFamilyTree& tree, const char16_t* path, IProgressSrc* progress)> read_Text;
    std::function<bool(CFamilyTree& tree, const char16_t* path, IProgressSrc* progress)> read_Plugin;
    // The encoding a GEDCOM file read with read_GEDCOM was decoded with; empty when it names none.
    std::function<std::u16string(const char16_t* path)> encoding_Of;
    // Unpacks the package into the folder and reads its GEDCOM file into the tree.
    std::function<HRESULT(CFamilyTree& tree, const char16_t* folder, const char16_t* path,
                          IProgressSrc* progress)>
        read_Zip;
    // Writes the tree as GEDCOM to the path (a temporary file the tree then puts in place).
    std::function<HRESULT(CFamilyTree& tree, const char16_t* path, IProgressSrc* progress,
                          const char16_t* encoding, BYTE flag)>
        write_GEDCOM;
    // Writes the GEDCOM file at gedcom and the media it links as a ZIP package to path.
    std::function<HRESULT(CFamilyTree& tree, const char16_t* path, const char16_t* gedcom,
                          IProgressSrc* progress)>
        write_ZipPackage;
};

// The formats of the process.
TreeFormats& tree_Formats();

}  // namespace core
