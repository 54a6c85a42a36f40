// The converters that run ImageMagick's convert: the picture goes to its standard input and comes back from
// its standard output. ImageMagick's folder is the settings' "BinPath" or, when ImageMagick has no key
// there, the folder that holds convert on PATH. Only known picture formats are named to it: a prefix such
// as "msl:" would run a script.
#include <array>
#include <memory>
#include <string>
#include <type_traits>

#include "Pixelon/base/CacheNames.h"
#include "Pixelon/base/PixelonGuard.h"
#include "Pixelon/services/cache/ConverterBase.h"
#include "platform/registry/registry.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "platform/win/process.h"
#include "streams/processes.h"

namespace pixelon {

namespace {

constexpr const char16_t* kSettingsKey = u"SOFTWARE\\ImageMagick\\Current";
constexpr const char16_t* kProgram = u"convert";
constexpr std::size_t kPathLength = 260;

constexpr std::array<std::u16string_view, 17> kMagickFormats = {
    u"bmp", u"dib", u"gif", u"ico", u"jpe", u"jpeg", u"jpg",  u"pbm", u"pcd",
    u"pcx", u"pgm", u"png", u"ppm", u"tga", u"tif",  u"tiff", u"webp"};

bool is_Format(std::u16string_view extension) {
    for (auto format : kMagickFormats)
        if (same_NoCase(format, extension)) return true;
    return false;
}

struct KeyCloser {
    void operator()(HKEY key) const { RegCloseKey(key); }
};
using KeyHolder = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// The key's "BinPath": a text value of whole, terminated characters that fits the path buffer; throws
// E_FAIL for anything else.
std::u16string read_BinPath(HKEY key) {
    std::array<char16_t, kPathLength> buffer{};
    DWORD type = 0, bytes = DWORD(sizeof(buffer));
    if (RegQueryValueExW(key, u"BinPath", nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes) !=
        ERROR_SUCCESS)
        throw E_FAIL;
    const std::size_t count = bytes / sizeof(char16_t);
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || bytes % sizeof(char16_t) != 0 || count == 0 ||
        buffer[count - 1] != 0)
        throw E_FAIL;
    return std::u16string(buffer.data());
}

// ImageMagick's program folder with a closing separator. Throws E_FAIL when it is not found and
// STG_E_FILENOTFOUND when the folder named does not exist.
std::u16string locate_BinFolder() {
    std::u16string folder;
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_READ, &opened) == ERROR_SUCCESS) {
        const KeyHolder key(opened);
        folder = read_BinPath(key.get());
    } else {
        const std::u16string program = win::find_Program(kProgram);
        if (program.empty()) throw E_FAIL;
        folder = program.substr(0, program.find_last_of(u"/\\") + 1);
    }
    const DWORD attributes = folder.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw STG_E_FILENOTFOUND;
    if (folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
    return folder;
}

ComPtr<IResettableStream> make_ProcessStream(ULONG bufferSize) {
    ComPtr<IResettableStream> stream;
    const HRESULT hr =
        CreateResettableProcessStream(stream.GetAddressOf(), nullptr, nullptr, nullptr, bufferSize);
    if (FAILED(hr)) throw hr;
    return stream;
}

// A process stream whose programs are ImageMagick's: set_Command names a program of its folder.
class CMagickProcess final : public streams::CProcessStreamFilter {
public:
    explicit CMagickProcess(ULONG bufferSize)
        : CProcessStreamFilter(make_ProcessStream(bufferSize).Get()), binFolder_(locate_BinFolder()) {}

    HRESULT set_Command(const char16_t* program, const char16_t* arguments) override {
        std::u16string path = binFolder_;
        path += text::view(program);
        return CProcessStreamFilter::set_Command(path.c_str(), arguments);
    }

private:
    std::u16string binFolder_;
};

class CMagickConverter : public CConverterBase {
public:
    CMagickConverter(IStorageFactory* storage, int bufferSize)
        : CConverterBase(storage),
          process_(com::make_object<CMagickProcess>(bufferSize > 0 ? ULONG(bufferSize) : 0)) {}

    HRESULT convert(const char16_t* targetName, IStream* target, const char16_t* sourceName,
                    IStream* source) override {
        if (!targetName || !target || !sourceName || !source) return E_INVALIDARG;
        return pixelon::guard_Logged([&] {
            const std::u16string_view to = extension_Of(text::view(targetName));
            const std::u16string_view from = extension_Of(text::view(sourceName));
            if (to.empty() || from.empty()) return E_FAIL;
            if (!is_Format(to) || !is_Format(from)) return E_INVALIDARG;
            std::u16string arguments;
            HRESULT hr = get_Arguments(arguments, text::to_Lower(to), text::to_Lower(from));
            if (FAILED(hr)) return hr;
            hr = process_->set_Command(kProgram, arguments.c_str());
            if (FAILED(hr)) return hr;
            return run(target, source);
        });
    }

protected:
    // The command line for the two formats (extensions without their dots).
    virtual HRESULT get_Arguments(std::u16string& arguments, const std::u16string& target,
                                  const std::u16string& source) {
        arguments = source + u":- " + target + u":-";
        return S_OK;
    }

private:
    // One run of the program; one that ends with another exit code than 0 made no picture and fails.
    HRESULT run(IStream* target, IStream* source) {
        HRESULT hr = process_->reset_Stream(target);
        if (FAILED(hr)) return hr;
        hr = get_Storage()->copy_Stream(process_.Get(), source);
        // Ends the input, lets the program finish and flushes its output; also after a failed copy.
        const HRESULT closed = process_->close_Stream();
        if (FAILED(hr)) return hr;
        if (FAILED(closed)) return closed;
        int code = -1;
        hr = process_->get_ExitCode(&code);
        if (FAILED(hr)) return hr;
        return code == 0 ? S_OK : E_FAIL;
    }

    ComPtr<CMagickProcess> process_;
};

// Converts into a picture of at most width × height, without the source's profiles.
class CMagickThumbConverter final : public CMagickConverter {
public:
    CMagickThumbConverter(IStorageFactory* storage, int bufferSize, int width, int height)
        : CMagickConverter(storage, bufferSize), width_(width), height_(height) {}

protected:
    HRESULT get_Arguments(std::u16string& arguments, const std::u16string& target,
                          const std::u16string& source) override {
        const std::u16string size = text::widen(std::to_string(width_) + "x" + std::to_string(height_));
        arguments =
            u"-size " + size + u" " + source + u":- -resize " + size + u" +profile \"*\" " + target + u":-";
        return S_OK;
    }

private:
    int width_, height_;
};

// A failure of locating ImageMagick is handed on as it is.
using MagickFailure = com::ReportFailure<E_INVALIDARG>;

}  // namespace

}  // namespace pixelon

HRESULT CreateImageMagickConverter(IImageConverter** out, IStorageFactory* storage, int bufferSize) {
    return com::create_object<pixelon::CMagickConverter, pixelon::MagickFailure>(out, storage, bufferSize);
}

HRESULT CreateImageMagickThumbConverter(IImageConverter** out, int width, int height,
                                        IStorageFactory* storage, int bufferSize) {
    if (width < 1 || height < 1) {
        if (out) *out = nullptr;
        return E_INVALIDARG;
    }
    return com::create_object<pixelon::CMagickThumbConverter, pixelon::MagickFailure>(
        out, storage, bufferSize, width, height);
}
