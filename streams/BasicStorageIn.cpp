/*
 * Full names are worked out here as text, with no look at any file system. join_Name walks a name
 * segment by segment over a copy of the base, and join_Checked puts the is_NameInside test before
 * that join and a length test after it. Derived kinds call join_Entry and join_Storage from their
 * own open_Stream and open_Storage. get_Reader and open_Parent in turn rest on those two virtual
 * methods, so one kind supplies the access and shares the rest. The base text does not change
 * after construction.
 */
#include "streams/BasicStorageIn.h"

#include <algorithm>

#include "platform/win/path.h"
#include "streams/StreamLog.h"

namespace streams {

namespace {

bool is_Absolute(std::u16string_view name) {
    return (!name.empty() && win::is_Separator(name.front())) || name.find(u':') != std::u16string_view::npos;
}

// Cuts the last segment (with the separator after it) off the result.
void drop_LastSegment(std::u16string& result) {
    // Without this step the search would stop at the trailing separator and remove nothing. "a\b\"
    // becomes "a\b" here, the separator is found at index 1, and erase(2) leaves "a\".
    if (!result.empty() && win::is_Separator(result.back())) result.pop_back();
    auto slash = std::find_if(result.rbegin(), result.rend(), win::is_Separator);
    result.erase(slash == result.rend() ? 0 : static_cast<std::size_t>(result.rend() - slash));
}

}  // namespace

std::u16string join_Name(std::u16string_view base, std::u16string_view name, char16_t separator) {
    std::u16string result;
    if (!is_Absolute(name)) {
        // Only the base up to its last separator is kept: base "a\b" with name "c" gives "a\c",
        // while "a\b\" is kept whole.
        auto slash = std::find_if(base.rbegin(), base.rend(), win::is_Separator);
        if (slash != base.rend())
            result.assign(base.substr(0, static_cast<std::size_t>(base.rend() - slash)));
    }
    std::size_t start = 0;
    // The bound is inclusive so that an empty name still makes one pass, with one empty segment.
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !win::is_Separator(name[end]))
            ++end;
        std::u16string_view segment = name.substr(start, end - start);
        bool followed = end < name.size();
        if (segment == u".") {
            // dropped with its separator
        } else if (segment == u".." && !result.empty()) {
            drop_LastSegment(result);
        } else {
            result += segment;
            // The separator is written only where the name has one, so "x" and "x\" stay
            // different.
            if (followed) result += separator;
        }
        if (!followed) break;
        start = end + 1;
    }
    return result;
}

std::u16string join_StorageName(std::u16string_view base, std::u16string_view name, char16_t separator) {
    std::u16string result = join_Name(base, name, separator);
    // An empty join stays empty, because a lone separator would read as an absolute name.
    if (!result.empty() && result.back() != separator) result += separator;
    return result;
}

bool fits_Path(std::u16string_view text) {
    // The comparison is strict to leave room for the terminator: 259 units are the longest text
    // that fits 260.
    return text.size() < MAX_PATH;
}

bool is_NameInside(std::u16string_view name) {
    if (is_Absolute(name)) return false;
    int depth = 0;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !win::is_Separator(name[end]))
            ++end;
        std::u16string_view segment = name.substr(start, end - start);
        if (segment == u"..") {
            // A climb above the start cannot be made good by later segments: "a\..\b" counts 1, 0,
            // 1 and passes, "a\..\..\b" reaches -1 and fails at once.
            if (--depth < 0) return false;
        } else if (!segment.empty() && segment != u".") {
            ++depth;
        }
        // After the last segment end equals the size, so start passes it and the loop ends.
        start = end + 1;
    }
    return true;
}

// The buffer must have room for MAX_PATH units, since its size is not passed in. The length leaves
// out the terminator, and both outputs stay untouched on failure.
HRESULT CBasicStorageIn::get_FullName(char16_t* buffer, int* length, const char16_t* name) {
    if (!buffer || !length || !name) return E_POINTER;
    std::u16string full = join_Name(base_, name, separator_);
    if (!fits_Path(full)) return E_INVALIDARG;
    std::copy(full.begin(), full.end(), buffer);
    buffer[full.size()] = 0;
    *length = static_cast<int>(full.size());
    return S_OK;
}

// Splits the path at its last separator. The leaf points into the caller's path and lives only as
// long as that text; it is null for a null or empty path. With no separator the parent is this
// storage itself, handed out through QueryInterface.
HRESULT CBasicStorageIn::open_Parent(IStorageIn** out, const char16_t** leaf, const char16_t* path) {
    if (!out || !leaf) return E_POINTER;
    std::u16string_view text = path ? std::u16string_view(path) : std::u16string_view();
    if (text.empty()) {
        *leaf = nullptr;
        return QueryInterface(IID_PPV_ARGS(out));
    }
    auto slash = std::find_if(text.rbegin(), text.rend(), win::is_Separator);
    if (slash == text.rend()) {
        *leaf = path;
        return QueryInterface(IID_PPV_ARGS(out));
    }
    // The index of the separator: in "a\b\c" the distance is 4, so at is 3, the folder is "a\b"
    // and the leaf "c".
    std::size_t at = static_cast<std::size_t>(text.rend() - slash) - 1;
    if (at >= MAX_PATH) return E_INVALIDARG;
    *leaf = path + at + 1;
    // The folder is copied because open_Storage needs a terminated string.
    std::u16string folder(text.substr(0, at));
    return open_Storage(out, folder.c_str());
}

HRESULT CBasicStorageIn::get_Reader(IReader** out, const char16_t* name, ICharsetDetector* detector) {
    ComPtr<IStream> stream;
    HRESULT hr = open_Stream(&stream, name);
    if (FAILED(hr)) return streams::log_Failure(hr);
    return CreateStreamReaderCallback(out, stream.Get(), detector, static_cast<ULONG>(readerBufferSize_));
}

HRESULT CBasicStorageIn::get_Reader(IReader** out, const char16_t* name, const char16_t* encoding) {
    ComPtr<IStream> stream;
    HRESULT hr = open_Stream(&stream, name);
    if (FAILED(hr)) return streams::log_Failure(hr);
    return CreateStreamReaderW(out, stream.Get(), encoding, static_cast<ULONG>(readerBufferSize_));
}

HRESULT CBasicStorageIn::get_String(const char16_t** text) {
    // The text handed out still belongs to this object and is valid only while it lives.
    if (!text) return E_POINTER;
    *text = base_.c_str();
    return S_OK;
}

HRESULT CBasicStorageIn::join_Entry(std::u16string& joined, const char16_t* name) const {
    return join_Checked(joined, name, false);
}

HRESULT CBasicStorageIn::join_Storage(std::u16string& joined, const char16_t* name) const {
    return join_Checked(joined, name, true);
}

HRESULT CBasicStorageIn::join_Checked(std::u16string& joined, const char16_t* name, bool asStorage) const {
    if (!name) return E_POINTER;
    // The test has to see the name before the join: base "a\" with "..\b" gives "b", which no
    // longer shows that the base was left.
    if (!is_NameInside(name)) {
        log_Error("Refused a name that leaves the storage " + tavlog::to_Utf8(base_) + ": " +
                  tavlog::to_Utf8(name));
        return STG_E_INVALIDNAME;
    }
    joined = asStorage ? join_StorageName(base_, name, separator_) : join_Name(base_, name, separator_);
    // By now joined is already overwritten, so its content counts only when the result is S_OK.
    if (!fits_Path(joined)) return E_INVALIDARG;
    return S_OK;
}

}  // namespace streams
