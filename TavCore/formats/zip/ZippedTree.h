// Zipped family files: an archive unpacked into a folder, then its first GEDCOM file that loads read into
// the tree. A file an entry would replace is first kept as its numbered backup, so unpacking destroys
// nothing; a read error, a bad CRC or a cancel fails the whole operation.
#pragma once

#include <string>
#include <vector>

struct IProgressSrc;

namespace core {

class CFamilyTree;

// Unpacks the archive into the folder (the current folder when null or empty). names receives the full
// paths of the files written, in archive order. False when the archive is missing or damaged, a file cannot
// be written or kept, or the user cancels; names that leave the folder are refused and logged.
bool extract_Zip(std::vector<std::u16string>* names, const char16_t* folder, const char16_t* archivePath,
                 IProgressSrc* progress);

// Unpacks the archive and reads its GEDCOM files in archive order until one loads; that file becomes the
// tree's file. False when the unpacking fails or no GEDCOM file loads.
bool read_ZippedTree(CFamilyTree& tree, const char16_t* folder, const char16_t* archivePath,
                     IProgressSrc* progress);

}  // namespace core
