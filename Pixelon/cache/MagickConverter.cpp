// The converters that run ImageMagick's convert: the picture goes to its standard input and comes back from
// its standard output. Only known picture formats are named to it: a prefix such as "msl:" would run a
// script.
#include <array>
#include <string>

#include "Pixelon/cache/CacheNames.h"
#include "Pixelon/cache/ConverterBase.h"
#include "platform/text/text.h"
#include "platform/win/process.h"
#include "streams/processes.h"

namespace pixelon {

namespace {

constexpr std::array<std::u16string_view, 17> kFormats = {u"bmp", u"dib", u"gif", u"ico",  u"jpe", u"jpeg",
                                                          u"jpg", u"pbm", u"pcd", u"pcx",  u"pgm", u"png",
                                                          u"ppm", u"tga", u"tif", u"tiff", u"webp"};

bool is_Format(std::u16string_view extension) {
    for (auto format : kFormats)
        if (same_NoCase(format, extension)) return true;
    return false;
}

// The lower-case format name ImageMagick gets for the extension of name; empty for an unknown one.
std::u16string format_Of(const char16_t* name) {
    const std::u16string_view extension = extension_Of(text::view(name));
    return is_Format(extension) ? text::to_Lower(extension) : std::u16string();
}

class CMagickConverter final : public CConverterBase {
public:
    // A thumbnail converter when width and height are given.
    CMagickConverter(IStorageFactory* storage, int bufferSize, int width = 0, int height = 0)
        : CConverterBase(storage),
          program_(win::find_Program(u"convert")),
          bufferSize_(ULONG(bufferSize)),
          width_(width),
          height_(height) {
        if (program_.empty()) throw E_INVALIDARG;
    }

    HRESULT convert(const char16_t* targetName, IStream* target, const char16_t* sourceName,
                    IStream* source) override {
        if (!targetName || !target || !sourceName || !source) return E_INVALIDARG;
        try {
            const std::u16string from = format_Of(sourceName), to = format_Of(targetName);
            if (from.empty() || to.empty()) return E_INVALIDARG;
            return run(arguments(from, to), target, source);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }

private:
    std::u16string arguments(const std::u16string& from, const std::u16string& to) const {
        if (!width_ || !height_) return from + u":- " + to + u":-";
        const std::u16string size = text::widen(std::to_string(width_) + "x" + std::to_string(height_));
        return u"-size " + size + u" " + from + u":- -resize " + size + u" +profile \"*\" " + to + u":-";
    }

    // One run of the program; a run that ends with another exit code than 0 fails.
    HRESULT run(const std::u16string& arguments, IStream* target, IStream* source) {
        ComPtr<IResettableStream> process;
        HRESULT hr = CreateResettableProcessStream(process.GetAddressOf(), nullptr, program_.c_str(),
                                                   arguments.c_str(), bufferSize_);
        if (FAILED(hr)) return hr;
        ComPtr<IProcessStream> control;
        hr = process->QueryInterface(IID_PPV_ARGS(control.GetAddressOf()));
        if (FAILED(hr)) return hr;
        hr = process->reset_Stream(target);
        if (FAILED(hr)) return hr;
        hr = get_Storage()->copy_Stream(process.Get(), source);
        // The exit code is known only once the run is closed.
        const HRESULT closed = process->close_Stream();
        if (FAILED(hr)) return hr;
        if (FAILED(closed)) return closed;
        int code = -1;
        hr = control->get_ExitCode(&code);
        if (FAILED(hr)) return hr;
        return code == 0 ? S_OK : E_FAIL;
    }

    std::u16string program_;
    ULONG bufferSize_;
    int width_, height_;
};

}  // namespace

}  // namespace pixelon

HRESULT CreateImageMagickConverter(IImageConverter** out, IStorageFactory* storage, int bufferSize) {
    return com::create_object<pixelon::CMagickConverter, com::FailureAs<E_INVALIDARG>>(out, storage,
                                                                                       bufferSize);
}

HRESULT CreateImageMagickThumbConverter(IImageConverter** out, int width, int height,
                                        IStorageFactory* storage, int bufferSize) {
    if (width < 1 || height < 1) {
        if (out) *out = nullptr;
        return E_INVALIDARG;
    }
    return com::create_object<pixelon::CMagickConverter, com::FailureAs<E_INVALIDARG>>(
        out, storage, bufferSize, width, height);
}
