// The storage factory: opens folders, compound files and ZIP files as storages and walks nested storages and
// streams below a root by relative paths.
#include "platform/com/ComObject.h"
#include "platform/com/CompoundStorage.h"
#include "platform/win/error.h"
#include "platform/win/path.h"
#include "streams/Guard.h"
#include "streams/StreamLog.h"
#include "streams/archives.h"
#include "streams/storages.h"

namespace streams {

namespace {

// How a compound file is opened: read and written in place, by one user at a time.
constexpr DWORD kCompoundMode = STGM_SIMPLE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

// Keeps no state between calls: the path operations get their root from the caller each time.
// Opening and creating share the same walkers and differ only in the create flag.
class CStorageFactory final : public com::ComObject<IStorageFactory> {
public:
    HRESULT open_StoragePath(IStorage** out, const char16_t* path, DWORD mode, IStorage* root) override {
        return walk_Storages(out, path, mode, root, false);
    }

    HRESULT create_StoragePath(IStorage** out, const char16_t* path, DWORD mode, IStorage* root) override {
        return walk_Storages(out, path, mode, root, true);
    }

    HRESULT open_File(IStorage** out, const char16_t* path) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!path || !*path) return E_INVALIDARG;
        // The order decides the kind: a folder first, then a compound file, and whatever is left
        // goes to the ZIP opener, whose result is the answer for a file of any other kind.
        if (PathIsDirectoryW(path)) return CreateStorageOnFolderW(out, path);
        // Compared with S_OK because StgIsStorageFile answers S_FALSE, which is a success code,
        // for a file that is not a compound file.
        if (StgIsStorageFile(path) == S_OK)
            return StgOpenStorage(path, nullptr, kCompoundMode, nullptr, 0, out);
        return CreateStorageOnZipFileW(out, path);
    }

    HRESULT copy_Stream(IStream* destination, IStream* source) override {
        if (!destination || !source) return E_POINTER;
        // The largest 64-bit count stands for no limit, so the copy runs until the source ends.
        return source->CopyTo(destination, make_ULargeInteger(~0ULL), nullptr, nullptr);
    }

    HRESULT copy_Storage(IStorage* destination, IStorage* source) override {
        if (!destination || !source) return E_POINTER;
        // No interface is excluded and no name is filtered out, so the streams and nested storages
        // are copied too.
        return source->CopyTo(0, nullptr, nullptr, destination);
    }

    HRESULT create_StreamPath(IStream** out, const char16_t* path, DWORD mode, IStorage* root) override {
        return walk_Stream(out, path, mode, root, true);
    }

    HRESULT open_StreamPath(IStream** out, const char16_t* path, DWORD mode, IStorage* root) override {
        return walk_Stream(out, path, mode, root, false);
    }

private:
    // The path made canonical; E_INVALIDARG for a missing path or root, or a path too long.
    static HRESULT canonical_Path(std::u16string& canonical, const char16_t* path, IStorage* root) {
        if (!path || !root) return E_INVALIDARG;
        // The canonical text with its terminator must fit into MAX_PATH units. Dot segments are
        // resolved here, before the walkers split the path into names.
        char16_t buffer[MAX_PATH];
        if (!PathCanonicalizeW(buffer, path)) return E_INVALIDARG;  // too long
        canonical = buffer;
        return S_OK;
    }

    // Opens or creates the storage of every segment in turn; empty segments are skipped.
    static HRESULT walk(IStorage** out, std::u16string_view path, DWORD mode, IStorage* root, bool create) {
        // Holds a reference of its own, so an empty path gives back the root itself as a new
        // reference for the caller.
        ComPtr<IStorage> current(root);
        std::size_t start = 0;
        while (start < path.size()) {
            std::size_t end = start;
            while (end < path.size() && !win::is_Separator(path[end]))
                ++end;
            if (end > start) {
                std::u16string segment(path.substr(start, end - start));
                ComPtr<IStorage> next;
                // The mode and the create flag apply to every segment, not just the last one. If a
                // later segment fails, storages already created for earlier ones are not removed
                // here.
                HRESULT hr = create ? current->CreateStorage(segment.c_str(), mode, 0, 0, &next)
                                    : current->OpenStorage(segment.c_str(), nullptr, mode, nullptr, 0, &next);
                if (FAILED(hr)) return hr;
                current = std::move(next);
            }
            // Steps over the separator. For a\b the segments start at 0 and 2, and start then
            // becomes 4, past the size of 3, which ends the loop.
            start = end + 1;
        }
        // The root was checked before the walk, so this catches a call that reported success but
        // gave no storage.
        if (!current) return E_INVALIDARG;
        *out = current.Detach();
        return S_OK;
    }

    static HRESULT walk_Storages(IStorage** out, const char16_t* path, DWORD mode, IStorage* root,
                                 bool create) {
        if (!out) return E_POINTER;
        *out = nullptr;
        // Owns the text that walk sees only as a view, so it must live until walk returns.
        std::u16string canonical;
        HRESULT hr = canonical_Path(canonical, path, root);
        if (FAILED(hr)) return hr;
        return walk(out, canonical, mode, root, create);
    }

    // The folder part is walked from the root; the leaf is the stream.
    static HRESULT walk_Stream(IStream** out, const char16_t* path, DWORD mode, IStorage* root, bool create) {
        if (!out) return E_POINTER;
        *out = nullptr;
        std::u16string canonical;
        HRESULT hr = canonical_Path(canonical, path, root);
        if (FAILED(hr)) return hr;
        // The last separator splits folder from leaf: a\b\c has it at 3, so a\b is walked and c is
        // the stream. A forward slash is looked for only when there is no backslash.
        std::size_t slash = canonical.rfind(u'\\');
        if (slash == std::u16string::npos) slash = canonical.rfind(u'/');
        // Stays the root when the path has no separator, and the stream is then opened or created
        // directly in it.
        ComPtr<IStorage> parent(root);
        std::u16string leaf = canonical;
        if (slash != std::u16string::npos) {
            leaf = canonical.substr(slash + 1);
            hr = walk(&parent, std::u16string_view(canonical).substr(0, slash), mode, root, create);
            if (FAILED(hr)) return hr;
        }
        // The stream gets the same mode as the folders above it. The parent is released on return.
        return create ? parent->CreateStream(leaf.c_str(), mode, 0, 0, out)
                      : parent->OpenStream(leaf.c_str(), nullptr, mode, 0, out);
    }
};

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" HRESULT CreateStorageFactory(IStorageFactory** out) {
    return make_Export<CStorageFactory>(out);
}
