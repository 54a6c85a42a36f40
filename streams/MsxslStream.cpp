// The XSLT stream: the XML written into it is transformed on a worker thread through the platform's XSLT
// processor into the target.
#include "platform/com/ComExtension.h"
#include "platform/text/text.h"
#include "streams/Guard.h"
#include "streams/StreamLog.h"
#include "streams/TransformStream.h"
#include "streams/xml.h"

namespace streams {

namespace {

// Runs on the worker: reads the whole document from input and writes the result into output.
HRESULT transform_Xml(IStream* input, IStream* output, void* data) {
    const auto* styleSheet = static_cast<const char16_t*>(data);
    ComPtr<IMSXMLFactory> factory;
    HRESULT hr = CreateMSXMLFactory(&factory);
    if (FAILED(hr)) return hr;
    // The style sheet is loaded and compiled for every run.
    ComPtr<IXSLProcessor> processor;
    hr = factory->create_Processor(&processor, styleSheet);
    if (FAILED(hr)) return hr;
    return guard([&] {
        HRESULT result = processor->put_output(com::Variant(static_cast<IUnknown*>(output)));
        if (FAILED(result)) return result;
        result = processor->put_input(com::Variant(static_cast<IUnknown*>(input)));
        if (FAILED(result)) return result;
        VARIANT_BOOL done = VARIANT_FALSE;
        return processor->transform(&done);
    });
}

class CMSXSLTStream final : public com::ComExtension<CThreadedTransformStream, IXsltStyleSheet> {
public:
    CMSXSLTStream(IStream* target, ULONG bufferSize) : ComExtension(target, bufferSize) {}
    ~CMSXSLTStream() override { finish(); }

    HRESULT set_StyleSheet(const char16_t* path) override {
        if (!path) return E_POINTER;
        return guard([&] {
            styleSheet_ = text::view(path);
            return S_OK;
        });
    }

protected:
    // The run gets a copy of its own: set_StyleSheet during a run changes the next run only.
    HRESULT get_Transform(TransformFunction* function, void** data) override {
        return guard([&] {
            runStyleSheet_ = styleSheet_;
            *function = transform_Xml;
            *data = const_cast<char16_t*>(runStyleSheet_.c_str());
            return S_OK;
        });
    }

private:
    std::u16string styleSheet_;
    std::u16string runStyleSheet_;
};

}  // namespace

}  // namespace streams

extern "C" TAV_EXPORT HRESULT CreateMSXSLTStream(IResettableStream** out, IStream* target, ULONG bufferSize) {
    return streams::make_Export<streams::CMSXSLTStream>(out, target, bufferSize);
}
