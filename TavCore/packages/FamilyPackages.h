// Family-file packages (a ZIP archive of the GEDCOM file and its media), zipped family files, numbered
// backups beside a family file, plug-in import and the copying of media files.
#pragma once

#include <string>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/win/types.h"

class CFamilyTree;
class CProgress;
class CProgressRange;
struct IUriManager;

using FileList = std::vector<std::u16string>;

HRESULT write_ZipPackage(const char16_t* packagePath, CFamilyTree* tree, CProgress* progress);
// The tree's own file and every linked file, normalised, sorted and without duplicates.
HRESULT collect_TreeFiles(FileList* files, CFamilyTree* tree, CProgress* progress);
HRESULT write_PackageFile(const char16_t* packagePath, const FileList& files, IUriManager* uris,
                          CProgress* progress);
HRESULT write_FolderPackage(const char16_t* packagePath, const char16_t* baseFolder, const FileList& files,
                            CProgress* progress);
LONG copy_Files(const char16_t* targetFolder, const char16_t* sourceFolder, const FileList& names,
                CProgress* progress);

// Unpacks the archive into the folder and reads its first GEDCOM entry that loads.
bool read_ZippedTree(CFamilyTree* tree, const char16_t* folder, const char16_t* archivePath,
                     CProgress* progress);
bool extract_Zip(FileList* names, const char16_t* folder, const char16_t* archivePath, CProgress* progress);

// Moves the previous versions into the backups "%s%s.%03d.%s", numbers 000 (newest) to 005.
bool rotate_Backups(const char16_t* path);
// Offers to make an opened backup the current file again; the out path starts as the given one.
bool restore_Backup(const char16_t* path, std::u16string* pathToOpen, HWND owner);

// True when the import plug-in filled the tree.
bool read_PluginImport(const char16_t* path, CFamilyTree* tree, CProgress* progress);
