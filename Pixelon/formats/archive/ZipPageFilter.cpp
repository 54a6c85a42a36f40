/*
 * Exports a picture by letting a PNG writer write straight into an open entry of a ZIP stream.
 * CZipPageWriter expects open, then write_Rows, then close; the size given to open is kept for the
 * page that close writes. The filter's save_File runs this sequence on a file with all rows in one
 * call, while create_Writer gives the same writer to callers that deliver the rows themselves.
 */
#include "Pixelon/formats/archive/ZipPageFilter.h"

#include <string>

#include "Pixelon/filters/CImageFilterBase.h"
#include "Pixelon/pixels/IImage.h"
#include "Pixelon/readers/PngStream.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "platform/win/time.h"
#include "streams/archives.h"

namespace pixelon {

namespace {

constexpr GUID kZipPageFormat = com::make_guid("AB5A3814-3807-49CE-A309-011BB7C70EE0");

HRESULT write_PageBytes(IStream* stream, const std::string& bytes) {
    ULONG written = 0;
    const HRESULT hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    if (FAILED(hr)) return hr;
    // A stream may report success for a short write, so the count is compared too.
    return written == bytes.size() ? S_OK : STG_E_WRITEFAULT;
}

// The PNG entry is written row by row into the archive; closing adds the page and ends the archive.
class CZipPageWriter final : public com::ComObject<IImageWriter> {
public:
    // Ends the archive stream of a writer that was dropped without close. After close or fail,
    // zip_ is null and nothing is left to do.
    ~CZipPageWriter() override {
        if (zip_) zip_->close_Stream();
    }

    HRESULT open(IUnknown* target, int width, int height) override {
        if (!target || width < 1 || height < 1) return E_INVALIDARG;
        // One archive at a time; close resets zip_, after which the writer can be opened again.
        if (zip_) return E_FAIL;
        ComPtr<IStream> stream;
        HRESULT hr = target->QueryInterface(IID_PPV_ARGS(&stream));
        if (FAILED(hr)) return hr;
        ComPtr<IResettableStream> zip;
        if (FAILED(hr = CreateZipOutputStreamW(&zip, nullptr))) return hr;
        if (FAILED(hr = zip.As(&entries_)) || FAILED(hr = zip->reset_Stream(stream.Get()))) return hr;
        // Set only once the ZIP stream is bound to its target. From here on an error must leave
        // through fail, which closes the archive.
        zip_ = zip;
        width_ = width;
        height_ = height;
        // Both entries carry the time of writing.
        GetSystemTimeAsFileTime(&written_.mtime);
        if (FAILED(hr = entries_->open_Entry(kZipPictureName, nullptr, &written_))) return fail(hr);
        picture_ = com::make_object<CPngStreamWriter>();
        // The PNG writer's bytes land in whichever entry is open, so the picture entry has to be
        // opened before this call.
        if (FAILED(hr = picture_->open(static_cast<IStream*>(zip_.Get()), width, height))) return fail(hr);
        return S_OK;
    }

    HRESULT write_Rows(BYTE** rows, unsigned count) override {
        if (!picture_) return E_FAIL;
        return picture_->write_Rows(rows, count);
    }

    HRESULT close() override {
        if (!zip_) return E_FAIL;
        HRESULT hr = picture_ ? picture_->close() : E_FAIL;
        // The PNG writer is released before the entry it writes into is closed.
        picture_ = nullptr;
        const HRESULT entry = entries_->close_Entry();
        // The first error is kept. If the PNG fails, its entry is still closed, but the page is
        // skipped.
        if (SUCCEEDED(hr)) hr = entry;
        if (SUCCEEDED(hr)) hr = entries_->open_Entry(kZipPageName, nullptr, &written_);
        if (SUCCEEDED(hr)) hr = write_PageBytes(zip_.Get(), zip_PageText(width_, height_));
        if (SUCCEEDED(hr)) hr = entries_->close_Entry();
        // Done whatever happened before, so that the stream is closed and the writer reset even
        // after an error.
        const HRESULT closed = zip_->close_Stream();
        zip_ = nullptr;
        entries_ = nullptr;
        return FAILED(hr) ? hr : closed;
    }

private:
    // Undoes a half-finished open and passes the error through; zip_ must be set when it is
    // called.
    HRESULT fail(HRESULT hr) {
        picture_ = nullptr;
        zip_->close_Stream();
        zip_ = nullptr;
        entries_ = nullptr;
        return hr;
    }

    ComPtr<IResettableStream> zip_;
    ComPtr<IZipOutput> entries_;
    ComPtr<CPngStreamWriter> picture_;
    int width_ = 0;
    int height_ = 0;
    STATSTG written_{};
};

class CZipPageFilter final : public CImageFilterBase {
public:
    CZipPageFilter() : CImageFilterBase(u"ZIP archive with web page", {u"zip"}, kZipPageFormat) {}

    // The picture's rows written through the row writer into the file.
    HRESULT save_File(const char16_t* path, IUnknown* image) override {
        if (!path || !image) return E_INVALIDARG;
        ComPtr<IImage> face;
        HRESULT hr = image->QueryInterface(IID_IImage, reinterpret_cast<void**>(face.GetAddressOf()));
        if (FAILED(hr)) return hr;
        int width = 0, height = 0;
        void* bits = nullptr;
        // Unlike CImageFormatFilter, there is no fallback to drawing: a picture that cannot give
        // its rows is refused, and this happens before the file stream is created.
        if (FAILED(hr = face->get_Size(&width, &height)) || FAILED(hr = face->get_Bits(&bits))) return hr;
        ComPtr<IStream> stream;
        if (FAILED(hr = CreateStreamOnFileW(&stream, path, GENERIC_WRITE))) return hr;
        auto writer = com::make_object<CZipPageWriter>();
        hr = writer->open(stream.Get(), width, height);
        if (SUCCEEDED(hr)) hr = writer->write_Rows(static_cast<BYTE**>(bits), static_cast<unsigned>(height));
        const HRESULT closed = writer->close();
        // After a failed open, close answers E_FAIL because no archive is open; the earlier and
        // more precise error wins.
        return FAILED(hr) ? hr : closed;
    }

protected:
    HRESULT create_Writer(void** out) override {
        return com::create_object<CZipPageWriter, com::FailureAs<E_INVALIDARG>>(
            reinterpret_cast<IImageWriter**>(out));
    }
    using CImageFilterBase::create_Writer;
};

}  // namespace

// Title and image source both come from kZipPictureName, so the page keeps pointing at the right
// entry if that name changes. The name goes in unescaped and so must hold no characters special to
// HTML. A 640 by 480 picture gives width="640" height="480".
std::string zip_PageText(int width, int height) {
    const std::string picture = text::to_Utf8(kZipPictureName);
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + picture +
           "</title>\n</head>\n<body>\n<img src=\"" + picture + "\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\" alt=\"\">\n</body>\n</html>\n";
}

HRESULT create_ZipPageFilter(IImageFilter** out) {
    return com::create_object<CZipPageFilter, com::FailureAs<E_INVALIDARG>>(out);
}

}  // namespace pixelon
