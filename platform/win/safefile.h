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

    // The file that stands for the target while it is written; empty when none could be made.
    const std::u16string& temp_Path() const { return temp_; }
    // The file that commit replaces: the target, or the file a symbolic link names.
    const std::u16string& target_Path() const { return target_; }
    // Puts the written file in the target's place; false (with the target unchanged) when that fails.
    bool commit();

private:
    std::u16string target_;
    std::u16string temp_;
    bool committed_ = false;
};

}  // namespace win
