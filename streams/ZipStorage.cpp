// ZIP archives as read-only storages: a storage per folder of the archive's directory, a stream per file,
// and an enumerator that lists a folder's files and then its sub-folders, each in name order.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/win/file.h"
#include "streams/Guard.h"
#include "streams/StreamBase.h"
#include "streams/StreamLog.h"
#include "streams/WriteAll.h"
#include "streams/ZipArchive.h"
#include "streams/archives.h"

namespace streams {

namespace {

using ArchivePtr = std::shared_ptr<CZipArchive>;

// Reads one entry through the shared archive object. The stream itself keeps just a position and
// an end flag, and identifies itself to the archive by its own address when it opens, reads and
// lets go of the entry.
class CZipEntryStream final : public CStreamBase {
public:
    CZipEntryStream(ArchivePtr archive, const ZipEntry& entry, IUnknown* opener)
        : archive_(std::move(archive)), entry_(entry), opener_(opener) {}
    // Runs for a stream whose open failed too. The archive was given this address, which is about
    // to become invalid, so it must be told before the object goes.
    ~CZipEntryStream() override { archive_->release_Entry(this); }

    HRESULT open() { return archive_->open_Entry(this, entry_, 0); }

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        ULONG got = 0;
        if (read) *read = 0;
        if (!buffer && count) return STG_E_INVALIDPOINTER;
        if (ended_) return kEndOfEntry;
        HRESULT hr = archive_->read_Entry(this, entry_, &position_, buffer, count, &got);
        ended_ = hr == kEndOfEntry;
        if (read) *read = got;
        return hr;
    }

    HRESULT Stat(STATSTG* stat, DWORD flags) override {
        return fill_Record(stat, flags, STGTY_STREAM, entry_.leaf, entry_.info.uncompressed_size,
                           static_cast<DWORD>(entry_.info.dosDate));
    }

    // A new stream on the same entry, from its start.
    HRESULT Clone(IStream** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        return guard([&] {
            // The clone has its own position and holds the same opener. *out is set only after the
            // open succeeded, so a failure leaves it null.
            auto clone = com::make_object<CZipEntryStream>(archive_, entry_, opener_.Get());
            check(clone->open());
            *out = clone.Detach();
            return S_OK;
        });
    }

private:
    ArchivePtr archive_;
    // Refers into the folder tree owned by the archive, so it is valid only while archive_ is
    // held; the entry must come from that same archive.
    const ZipEntry& entry_;
    ComPtr<IUnknown> opener_;  // keeps the storage that opened the stream
    ULONGLONG position_ = 0;
    bool ended_ = false;
};

// Walks two maps as one sequence: file_ runs to its end before sub_ moves. With files a and b and
// a folder c, the steps give a, b, c, and the end is reached when both iterators are at their
// ends.
class CZipEnumerator final : public com::ComObject<IEnumSTATSTG> {
public:
    CZipEnumerator(ArchivePtr archive, const ZipFolder& folder, IStorage* storage)
        : archive_(std::move(archive)),
          folder_(folder),
          storage_(storage),
          file_(folder.files.begin()),
          sub_(folder.folders.begin()) {}

    // With three elements left, Next(2) fills two and answers S_OK; a second Next(2) fills one,
    // sets fetched to 1 and answers S_FALSE. The caller frees each pwcsName with CoTaskMemFree.
    HRESULT Next(ULONG count, STATSTG* records, ULONG* fetched) override {
        if (fetched) *fetched = 0;
        if (!records && count) return STG_E_INVALIDPOINTER;
        ULONG filled = 0;
        for (; filled < count && !at_End(); ++filled) {
            HRESULT hr = record_Of(&records[filled]);
            if (FAILED(hr)) {
                // The call reports 0 fetched on failure, so the caller could not know which
                // records hold names; they are freed here.
                for (ULONG i = 0; i < filled; ++i)
                    CoTaskMemFree(records[i].pwcsName);
                return hr;
            }
            step();
        }
        if (fetched) *fetched = filled;
        return filled == count ? S_OK : S_FALSE;
    }

    // The end is tested before each step: with three elements left, Skip(3) answers S_OK, while
    // Skip(4) moves to the end and answers S_FALSE.
    HRESULT Skip(ULONG count) override {
        for (; count > 0; --count) {
            if (at_End()) return S_FALSE;
            step();
        }
        return S_OK;
    }

    HRESULT Reset() override {
        file_ = folder_.files.begin();
        sub_ = folder_.folders.begin();
        return S_OK;
    }

    HRESULT Clone(IEnumSTATSTG** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        return guard([&] {
            auto clone = com::make_object<CZipEnumerator>(archive_, folder_, storage_.Get());
            // The iterators can be copied across because both enumerators walk the maps of the
            // same folder_; afterwards each moves on its own.
            clone->file_ = file_;
            clone->sub_ = sub_;
            *out = clone.Detach();
            return S_OK;
        });
    }

private:
    bool at_End() const { return file_ == folder_.files.end() && sub_ == folder_.folders.end(); }
    // Must not be called at the end, where ++sub_ would run past the map; Next and Skip test
    // at_End first.
    void step() {
        if (file_ != folder_.files.end())
            ++file_;
        else
            ++sub_;
    }
    HRESULT record_Of(STATSTG* record) const {
        if (file_ != folder_.files.end()) {
            const ZipEntry& entry = file_->second;
            return fill_Record(record, STATFLAG_DEFAULT, STGTY_STREAM, entry.leaf,
                               entry.info.uncompressed_size, static_cast<DWORD>(entry.info.dosDate));
        }
        return fill_Record(record, STATFLAG_DEFAULT, STGTY_STORAGE, sub_->first, 0,
                           sub_->second->dosDateTime);
    }

    ArchivePtr archive_;
    // This reference and both iterators refer to maps inside the archive's tree; archive_ keeps
    // them valid.
    const ZipFolder& folder_;
    ComPtr<IStorage> storage_;
    std::map<std::u16string, ZipEntry>::const_iterator file_;
    std::map<std::u16string, std::unique_ptr<ZipFolder>>::const_iterator sub_;
};

// One folder of the archive: the root (no parent, named after the file it was made on) or a sub-folder.
class CZipStorage final : public com::ComObject<IStorage> {
public:
    CZipStorage(ArchivePtr archive, const ZipFolder& folder, std::u16string name, IStorage* parent)
        : archive_(std::move(archive)), folder_(folder), name_(std::move(name)), parent_(parent) {}

    // The calls that would change the storage are refused, and Commit and Revert with them, so a
    // caller that commits as a matter of routine gets E_NOTIMPL.
    HRESULT CreateStream(LPCOLESTR, DWORD, DWORD, DWORD, IStream**) override { return E_NOTIMPL; }
    HRESULT CreateStorage(LPCOLESTR, DWORD, DWORD, DWORD, IStorage**) override { return E_NOTIMPL; }
    HRESULT MoveElementTo(LPCOLESTR, IStorage*, LPCOLESTR, DWORD) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT DestroyElement(LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT RenameElement(LPCOLESTR, LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT SetElementTimes(LPCOLESTR, const FILETIME*, const FILETIME*, const FILETIME*) override {
        return E_NOTIMPL;
    }
    HRESULT SetClass(REFCLSID) override { return E_NOTIMPL; }
    HRESULT SetStateBits(DWORD, DWORD) override { return E_NOTIMPL; }

    HRESULT OpenStream(LPCOLESTR name, void*, DWORD, DWORD, IStream** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        // The lookup is an exact match on the map's key, case included. A null name counts as not
        // found.
        auto it = name ? folder_.files.find(name) : folder_.files.end();
        if (it == folder_.files.end()) return STG_E_FILENOTFOUND;
        return guard([&] {
            auto stream = open_Entry(it->second);
            *out = stream.Detach();
            return S_OK;
        });
    }

    HRESULT OpenStorage(LPCOLESTR name, IStorage* priority, DWORD, SNB, DWORD, IStorage** out) override {
        if (priority) priority->Release();
        if (!out) return STG_E_INVALIDPOINTER;
        *out = nullptr;
        auto it = name ? folder_.folders.find(name) : folder_.folders.end();
        if (it == folder_.folders.end()) return STG_E_FILENOTFOUND;
        // Passing this as the parent makes the sub-storage hold its whole chain of parents, so a
        // caller may release the outer storages first.
        return make_Export<CZipStorage>(out, archive_, *it->second, it->first, static_cast<IStorage*>(this));
    }

    HRESULT CopyTo(DWORD, const IID*, SNB, IStorage* destination) override;

    HRESULT EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        return make_Export<CZipEnumerator>(out, archive_, folder_, static_cast<IStorage*>(this));
    }

    // Fills the record but answers E_NOTIMPL, as storages of this kind always have.
    HRESULT Stat(STATSTG* stat, DWORD flags) override {
        HRESULT hr = fill_Record(stat, flags, STGTY_STORAGE, name_, 0, folder_.dosDateTime);
        return FAILED(hr) ? hr : E_NOTIMPL;
    }

private:
    // One file still to be copied. The entry pointer goes into the archive's tree; the destination
    // reference keeps the target folder open until the file's turn comes, since archive order can
    // mix folders.
    struct CopyItem {
        const ZipEntry* entry;
        ComPtr<IStorage> destination;
    };

    // Throws through check when the entry cannot be opened, so callers, copy_Entry included, have
    // to run inside guard.
    ComPtr<CZipEntryStream> open_Entry(const ZipEntry& entry) {
        auto stream = com::make_object<CZipEntryStream>(archive_, entry, static_cast<IStorage*>(this));
        check(stream->open());
        return stream;
    }
    static HRESULT collect(const ZipFolder& folder, IStorage* destination, std::vector<CopyItem>* items);
    HRESULT copy_Entry(const ZipEntry& entry, IStorage* destination);

    ArchivePtr archive_;
    const ZipFolder& folder_;
    std::u16string name_;
    ComPtr<IStorage> parent_;
};

// Sub-folders first, depth first in name order, so that every destination storage exists; then the files.
HRESULT CZipStorage::collect(const ZipFolder& folder, IStorage* destination, std::vector<CopyItem>* items) {
    for (const auto& [name, sub] : folder.folders) {
        ComPtr<IStorage> target;
        HRESULT hr = destination->CreateStorage(
            name.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &target);
        if (FAILED(hr)) return hr;
        if (!target) return E_FAIL;
        if (FAILED(hr = collect(*sub, target.Get(), items))) return hr;
    }
    // The binding refers to the map's own element, not to a copy, so the address stored in the
    // item outlives the loop.
    for (const auto& [name, entry] : folder.files)
        items->push_back({&entry, destination});
    return S_OK;
}

// Reads the entry to its end, so that its CRC is checked.
HRESULT CZipStorage::copy_Entry(const ZipEntry& entry, IStorage* destination) {
    ComPtr<IStream> target;
    HRESULT hr = destination->CreateStream(entry.leaf.c_str(), STGM_CREATE | STGM_WRITE, 0, 0, &target);
    if (FAILED(hr)) return hr;
    if (!target) return E_FAIL;
    auto source = open_Entry(entry);
    std::vector<BYTE> block(16384);
    for (;;) {
        ULONG got = 0;
        // With full blocks, an entry of 40000 bytes comes as 16384, 16384 and 7232 bytes; a
        // further read is then needed to meet the end.
        hr = source->Read(block.data(), static_cast<ULONG>(block.size()), &got);
        if (FAILED(hr)) return hr;
        // A successful read of 0 bytes also ends the loop, which could otherwise spin without
        // progress.
        if (hr == kEndOfEntry || got == 0) return S_OK;
        if (FAILED(hr = write_All(target.Get(), block.data(), got))) return hr;
    }
}

// Copies the whole folder in two phases: collect creates the destination folders and lists the
// files, then the files are copied one by one. The exclusion arguments are ignored. The first
// failure stops the copy, and nothing already created is removed here.
HRESULT CZipStorage::CopyTo(DWORD, const IID*, SNB, IStorage* destination) {
    if (!destination) return STG_E_INVALIDPOINTER;
    return guard([&] {
        std::vector<CopyItem> items;
        HRESULT hr = collect(folder_, destination, &items);
        if (FAILED(hr)) return hr;
        // In archive order, so the reader never goes back.
        std::sort(items.begin(), items.end(),
                  [](const CopyItem& a, const CopyItem& b) { return a.entry->index < b.entry->index; });
        for (const auto& item : items)
            if (FAILED(hr = copy_Entry(*item.entry, item.destination.Get()))) return hr;
        // Entries refused for their names were logged when the archive was read; the copy is incomplete.
        if (&folder_ == &archive_->get_Root() && !archive_->get_Refused().empty()) return STG_E_INVALIDNAME;
        return S_OK;
    });
}

// Shared by the exported functions that make a ZIP storage. name becomes the root storage's name
// and appears in the log message; it is empty when the caller has no file path to give.
HRESULT create_ZipStorage(IStorage** out, IUnknown* source, const std::u16string& name) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!source) return E_INVALIDARG;
    HRESULT hr = guard([&] {
        auto archive = std::make_shared<CZipArchive>(source);
        // Taken before the move below: the reference goes to the archive object, which stays in
        // place when the shared_ptr is moved into the storage.
        const ZipFolder& root = archive->get_Root();
        return make_Export<CZipStorage>(out, std::move(archive), root, name, nullptr);
    });
    // Only a read fault is logged here; other codes are just returned.
    if (hr == STG_E_READFAULT && name.empty()) log_Error("Could not read a ZIP archive from its stream.");
    if (hr == STG_E_READFAULT && !name.empty())
        log_Error(CLogFormat("Could not read the ZIP archive \"%ls\".", name.c_str()));
    return hr;
}

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" {

HRESULT CreateStorageOnZipStreamW(IStorage** out, IStream* source) {
    return create_ZipStorage(out, source, std::u16string());
}

HRESULT CreateStorageOnZipStorageW(IStorage** out, const char16_t* name, IUnknown* source) {
    return create_ZipStorage(out, source, std::u16string());
}

HRESULT CreateStorageOnZipFileW(IStorage** out, const char16_t* path) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IStream> file;
    HRESULT hr = CreateStreamOnFileW(&file, path, GENERIC_READ);
    if (FAILED(hr)) return hr;
    // The path serves as the root's name, so that a read fault message can show which file it was.
    return create_ZipStorage(out, file.Get(), path);
}

}  // extern "C"
