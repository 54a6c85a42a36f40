/*
 * Presents the file system as shell folders. ParseDisplayName turns a name into an item list of
 * path segments, relative to the folder that parsed it; BindToObject turns such a list into a
 * subfolder, and BindToStorage into a stream for reading. All three get the file system path by
 * joining the segments to path_. The desktop folder starts at the root, and the folders bound from
 * it carry their own path.
 */
#include "streams/ShellFolder.h"

#include "platform/com/ComObject.h"
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/path.h"
#include "streams/BasicStorageIn.h"
#include "streams/FileStreamOnMode.h"
#include "streams/Guard.h"

namespace streams {

namespace {

using Segments = std::vector<std::u16string>;

// The segments of a relative name with "." and ".." resolved (the name must not climb above its start).
Segments split_Name(std::u16string_view name) {
    // "a/./b/..//c" gives a and c: the "." and the empty segment are skipped, and ".." removes b.
    Segments segments;
    std::size_t start = 0;
    // At start equal to the size one empty segment is passed over, then end + 1 exceeds the size
    // and ends the loop; an empty name thus gives no segments.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of(u"\\/", start);
        if (end == std::u16string_view::npos) end = name.size();
        std::u16string_view segment = name.substr(start, end - start);
        if (segment == u"..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != u".") {
            segments.emplace_back(segment);
        }
        start = end + 1;
    }
    return segments;
}

// A folder of the file system; the desktop is the folder "/" that parses names as described above.
class CFileSystemFolder final : public CShellFolderBase {
public:
    CFileSystemFolder(std::u16string path, bool desktop) : path_(std::move(path)), desktop_(desktop) {}

    HRESULT ParseDisplayName(HWND, IBindCtx*, LPWSTR displayName, ULONG* eaten, PIDLIST_RELATIVE* item,
                             ULONG* attributes) override {
        if (!item) return E_INVALIDARG;
        *item = nullptr;
        if (!displayName || !*displayName) return E_INVALIDARG;
        std::u16string_view name(displayName);
        Segments segments;
        if (desktop_) {
            // A relative name counts from the user's desktop directory, yet the segments count
            // from the root, because that is this folder's path_.
            std::u16string full =
                PathIsRelativeW(displayName)
                    ? win::get_SpecialFolder(CSIDL_DESKTOPDIRECTORY) + u"/" + std::u16string(name)
                    : std::u16string(name);
            segments = split_Name(win::get_FullPath(full));
        } else {
            // Needed before split_Name, which ignores a ".." that has nothing to remove: "../x"
            // would quietly become x inside this folder.
            if (!is_NameInside(name)) return E_INVALIDARG;
            segments = split_Name(name);
        }
        std::u16string path = path_Of(segments);
        DWORD found = GetFileAttributesW(path.c_str());
        if (found == INVALID_FILE_ATTRIBUTES) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        // The caller passes in the attributes it asks about and gets back those that apply: asking
        // for SFGAO_FOLDER and SFGAO_STREAM on a file leaves SFGAO_STREAM.
        if (attributes) {
            SFGAOF actual =
                SFGAO_FILESYSTEM | ((found & FILE_ATTRIBUTE_DIRECTORY) ? SFGAO_FOLDER : SFGAO_STREAM);
            *attributes &= actual;
        }
        // A name is parsed whole or not at all, so its full length counts as eaten.
        if (eaten) *eaten = static_cast<ULONG>(name.size());
        *item = win::make_ItemIdList(segments);
        return *item ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT BindToObject(PCUIDLIST_RELATIVE item, IBindCtx*, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        std::u16string path;
        HRESULT hr = path_Of(item, path);
        if (FAILED(hr)) return hr;
        DWORD found = GetFileAttributesW(path.c_str());
        if (found == INVALID_FILE_ATTRIBUTES) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
        if (!(found & FILE_ATTRIBUTE_DIRECTORY)) return HRESULT_FROM_WIN32(ERROR_DIRECTORY);
        // The new folder is not a desktop, so it parses names relative to its own path.
        return guard(
            [&] { return com::make_object<CFileSystemFolder>(path, false)->QueryInterface(iid, out); });
    }

    HRESULT BindToStorage(PCUIDLIST_RELATIVE item, IBindCtx*, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // IStream derives from ISequentialStream, and that from IUnknown, so one IStream pointer
        // serves all three ids. Another id has to be refused, since out is filled as an IStream
        // pointer below.
        if (iid != com::iid_of<IStream> && iid != com::iid_of<ISequentialStream> && iid != IID_IUnknown)
            return E_NOINTERFACE;
        std::u16string path;
        HRESULT hr = path_Of(item, path);
        if (FAILED(hr)) return hr;
        return open_FileStream(reinterpret_cast<IStream**>(out), path.c_str(), STGM_READ);
    }

private:
    std::u16string path_Of(const Segments& segments) const {
        std::u16string path = path_;
        for (const auto& segment : segments) {
            // The root already ends in a separator: "/" with a and b gives "/a/b", and "/home"
            // gives "/home/a/b".
            if (path.empty() || path.back() != u'/') path += u'/';
            path += segment;
        }
        return path;
    }

    // An item list of this folder: ours, not empty, and with no segment that leaves the folder.
    HRESULT path_Of(PCUIDLIST_RELATIVE item, std::u16string& path) const {
        auto segments = win::split_ItemIdList(item);
        if (!segments || segments->empty()) return E_INVALIDARG;
        // ParseDisplayName resolves these segments before it makes a list, so a list that holds
        // one is refused rather than resolved.
        for (const auto& segment : *segments)
            if (segment == u"." || segment == u"..") return E_INVALIDARG;
        path = path_Of(*segments);
        return S_OK;
    }

    std::u16string path_;  // '/' form
    bool desktop_;
};

}  // namespace

HRESULT get_DesktopFolder(IShellFolder** out) {
    return make_Export<CFileSystemFolder>(out, std::u16string(u"/"), true);
}

}  // namespace streams
