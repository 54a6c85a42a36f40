/*
 * Gathers the files a family tree uses and writes them as one ZIP package, or copies listed files
 * between two folders. write_ZipPackage takes the list from collect_TreeFiles, maps the tree's own
 * path to the given GEDCOM file and passes both to write_PackageFile, where write_FolderPackage
 * ends as well. There CZipEntryWriter fills a temporary file, which is committed only after
 * success. The list and the key of the map must be built by the same helpers, since the map is
 * searched by exact path.
 */
#include "TavCore/formats/zip/FamilyPackages.h"

#include <algorithm>

#include "TavCommon/settings/IUriManager.h"
#include "TavCommon/settings/Url.h"
#include "TavCore/formats/zip/FileTexts.h"
#include "TavCore/foundation/module/CoreLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/TreeFormats.h"
#include "general/IGeneral.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IProgressSrc.h"
#include "platform/win/file.h"
#include "platform/win/path.h"
#include "platform/win/safefile.h"
#include "streams/storages.h"
#include "streams/streams.h"

namespace core {

namespace {

constexpr ULONG kTransferBuffer = 512;

// The tree's own file and its attachments both pass through here, so that the duplicate check in
// get_TreeFiles compares paths of one form.
std::u16string absolute_Path(const std::u16string& folder, const char16_t* path) {
    std::u16string full(path);
    if (PathIsRelativeW(full.c_str())) full = folder + u"/" + full;
    return win::canonicalize_Path(full);
}

// A null folder stands for the current one: "a.jpg" becomes "./a.jpg".
std::u16string joined(const char16_t* folder, const std::u16string& name) {
    return std::u16string(folder ? folder : u".") + u"/" + name;
}

std::u16string folder_Of(CFamilyTree& tree) {
    const char16_t* folder = nullptr;
    tree.get_Folder(&folder);
    return folder ? folder : u".";
}

}  // namespace

// get_TreeFiles puts this same result into its list, which lets write_ZipPackage use it as the key
// for the substituted file. Changing how either side builds the path would break that match.
std::u16string tree_FileEntry(CFamilyTree& tree, const char16_t* gedcom) {
    const std::u16string own = gedcom ? std::u16string(gedcom) : tree.current_Path();
    return absolute_Path(folder_Of(tree), own.c_str());
}

HRESULT get_TreeFiles(CFamilyTree& tree, FileList* files, const char16_t* gedcom) {
    if (!files) return E_INVALIDARG;
    files->clear();
    const std::u16string folder = folder_Of(tree);
    files->push_back(tree_FileEntry(tree, gedcom));
    ComPtr<IUnknown> made;
    ComPtr<IAttachmentList> list;
    // A tree that gives no attachment list is no error; the result then holds just its own file.
    if (SUCCEEDED(tree.get_Attachments(&made)) && made && SUCCEEDED(made.As(&list))) {
        LONG count = 0;
        list->get_Count(&count);
        // The list counts its items from 1, so count itself is a valid index.
        for (LONG i = 1; i <= count; ++i) {
            ComPtr<IAttachment> item;
            const char16_t* path = nullptr;
            if (SUCCEEDED(list->get_Item(i, &item)) && SUCCEEDED(item->get_File(&path)) && path && *path)
                files->push_back(absolute_Path(folder, path));
        }
    }
    // unique drops only neighbouring equals, hence the sort first. The tree's own file therefore
    // has no fixed place in the list.
    std::sort(files->begin(), files->end());
    files->erase(std::unique(files->begin(), files->end()), files->end());
    return S_OK;
}

HRESULT collect_TreeFiles(FileList* files, CFamilyTree& tree, const char16_t* gedcom,
                          IProgressSrc* progress) {
    if (!files) return E_INVALIDARG;
    if (progress) progress->set_Action(load_String(kTextTransferFiles));
    return get_TreeFiles(tree, files, gedcom);
}

HRESULT write_PackageFile(const char16_t* packagePath, const FileList& files, IUriManager* uris,
                          const char16_t* base, IProgressSrc* progress, FileList* failed,
                          const PackedFiles& packed) {
    CLogMethod method(get_Logger());
    if (!packagePath || !uris) return E_INVALIDARG;
    win::CSafeFileWrite file(packagePath);
    if (file.temp_Path().empty()) return E_FAIL;
    HRESULT hr = S_OK;
    {
        // The inner block releases the stream and the writer before commit puts the temporary file
        // in its place.
        ComPtr<IStream> target;
        if (FAILED(hr = CreateStreamOnFileW(&target, file.temp_Path().c_str(), GENERIC_READ | GENERIC_WRITE)))
            return hr;
        CZipEntryWriter writer(kTransferBuffer, progress);
        hr = writer.write_Archive(target.Get(), uris, files, base, packed);
        // Copied before hr is checked, so the caller learns the failed files even when the package
        // as a whole fails.
        if (failed) *failed = writer.failed();
    }
    if (FAILED(hr)) return method.log_Failure(hr);
    return file.commit() ? S_OK : method.log_Failure(E_FAIL);
}

HRESULT write_FolderPackage(const char16_t* packagePath, const char16_t* baseFolder, const FileList& files,
                            IProgressSrc* progress, FileList* failed) {
    ComPtr<IUriManager> uris;
    HRESULT hr = CreateStdUriManager(&uris, baseFolder);
    if (FAILED(hr)) return hr;
    return write_PackageFile(packagePath, files, uris.Get(), baseFolder, progress, failed);
}

HRESULT write_ZipPackage(const char16_t* packagePath, CFamilyTree& tree, const char16_t* gedcom,
                         IProgressSrc* progress) {
    if (!packagePath || !gedcom) return E_INVALIDARG;
    // The list holds the tree's own file, whose entry is read from gedcom.
    FileList files;
    // The null makes the list hold the tree's current path rather than gedcom, matching the key
    // computed below.
    HRESULT hr = collect_TreeFiles(&files, tree, nullptr, progress);
    if (FAILED(hr)) return hr;
    const std::u16string own = tree_FileEntry(tree, nullptr);
    // With own "/f/smith.ged" and gedcom "/tmp/x.ged", the bytes come from "/tmp/x.ged" and the
    // entry is named "smith.ged".
    const PackedFiles packed{{own, {gedcom, own.substr(own.find_last_of(u"/\\") + 1)}}};
    const std::u16string folder = folder_Of(tree);
    // A tree without a file name has no URI manager of its own yet: its files resolve against its folder.
    ComPtr<IUriManager> uris(static_cast<IUriManager*>(&tree));
    ComPtr<IInputSource> probe;
    // The source is opened only as a test of whether the tree can resolve paths; nothing is read
    // from it.
    if (FAILED(uris->resolve_Source(&probe, gedcom, nullptr))) {
        uris = nullptr;
        if (FAILED(hr = CreateStdUriManager(&uris, win::get_FullPath(folder).c_str()))) return hr;
    }
    return write_PackageFile(packagePath, files, uris.Get(), folder.c_str(), progress, nullptr, packed);
}

LONG copy_Files(const char16_t* targetFolder, const char16_t* sourceFolder, const FileList& names,
                IProgressSrc* progress) {
    CLogMethod method(get_Logger());
    IGeneral& g = general();
    // The text's number doubles as the identifier of the progress range, so add_Range, set_Pos and
    // end_Range must all get the same value.
    const LONG range = kTextTransferFiles;
    if (progress) {
        progress->set_Action(load_String(kTextTransferFiles));
        progress->add_Range(range, 0, static_cast<LONG>(names.size()), load_String(kTextTransferFiles));
    }
    LONG failures = 0;
    LONG done = 0;
    for (const std::u16string& name : names) {
        const std::u16string source = joined(sourceFolder, name);
        const std::u16string target = joined(targetFolder, name);
        if (progress) progress->set_Message(format_String(kTextZipMessage, name.c_str()));
        // The checks run left to right and stop at the first failure; both make_Path and copy_File
        // take the target first. A failed name is logged and counted, and the loop goes on.
        if (!g.make_Path(target.c_str()) || !g.file_Exists(source.c_str()) ||
            !g.copy_File(target.c_str(), source.c_str())) {
            method.log_Info(CLogFormat("\"%ls\" could not be copied.", source.c_str()));
            ++failures;
        }
        // Failed names advance the position too: of three names with one failure, the range still
        // ends at 3 and the result is 1.
        if (progress) progress->set_Pos(range, ++done);
    }
    if (progress) progress->end_Range(range);
    return failures;
}

namespace {

// Initialising this constant installs the hook during static initialisation; the comma expression
// only supplies the value true. The lambda swaps the first two arguments, as the hook takes the
// tree before the path.
[[maybe_unused]] const bool kPackagesInstalled = (
    tree_Formats().write_ZipPackage =
        [](CFamilyTree& tree, const char16_t* path, const char16_t* gedcom, IProgressSrc* progress) {
            return write_ZipPackage(path, tree, gedcom, progress);
        },
    true);

}  // namespace

}  // namespace core
