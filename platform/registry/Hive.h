// One hive kept in memory and in its file "<folder>/<name>.reg", shared with other processes: reads reload
// the tree when the file changed; changes run under an exclusive lock on "<folder>/<name>.lock" on a freshly
// loaded tree and replace the file atomically (temporary file, rename).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>

#include "platform/registry/KeyTree.h"

namespace registry {

class CHive {
public:
    CHive(std::u16string name, std::string folder);

    const std::u16string& get_Name() const { return name_; }
    // Counts reloads from the file, so holders of key paths can notice that keys may have gone.
    unsigned get_Generation() const { return generation_; }

    // The tree, brought up to date with the file first. Throws ERROR_BADDB for a damaged file.
    CKey& get_Root();

    // The tree as last read, without looking at the file; null while the hive is not loaded or damaged.
    const CKey* peek_Root() const { return loaded_ && damage_.empty() ? root_.get() : nullptr; }

    // Runs `change` on the up-to-date tree while holding the hive's lock; when it reports a change (returns
    // true) the file is rewritten. When `change` throws or the file cannot be written, the tree is read
    // again from the file at the next access, so memory never holds what the file does not.
    // Throws ERROR_BADDB for a damaged file, which is never overwritten.
    void modify(const std::function<bool(CKey& root)>& change);

private:
    // What identifies one version of the file.
    struct CStamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modified = 0;
        long long changed = 0;
        bool operator==(const CStamp&) const = default;
    };

    void refresh();
    void load();
    void save();
    static CStamp make_Stamp(const struct stat& st);

    std::u16string name_;
    std::string folder_;
    std::string path_;
    std::string lockPath_;
    std::unique_ptr<CKey> root_;
    CStamp stamp_;
    bool loaded_ = false;
    // The reason why the file that the stamp names could not be parsed (empty when it is fine).
    std::string damage_;
    unsigned generation_ = 0;
};

}  // namespace registry
