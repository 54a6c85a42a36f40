// Turns a list of files into the entries of one ZIP archive: each file is opened through a URI manager,
// named by its encoder relative to a base folder and copied into the stream library's ZIP output through a
// fixed buffer. A name that would leave the archive (a file outside the base folder) is stored below a
// fixed folder instead. A file that cannot be opened is listed as failed and gets no entry.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/win/types.h"

struct IProgressSrc;
struct IStream;
struct IUriManager;
struct IZipOutput;

namespace core {

using FileList = std::vector<std::u16string>;

// A file of the list whose bytes come from another file and whose entry name is given (a GEDCOM file
// written for the package alone, stored under the family file's name).
struct PackedFile {
    std::u16string source;
    std::u16string entry;
};
// By the path in the list.
using PackedFiles = std::map<std::u16string, PackedFile>;

// The folder inside a package for files from outside the base folder.
inline constexpr const char16_t kOutsideFolder[] = u"extern";

class CZipEntryWriter {
public:
    // progress may be null.
    CZipEntryWriter(ULONG bufferSize, IProgressSrc* progress);
    CZipEntryWriter(const CZipEntryWriter&) = delete;
    CZipEntryWriter& operator=(const CZipEntryWriter&) = delete;

    // Writes one entry per file, in list order, and finishes the archive. Failures to make or finish the
    // archive, a file whose bytes cannot be copied whole, and a cancel (E_ABORT) fail the archive. A path
    // found in packed is read from its source and stored under its entry name; such a source that cannot be
    // opened fails the archive.
    HRESULT write_Archive(IStream* target, IUriManager* uris, const FileList& files, const char16_t* base,
                          const PackedFiles& packed = {});

    const FileList& written() const { return written_; }
    const FileList& failed() const { return failed_; }

    // The entry name of the path: the encoder's link relative to base, or, for a link that would leave the
    // archive, the file's name below kOutsideFolder.
    static std::u16string entry_Name(IUriManager* uris, const std::u16string& path, const char16_t* base);

private:
    HRESULT add_Entry(IStream* zip, IZipOutput* entries, IUriManager* uris, const std::u16string& path,
                      const char16_t* base, const PackedFiles& packed);

    std::unique_ptr<BYTE[]> buffer_;
    ULONG bufferSize_ = 0;
    IProgressSrc* progress_ = nullptr;  // not owned
    FileList written_;
    FileList failed_;
};

}  // namespace core
