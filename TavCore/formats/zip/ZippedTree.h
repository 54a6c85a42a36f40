// Zipped family files: an archive unpacked into a folder, then its first GEDCOM file that loads read into
// the tree. A file an entry would replace is first kept as its numbered backup, so unpacking destroys
// nothing; a read error, a bad CRC, an archive past its budget or a cancel fails the whole operation, and
// a failed open removes what it unpacked.
#pragma once

#include <string>
#include <vector>

#include "platform/com/hresult.h"

struct IProgressSrc;

namespace core {

class CFamilyTree;

// What a family archive may unpack: this many entries, and a fixed number of bytes plus a multiple of the
// archive's own size (pictures hardly shrink in a ZIP, texts a few times; a bomb thousands of times).
inline constexpr ULONG kZipMaxEntries = 65535;
inline constexpr ULONGLONG kZipBaseBytes = 256ull << 20;
inline constexpr ULONGLONG kZipBytesPerByte = 32;
inline constexpr ULONGLONG kZipMaxBytes = 16ull << 30;

// Unpacks the archive into the folder (the current folder when null or empty). names receives the full
// paths of the files written, in archive order. Fails when the archive is missing or damaged, passes its
// budget, a file cannot be written or kept, or the user cancels (the unpacking's error, see unzip_Archive);
// names that leave the folder are refused and logged.
HRESULT unpack_Zip(std::vector<std::u16string>* names, const char16_t* folder, const char16_t* archivePath,
                   IProgressSrc* progress);
bool extract_Zip(std::vector<std::u16string>* names, const char16_t* folder, const char16_t* archivePath,
                 IProgressSrc* progress);

// Unpacks the archive and reads its GEDCOM files in archive order until one loads; that file becomes the
// tree's file. Fails when the unpacking fails or no GEDCOM file loads (E_GEDCOM_NORECORDS when there is
// none or none reads); then the unpacked files are removed again.
HRESULT open_ZippedTree(CFamilyTree& tree, const char16_t* folder, const char16_t* archivePath,
                        IProgressSrc* progress);
bool read_ZippedTree(CFamilyTree& tree, const char16_t* folder, const char16_t* archivePath,
                     IProgressSrc* progress);

}  // namespace core
