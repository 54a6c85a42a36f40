#include "TavCore/formats/gedcom/GedcomFileEncoding.h"

#include "TavCore/formats/gedcom/CGedcomCharsetSniffer.h"
#include "TavCore/tree/TreeFormats.h"
#include "platform/com/ComObject.h"
#include "platform/win/file.h"
#include "streams/streams.h"

namespace core {

namespace {

// The reader's own choice, noted as the stream library asks for it.
class CNotingDetector final : public com::ComObject<ICharsetDetector> {
public:
    HRESULT detect_Charset(const char16_t** name, ULONG* skip, const BYTE* data, ULONG length,
                           ICharsetDetector* next) override {
        HRESULT hr = sniffer_ ? sniffer_->detect_Charset(name, skip, data, length, next) : E_OUTOFMEMORY;
        if (hr == S_OK && name && *name) found_ = *name;
        return hr;
    }
    const std::u16string& found() const { return found_; }

private:
    ComPtr<CGedcomCharsetSniffer> sniffer_ = com::make_object<CGedcomCharsetSniffer>();
    std::u16string found_;
};

}  // namespace

std::u16string find_GedcomFileEncoding(const char16_t* path) {
    ComPtr<IStream> stream;
    ComPtr<CNotingDetector> detector = com::make_object<CNotingDetector>();
    ComPtr<IReader> reader;
    if (!path || !detector || FAILED(CreateStreamOnFileW(&stream, path, GENERIC_READ)) ||
        FAILED(CreateStreamReaderCallback(&reader, stream.Get(), detector.Get(), 0)))
        return {};
    // The first character makes the reader decide.
    char16_t first = 0;
    ULONG read = 0;
    reader->Read(&first, 1, &read);
    return detector->found();
}

namespace {

[[maybe_unused]] const bool kEncodingInstalled =
    (tree_Formats().encoding_Of = &find_GedcomFileEncoding, true);

}  // namespace

}  // namespace core
