// The upload manifest: the files of an uploaded HTML project with a 32-bit digest of each, kept on the site
// as "zzz.zip" holding "zzz.txt". Comparing the manifest of the written project with the site's tells which
// files changed since the last upload; a page whose only change is its footer (the writing time) keeps its
// digest.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

struct IAttachments;

namespace core {

// The digest of a file's content (of a page's bytes before its footer marker); -1 when it cannot be read.
std::int32_t file_Digest(const std::u16string& path);
// The digests of the files, in their order, computed by a few threads at once, the largest files first.
std::vector<std::int32_t> file_Digests(const std::vector<std::u16string>& paths);

class CManifest {
public:
    struct Entry {
        std::u16string name;  // relative to the project folder, separators folded
        std::int32_t digest;
    };
    // The most bytes an old manifest may unpack to.
    static constexpr ULONGLONG kMaxArchiveBytes = 64ull << 20;

    const std::vector<Entry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

    // Appends the file with its name relative to the base folder and its digest.
    void add_File(const std::u16string& path, const std::u16string& baseFolder);
    // Every file of the list (full paths) below the base folder, sorted by name; false without a base folder.
    bool read_Local(const std::vector<std::u16string>& files, const std::u16string& baseFolder);
    // The manifest text "zzz.txt" of the archive, which is unpacked into a private folder (only that entry,
    // at most kMaxArchiveBytes). False, with the manifest empty, when the archive holds no readable entry.
    bool read_Archive(const std::u16string& archivePath);
    // Writes the manifest text as the one entry "zzz.txt" of a new archive.
    bool write_Archive(const std::u16string& archivePath) const;

    // The manifest text: the number of entries, then per entry its name, a tab and the digest as an unsigned
    // number, each line ended by CR LF, in Windows-1252.
    std::string to_Text() const;
    // Reads a manifest text; lines that are empty or begin with "#" or ":" are skipped. True when an entry
    // was read.
    bool read_Text(std::string_view text);
    // Sorts the entries by name without regard to case.
    void sort();

private:
    std::vector<Entry> entries_;
};

// Writes the manifest of the project files (full paths below the folder) as the new archive and gives the
// files that are new or changed against the old archive (none: all of them), as attachments on the folder.
// False when there is no new archive path or folder, or the new archive cannot be written.
bool find_ChangedFiles(ComPtr<IAttachments>* changed, const std::u16string& projectFolder,
                       const std::vector<std::u16string>& projectFiles, const std::u16string& newArchive,
                       const std::u16string& oldArchive);
// The same, giving the full paths of the new or changed files.
bool find_ChangedFiles(std::vector<std::u16string>* changed, const std::u16string& projectFolder,
                       const std::vector<std::u16string>& projectFiles, const std::u16string& newArchive,
                       const std::u16string& oldArchive);

}  // namespace core
