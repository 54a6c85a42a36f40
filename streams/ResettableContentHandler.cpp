// A SAX content handler that writes one document after another through the XML writer, each into the target
// named for it.
#include "streams/Guard.h"
#include "streams/StreamLog.h"
#include "streams/xml.h"

namespace streams {

namespace {

// Passes every content-handler call on to a wrapped handler. Base is the ComObject that counts references.
template <class Base>
class CForwardingContentHandler : public Base {
public:
    HRESULT putDocumentLocator(ISAXLocator* locator) override {
        return wrapped_->putDocumentLocator(locator);
    }
    HRESULT startDocument() override { return wrapped_->startDocument(); }
    HRESULT endDocument() override { return wrapped_->endDocument(); }
    HRESULT startPrefixMapping(const char16_t* prefix, int prefixLength, const char16_t* uri,
                               int uriLength) override {
        return wrapped_->startPrefixMapping(prefix, prefixLength, uri, uriLength);
    }
    HRESULT endPrefixMapping(const char16_t* prefix, int prefixLength) override {
        return wrapped_->endPrefixMapping(prefix, prefixLength);
    }
    HRESULT startElement(const char16_t* uri, int uriLength, const char16_t* localName, int localNameLength,
                         const char16_t* qName, int qNameLength, ISAXAttributes* attributes) override {
        return wrapped_->startElement(uri, uriLength, localName, localNameLength, qName, qNameLength,
                                      attributes);
    }
    HRESULT endElement(const char16_t* uri, int uriLength, const char16_t* localName, int localNameLength,
                       const char16_t* qName, int qNameLength) override {
        return wrapped_->endElement(uri, uriLength, localName, localNameLength, qName, qNameLength);
    }
    HRESULT characters(const char16_t* chars, int length) override {
        return wrapped_->characters(chars, length);
    }
    HRESULT ignorableWhitespace(const char16_t* chars, int length) override {
        return wrapped_->ignorableWhitespace(chars, length);
    }
    HRESULT processingInstruction(const char16_t* target, int targetLength, const char16_t* data,
                                  int dataLength) override {
        return wrapped_->processingInstruction(target, targetLength, data, dataLength);
    }
    HRESULT skippedEntity(const char16_t* name, int nameLength) override {
        return wrapped_->skippedEntity(name, nameLength);
    }

protected:
    // Must be set by the derived class before the first event, as the forwarding methods use it
    // without a null check.
    ComPtr<ISAXContentHandler> wrapped_;
};

// Chains the writer to the resettable stream and that stream to the current target. For each
// document the caller sets the target with set_Output and then sends the events; startDocument and
// endDocument switch the stream, and the events between them go straight to the writer.
class CResettableContentHandler final
    : public CForwardingContentHandler<com::ComObject<ISAXContentHandler, IResettableContentHandler>> {
public:
    // Throws when the writer cannot be made (the factory then hands out nothing).
    explicit CResettableContentHandler(IResettableStream* output) : output_(output) {
        if (!output) throw E_INVALIDARG;
        ComPtr<IMSXMLFactory> factory;
        HRESULT hr = CreateMSXMLFactory(&factory);
        if (FAILED(hr)) throw streams::log_Failure(hr);
        // The writer takes its output as a VARIANT. It is built once and handed over again at each
        // startDocument.
        outputVariant_ = com::Variant(static_cast<IUnknown*>(output));
        hr = factory->new_XMLWriter(&writer_);
        if (FAILED(hr)) throw streams::log_Failure(hr);
        // The writer is also a content handler, so writer_ and wrapped_ are two interfaces of one
        // object: settings go through the first, events through the second.
        check(writer_.As(&wrapped_));
    }
    ~CResettableContentHandler() override { outputVariant_.Clear(); }

    HRESULT set_Output(IStream* target) override {
        // Only remembered here: a document in progress keeps its target, and the new one takes
        // effect at the next startDocument.
        nextTarget_ = target;
        return S_OK;
    }
    HRESULT set_Encoding(const char16_t* name) override {
        // Building the Bstr can throw, hence the guard. A null name is passed on as an empty Bstr.
        return guard([&] { return writer_->put_encoding(name ? com::Bstr(name) : com::Bstr()); });
    }
    HRESULT set_Indent(BOOL on) override {
        // Only the low byte counts: 1 and 0x101 turn indenting on, 0 and 0x100 turn it off.
        return writer_->put_indent((on & 0xFF) != 0 ? VARIANT_TRUE : VARIANT_FALSE);
    }

    HRESULT startDocument() override {
        // The stream must point at the new target before the writer is attached to it, or the
        // writer's first output could go to the old one. After a failure here nextTarget_ is kept,
        // so startDocument can be tried again without another set_Output.
        HRESULT hr = output_->reset_Stream(nextTarget_.Get());
        if (FAILED(hr)) return streams::log_Failure(hr);
        // Restarts the writer on the re-targeted stream.
        hr = writer_->put_output(outputVariant_);
        if (FAILED(hr)) return streams::log_Failure(hr);
        return wrapped_->startDocument();
    }

    HRESULT endDocument() override {
        // The writer ends the document first, because it may still hold text that has to pass
        // through the stream before close_Stream. If the writer fails, its error is returned and
        // the stream is not closed here.
        HRESULT hr = wrapped_->endDocument();
        if (FAILED(hr))
            streams::log_Failure(hr);
        else
            hr = output_->close_Stream();
        // The document's target goes in every case.
        nextTarget_ = nullptr;
        return hr;
    }

private:
    ComPtr<IResettableStream> output_;
    // Null again after each endDocument, so a target serves one document and set_Output is needed
    // before the next.
    ComPtr<IStream> nextTarget_;
    ComPtr<IMXWriter> writer_;
    com::Variant outputVariant_;
};

}  // namespace

}  // namespace streams

extern "C" TAV_EXPORT HRESULT CreateResettableContentHandler(ISAXContentHandler** out,
                                                             IResettableStream* output) {
    // The handler keeps its own references to the output, so the caller may release its reference
    // after the call.
    return streams::make_Export<streams::CResettableContentHandler>(out, output);
}
