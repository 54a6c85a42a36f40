// JPEG copies of pictures whose format is not usable as it is, kept in a folder on disk under the hash of
// the picture's path. A copy older than its picture is made again.
#include <map>
#include <string>

#include "Pixelon/base/CacheNames.h"
#include "Pixelon/base/PixelonGuard.h"
#include "Pixelon/services/cache/ImageCacheFaces.h"
#include "Pixelon/services/cache/StreamCodecs.h"
#include "platform/com/ComObject.h"
#include "platform/text/digest.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/path.h"
#include "streams/streams.h"

namespace pixelon {

namespace {

constexpr unsigned kRowsPerStep = 16;

// The first four digest bytes of the text, little-endian, without the top bit.
std::uint32_t hash_Text(std::u16string_view text) {
    const text::Digest128 digest = text::ripemd128_Utf16(text);
    const std::uint32_t value = digest[0] | (std::uint32_t(digest[1]) << 8) |
                                (std::uint32_t(digest[2]) << 16) | (std::uint32_t(digest[3]) << 24);
    return value & 0x7FFFFFFF;
}

std::u16string to_Hex(std::uint32_t value) {
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    std::u16string hex;
    do {
        hex.insert(hex.begin(), kDigits[value & 15]);
        value >>= 4;
    } while (value);
    return hex;
}

// The folder of path (up to its last component), or the temporary folder, ending in a separator.
std::u16string folder_Of(const char16_t* path) {
    char16_t buffer[MAX_PATH] = {};
    if (path) {
        char16_t* filePart = nullptr;
        const DWORD size = GetFullPathNameW(path, MAX_PATH, buffer, &filePart);
        if (!size || size >= MAX_PATH) throw E_INVALIDARG;
        if (filePart) *filePart = 0;
    } else {
        const DWORD size = GetTempPathW(MAX_PATH, buffer);
        if (!size || size >= MAX_PATH) throw E_INVALIDARG;
    }
    std::u16string folder(text::view(buffer));
    if (folder.empty() || !win::is_Separator(folder.back())) folder += u'/';
    return folder;
}

bool modified_At(const std::u16string& path, FILETIME& time) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
    time = data.ftLastWriteTime;
    return true;
}

// There, and not older than its source (a source without a time counts as unchanged).
bool is_Current(const std::u16string& copy, const std::u16string& source) {
    FILETIME copied{}, changed{};
    if (!modified_At(copy, copied)) return false;
    return !modified_At(source, changed) || !is_Earlier(copied, changed);
}

bool is_Usable(std::u16string_view name) {
    const std::u16string_view extension = extension_Of(name);
    return same_NoCase(extension, u"jpg") || same_NoCase(extension, u"jpeg") ||
           same_NoCase(extension, u"png");
}

class CImageFileCache final : public com::ComObject<IImageFileCache> {
public:
    explicit CImageFileCache(const char16_t* path) : folder_(folder_Of(path)) {}

    HRESULT get_File(char16_t* buffer, int* length, IImageFileMap* map, const char16_t* name) override {
        if (!map || !buffer || !length) return E_INVALIDARG;
        const int capacity = *length;
        HRESULT hr = map->map_File(buffer, length, name);
        if (FAILED(hr)) return hr;
        return pixelon::guard_Logged([&] {
            const std::u16string source(buffer, std::size_t(*length));
            *length = capacity;
            if (is_Usable(source)) return copy_Name(buffer, length, source);
            auto known = files_.find(source);
            const std::u16string copy =
                known != files_.end() ? known->second : folder_ + to_Hex(hash_Text(source)) + u".jpg";
            if (!is_Current(copy, source)) {
                hr = make_Copy(copy, map, source);
                if (FAILED(hr)) return hr;
            }
            files_[source] = copy;
            return copy_Name(buffer, length, copy);
        });
    }

    HRESULT open_Stream(IStream** out, const char16_t* path) override {
        return CreateStreamOnFileW(out, path, GENERIC_READ);
    }

private:
    // Converts into a part file that replaces the copy only when complete.
    HRESULT make_Copy(const std::u16string& copy, IImageFileMap* map, const std::u16string& source) {
        ComPtr<IStream> input, output;
        HRESULT hr = map->open_Stream(input.GetAddressOf(), source.c_str(), STGM_READ);
        if (FAILED(hr)) return hr;
        const std::u16string part = copy + u".part";
        hr = CreateStreamOnFileW(output.GetAddressOf(), part.c_str(), GENERIC_WRITE);
        if (FAILED(hr)) return hr;
        hr = codecs_.convert(output.Get(), u"jpg", input.Get(), extension_Of(source), kRowsPerStep);
        output.Reset();
        if (SUCCEEDED(hr) && !MoveFileExW(part.c_str(), copy.c_str(), MOVEFILE_REPLACE_EXISTING))
            hr = win::last_ErrorResult();
        if (FAILED(hr)) DeleteFileW(part.c_str());
        return hr;
    }

    std::u16string folder_;
    CStreamCodecs codecs_;
    std::map<std::u16string, std::u16string, NoCaseLess> files_;
};

}  // namespace

}  // namespace pixelon

HRESULT CreateImageFileCache(IImageFileCache** out, const char16_t* path) {
    return com::create_object<pixelon::CImageFileCache, com::FailureAs<E_INVALIDARG>>(out, path);
}
