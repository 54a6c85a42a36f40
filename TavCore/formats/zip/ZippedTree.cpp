/*
 * Unpacks a family archive and reads the first GEDCOM file in it that loads into a tree. Both ways
 * in go through unpack, which sets the limits and ties backups, progress and cancelling to the
 * hooks of the unpacking. One then hands out the list of files; the other tries them in archive
 * order. Static initialisation also puts the tree reader into the table of tree formats.
 */
#include "TavCore/formats/zip/ZippedTree.h"

#include <algorithm>

#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/formats/zip/FileTexts.h"
#include "TavCore/formats/zip/ZipUnpack.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "TavCore/tree/Backups.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/TreeFormats.h"
#include "general/IGeneral.h"
#include "platform/com/IProgressSrc.h"

namespace core {

namespace {

// One number serves as the id of the progress range and of the string shown as its caption.
constexpr LONG kUnpackRange = kTextTransferFiles;

std::u16string target_Folder(const char16_t* folder) {
    if (folder && *folder) return folder;
    const char16_t* current = general().get_CurrentFolder();
    return current ? std::u16string(current) : std::u16string(u".");
}

// The budget grows with the archive: one of 10 MiB may unpack to 256 + 32 * 10 = 576 MiB. From 504
// MiB on, the fixed ceiling of 16 GiB applies.
ULONGLONG byte_Budget(const char16_t* archivePath) {
    const ULONGLONG size = general().get_FileSize(archivePath);
    return std::min(kZipMaxBytes, kZipBaseBytes + kZipBytesPerByte * size);
}

HRESULT unpack(UnzipResult& result, const char16_t* folder, const char16_t* archivePath,
               IProgressSrc* progress) {
    if (!archivePath) return E_INVALIDARG;
    if (progress) progress->set_Action(format_String(kTextZipMessage, archivePath));
    UnzipHooks hooks;
    hooks.replacing = [](const std::u16string& path) {
        // An existing file survives as its newest numbered backup; a file that cannot be kept stops it.
        return rotate_Backups(path.c_str());
    };
    // The range is added at the first progress call, since the number of entries is not known
    // before; if adding fails, the next call tries again. Only a range that was added is ended
    // below.
    bool ranged = false;
    hooks.progress = [&](ULONG done, ULONG total) {
        if (!progress) return true;
        if (!ranged)
            ranged = SUCCEEDED(
                progress->add_Range(kUnpackRange, 0, static_cast<LONG>(total), load_String(kUnpackRange)));
        progress->set_Pos(kUnpackRange, static_cast<LONG>(done));
        return progress->is_Canceled() == 0;
    };
    hooks.maxEntries = kZipMaxEntries;
    hooks.maxBytes = byte_Budget(archivePath);
    HRESULT hr = unzip_Archive(archivePath, target_Folder(folder).c_str(), &result, hooks);
    if (ranged) progress->end_Range(kUnpackRange);
    return hr;
}

}  // namespace

HRESULT unpack_Zip(std::vector<std::u16string>* names, const char16_t* folder, const char16_t* archivePath,
                   IProgressSrc* progress) {
    if (!names) return E_INVALIDARG;
    names->clear();
    UnzipResult result;
    HRESULT hr = unpack(result, folder, archivePath, progress);
    *names = std::move(result.files);
    return hr;
}

bool extract_Zip(std::vector<std::u16string>* names, const char16_t* folder, const char16_t* archivePath,
                 IProgressSrc* progress) {
    return unpack_Zip(names, folder, archivePath, progress) == S_OK;
}

HRESULT open_ZippedTree(CFamilyTree& tree, const char16_t* folder, const char16_t* archivePath,
                        IProgressSrc* progress) {
    UnzipResult result;
    HRESULT hr = unpack(result, folder, archivePath, progress);
    // Success codes other than S_OK become E_FAIL, so that a caller testing with SUCCEEDED never
    // takes an unread tree for a loaded one.
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    // A GEDCOM file that does not read is passed over without an error of its own, and the next
    // one is tried.
    for (const std::u16string& name : result.files) {
        // The tree's read names the tree after the file it read.
        if (general().find_Extension(name.c_str(), u"ged\0") == 0 && tree.Read(name.c_str(), progress))
            return S_OK;
    }
    remove_Unpacked(result);
    return E_GEDCOM_NORECORDS;
}

bool read_ZippedTree(CFamilyTree& tree, const char16_t* folder, const char16_t* archivePath,
                     IProgressSrc* progress) {
    return open_ZippedTree(tree, folder, archivePath, progress) == S_OK;
}

namespace {

// The comma expression exists for its side effect: the assignment runs when this constant is
// initialised, and the constant itself just becomes true.
[[maybe_unused]] const bool kZippedTreeInstalled = (
    tree_Formats().read_Zip =
        [](CFamilyTree& tree, const char16_t* folder, const char16_t* path, IProgressSrc* progress) {
            return open_ZippedTree(tree, folder, path, progress);
        },
    true);

}  // namespace

}  // namespace core
