// The elements of a folder storage: its files as streams and its sub-folders as storages.
#include <memory>

#include "platform/com/memory.h"
#include "platform/win/file.h"
#include "streams/FolderStorage.h"
#include "streams/Guard.h"

namespace streams {

namespace {

// Runs only for a non-null handle. `start` never stores INVALID_HANDLE_VALUE, so a failed search
// leaves nothing to close.
struct FindCloser {
    void operator()(HANDLE find) const { FindClose(find); }
};
using FindHandle = std::unique_ptr<void, FindCloser>;

// Keeps a reference to the storage, since `Reset` and `Clone` need its path again to begin a new
// listing.
class CFolderEnumerator final : public com::ComObject<IEnumSTATSTG> {
public:
    explicit CFolderEnumerator(CFolderStorage* storage) : storage_(storage) { start(); }

    // Fills as many items as the listing still has. With five elements and a count of 3, the calls
    // return S_OK with 3, S_FALSE with 2, then E_FAIL with 0.
    HRESULT Next(ULONG count, STATSTG* items, ULONG* fetched) override {
        if (fetched) *fetched = 0;
        if (!find_) return E_FAIL;
        if (!items) return E_POINTER;
        ULONG filled = 0;
        WIN32_FIND_DATAW data;
        while (filled < count && read_Entry(data)) {
            STATSTG& item = items[filled];
            item = STATSTG{};
            item.type = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? STGTY_STORAGE : STGTY_STREAM;
            item.cbSize.u.LowPart = data.nFileSizeLow;
            item.cbSize.u.HighPart = data.nFileSizeHigh;
            item.mtime = data.ftLastWriteTime;
            item.ctime = data.ftCreationTime;
            item.atime = data.ftLastAccessTime;
            // The name is a separate allocation in task memory, which the caller has to free.
            item.pwcsName = com::task_StrDup(data.cFileName);
            ++filled;
        }
        if (fetched) *fetched = filled;
        return filled == count ? S_OK : filled > 0 ? S_FALSE : E_FAIL;
    }

    // Entries are read and dropped one at a time, so "." and ".." do not count towards `count`.
    HRESULT Skip(ULONG count) override {
        if (!find_) return E_FAIL;
        WIN32_FIND_DATAW data;
        for (ULONG i = 0; i < count; ++i)
            if (!read_Entry(data)) return S_FALSE;
        return S_OK;
    }

    HRESULT Reset() override {
        start();
        return S_OK;
    }

    HRESULT Clone(IEnumSTATSTG** out) override { return create_FolderEnumerator(out, storage_.Get()); }

private:
    // The first entry is kept back for the first read.
    void start() {
        // The old search is closed and its kept entry forgotten first. If the new search fails,
        // `find_` stays null, and `Next` and `Skip` then return E_FAIL, although `Reset` itself
        // reports S_OK.
        find_.reset();
        pending_ = false;
        std::u16string pattern = storage_->get_FullPath() + u"\\*.*";
        HANDLE find = FindFirstFileW(pattern.c_str(), &first_);
        if (find == INVALID_HANDLE_VALUE) return;
        find_.reset(find);
        // `FindFirstFileW` opens the search and delivers an entry in the same call; without this
        // flag that first element would be lost.
        pending_ = true;
    }

    // The next entry of the listing; "." and ".." are skipped by name, wherever the listing puts them.
    bool read_Entry(WIN32_FIND_DATAW& data) {
        for (;;) {
            // The kept entry goes through the same name test as the later ones, as it is often "."
            // itself.
            if (pending_) {
                data = first_;
                pending_ = false;
            } else if (!FindNextFileW(find_.get(), &data)) {
                return false;
            }
            std::u16string_view name(data.cFileName);
            if (name != u"." && name != u"..") return true;
        }
    }

    ComPtr<CFolderStorage> storage_;
    FindHandle find_;
    WIN32_FIND_DATAW first_{};
    bool pending_ = false;
};

}  // namespace

HRESULT create_FolderEnumerator(IEnumSTATSTG** out, CFolderStorage* storage) {
    if (!out) return STG_E_INVALIDPOINTER;
    return make_Export<CFolderEnumerator>(out, storage);
}

}  // namespace streams
