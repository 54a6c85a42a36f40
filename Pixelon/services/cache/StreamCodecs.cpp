/*
 * Converts pictures between streams row by row, with a reader and a writer picked by file
 * extension. A fixed table pairs each extension with two factory functions; a codec is made on its
 * first request and then kept in the map of its kind. convert borrows the kept pair, so the same
 * objects serve one conversion after another and have to be opened and closed around each.
 */
#include "Pixelon/services/cache/StreamCodecs.h"

#include "Pixelon/readers/ImageIOFactory.h"
#include "Pixelon/readers/JpegStream.h"
#include "Pixelon/readers/PngStream.h"
#include "Pixelon/readers/TiffStream.h"

namespace pixelon {

namespace {

struct StreamFormat {
    std::u16string_view extension;
    ComPtr<IImageReader> (*reader)();
    ComPtr<IImageWriter> (*writer)();
};

// One plain function per codec class, so that the table can hold function pointers that return the
// interface type.
template <class I, class T>
ComPtr<I> make() {
    return ComPtr<I>(com::make_object<T>());
}

constexpr StreamFormat kFormats[] = {
    {u"jpg", &make<IImageReader, CJpegStreamReader>, &make<IImageWriter, CJpegStreamWriter>},
    {u"jpeg", &make<IImageReader, CJpegStreamReader>, &make<IImageWriter, CJpegStreamWriter>},
    {u"png", &make<IImageReader, CPngStreamReader>, &make<IImageWriter, CPngStreamWriter>},
    {u"tif", &make<IImageReader, CTiffStreamReader>, &make<IImageWriter, CTiffStreamWriter>},
    {u"tiff", &make<IImageReader, CTiffStreamReader>, &make<IImageWriter, CTiffStreamWriter>},
};

const StreamFormat* find_Format(std::u16string_view extension) {
    for (const auto& format : kFormats)
        if (same_NoCase(format.extension, extension)) return &format;
    return nullptr;
}

// The cached object of the extension, made on first use.
template <class I, class Cache>
HRESULT get_Cached(I** out, Cache& cache, std::u16string_view extension,
                   ComPtr<I> (*StreamFormat::*maker)()) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The extension itself is the key, not its table row: jpg and jpeg name the same classes but
    // get an object each.
    std::u16string key(extension);
    auto found = cache.find(key);
    if (found == cache.end()) {
        // An unknown extension returns before the insertion: the cache stays as it was and the
        // caller's pointer is null.
        const StreamFormat* format = find_Format(extension);
        if (!format) return E_NOTIMPL;
        // maker selects the table's reader or writer column; the function found there is then
        // called.
        found = cache.emplace(std::move(key), (format->*maker)()).first;
    }
    *out = ComPtr<I>(found->second).Detach();
    return S_OK;
}

}  // namespace

HRESULT CStreamCodecs::get_Reader(IImageReader** out, std::u16string_view extension) {
    return get_Cached(out, readers_, extension, &StreamFormat::reader);
}

HRESULT CStreamCodecs::get_Writer(IImageWriter** out, std::u16string_view extension) {
    return get_Cached(out, writers_, extension, &StreamFormat::writer);
}

HRESULT CStreamCodecs::convert(IStream* target, std::u16string_view targetExtension, IStream* source,
                               std::u16string_view sourceExtension, unsigned rowsPerStep) {
    ComPtr<IImageReader> reader;
    ComPtr<IImageWriter> writer;
    // Both codecs are found before either is opened, so an unsupported format on either side
    // leaves both streams untouched.
    HRESULT hr = get_Reader(&reader, sourceExtension);
    if (SUCCEEDED(hr)) hr = get_Writer(&writer, targetExtension);
    if (FAILED(hr)) return hr;
    hr = reader->open(source);
    if (FAILED(hr)) return hr;
    int width = 0, height = 0;
    hr = reader->get_Size(&width, &height);
    // The writer is opened with the picture's size, which the reader knows only once it is open.
    if (SUCCEEDED(hr)) hr = writer->open(target, width, height);
    if (SUCCEEDED(hr)) {
        hr = copy_Rows(writer.Get(), reader.Get(), rowsPerStep);
        const HRESULT closed = writer->close();
        // The first failure is the one reported; the result of closing counts only when the rows
        // were copied.
        if (SUCCEEDED(hr)) hr = closed;
    }
    reader->close();
    return hr;
}

}  // namespace pixelon
