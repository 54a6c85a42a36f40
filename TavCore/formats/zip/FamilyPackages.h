// Family-file packages (a ZIP archive of the GEDCOM file and the media it links) and copies of media files.
// A package is written beside its target and put in its place only when the archive was finished cleanly,
// so a failed, cancelled or killed write leaves the previous package whole.
#pragma once

#include <string>
#include <vector>

#include "TavCore/formats/zip/CZipEntryWriter.h"
#include "platform/com/hresult.h"
#include "platform/win/types.h"

struct IProgressSrc;
struct IUriManager;

namespace core {

class CFamilyTree;

// The GEDCOM file at gedcom, stored under the name of the tree's own file, and every file the tree's
// attachments link, as a package at packagePath. gedcom may be a file written for the package alone.
HRESULT write_ZipPackage(const char16_t* packagePath, CFamilyTree& tree, const char16_t* gedcom,
                         IProgressSrc* progress);
// The tree's own file (gedcom, or the tree's current path when null) and every file its attachments link,
// pictures among them: absolute, normalised, sorted and without duplicates. Empty links are skipped.
HRESULT get_TreeFiles(CFamilyTree& tree, FileList* files, const char16_t* gedcom = nullptr);
// get_TreeFiles with the progress's action set to the transfer text.
HRESULT collect_TreeFiles(FileList* files, CFamilyTree& tree, const char16_t* gedcom, IProgressSrc* progress);
// The path the list of collect_TreeFiles holds for the tree's own file.
std::u16string tree_FileEntry(CFamilyTree& tree, const char16_t* gedcom);
// The files as a package, named relative to base through the URI manager; a file found in packed is read
// from its source and stored under its entry name. failed (may be null) receives the files that could not be
// opened; they get no entry, and the package is still written.
HRESULT write_PackageFile(const char16_t* packagePath, const FileList& files, IUriManager* uris,
                          const char16_t* base, IProgressSrc* progress, FileList* failed = nullptr,
                          const PackedFiles& packed = {});
// The same over a standard URI manager on the base folder.
HRESULT write_FolderPackage(const char16_t* packagePath, const char16_t* baseFolder, const FileList& files,
                            IProgressSrc* progress, FileList* failed = nullptr);
// Copies each name (a path relative to both folders) from the source folder to the target folder, making the
// target's folders. The number of names that could not be copied; a target is replaced only by a whole copy.
LONG copy_Files(const char16_t* targetFolder, const char16_t* sourceFolder, const FileList& names,
                IProgressSrc* progress);

}  // namespace core
