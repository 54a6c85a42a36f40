// A file written beside its target and put in its place only when it is complete: the new contents go to a
// temporary file in the target's folder, which commit syncs, gives the target's permissions and renames over
// the target (a symbolic link stays and its target is replaced). Until then, and when the writer fails or the
// process dies, the target is unchanged; an uncommitted temporary file is deleted.
#pragma once

#include <string>

namespace win {

class CSafeFileWrite {
public:
    explicit CSafeFileWrite(std::u16string_view target);
    ~CSafeFileWrite();
    CSafeFileWrite(const CSafeFileWrite&) = delete;
    CSafeFileWrite& operator=(const CSafeFileWrite&) = delete;

    // The file that stands for the target while it is written; empty when none could be made (the last
    // error says why).
    const std::u16string& temp_Path() const { return temp_; }
    // The file that commit replaces: the target, or the file a symbolic link names.
    const std::u16string& target_Path() const { return target_; }
    // Puts the written file in the target's place; false (with the target unchanged and the last error set)
    // when that fails. Without `sync` nothing waits for the disk: for files of a scratch folder, or new
    // files whose loss in a crash costs nothing that was there.
    bool commit(bool sync = true);

private:
    std::u16string target_;
    std::u16string temp_;
    // Held locked while the object lives: a temporary file nobody holds is left over from a write that died.
    int lock_ = -1;
    bool committed_ = false;
};

// Removes the temporary files of CSafeFileWrite in the folder that no living write holds, which a process
// killed while saving left behind; a file changed in the last seconds stays (a write that is just starting).
// The number of files removed.
int remove_OrphanedSafeFiles(std::u16string_view folder);

// The file name of a path; for a temporary file of CSafeFileWrite the name of the file it stands for
// ("family.ged" for "/x/.family.ged.saving-Z6aBoc"). For texts that name the file being written.
std::u16string safe_TargetName(std::u16string_view name);

}  // namespace win
