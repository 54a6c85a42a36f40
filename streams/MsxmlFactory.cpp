// The factory of the platform's XML objects.
#include <array>

#include "platform/com/classes.h"
#include "platform/xml/classes.h"
#include "streams/DomBuilderHandler.h"
#include "streams/Guard.h"
#include "streams/RegistrySaxReader.h"
#include "streams/StreamLog.h"

namespace streams {

namespace {

// Makes XML objects through COM from class ids that the factory looks up once, when it is
// constructed. Plain objects come straight from their class id; documents are also loaded, style
// sheets compiled into templates, and templates turned into processors, each step building on the
// one before. SAX content handlers either write text to an output or build nodes under a DOM
// parent. The enumerators index both the name table and the id table, so their order must match
// the names.
enum ClassIndex {
    kDocument,
    kFreeThreadedDocument,
    kTemplate,
    kSaxReader,
    kXmlWriter,
    kHtmlWriter,
    kClassCount
};

// Listed in the order of ClassIndex, without a version suffix. The size comes from kClassCount, so
// an enumerator added without a name here leaves a null pointer that resolve_Classes would append
// to.
constexpr std::array<const char16_t*, kClassCount> kClassNames{
    u"Msxml2.DOMDocument", u"Msxml2.FreeThreadedDOMDocument",
    u"Msxml2.XSLTemplate", u"Msxml2.SAXXMLReader",
    u"Msxml2.MXXMLWriter", u"Msxml2.MXHTMLWriter"};

// Accepts a server that runs inside this process as well as one in a process of its own on the
// same machine.
constexpr DWORD kContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;

// The registry reader and the DOM builder: null and the construction's failure (E_INVALIDARG when out of
// memory) when one cannot be made.
template <class T, class I, class... Args>
HRESULT make_Handler(I** out, Args&&... args) {
    return com::create_object<T, com::ReportFailure<E_POINTER, E_INVALIDARG>>(out,
                                                                              std::forward<Args>(args)...);
}

// Holds only the class ids and the writer settings, so every create or new call makes a fresh
// object whose reference belongs to the caller.
class CMSXMLFactory final : public com::ComObject<IMSXMLFactory> {
public:
    CMSXMLFactory() : encoding_(u"UTF-8") {
        // Either every class of version 4.0, or the version-independent ones.
        if (!resolve_Classes(u".4.0")) resolve_Classes(u"");
    }

    HRESULT create_Document(IXMLDOMDocument2** out, IUnknown* source) override {
        return load_Into(out, &CMSXMLFactory::new_Document, [&] { return com::Variant(source); });
    }
    HRESULT create_Document(IXMLDOMDocument2** out, const char16_t* path) override {
        return load_Into(out, &CMSXMLFactory::new_Document, [&] { return path_Variant(path); });
    }
    HRESULT new_Document(IXMLDOMDocument2** out) override { return create(kDocument, out); }
    HRESULT create_FreeThreadedDocument(IXMLDOMDocument2** out, const char16_t* path) override {
        return load_Into(out, &CMSXMLFactory::new_FreeThreadedDocument, [&] { return path_Variant(path); });
    }
    HRESULT new_FreeThreadedDocument(IXMLDOMDocument2** out) override {
        return create(kFreeThreadedDocument, out);
    }

    HRESULT create_Template(IXSLTemplate** out, const char16_t* path) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // The template stays in a local pointer until its style sheet is set, so a failure on the
        // way releases it and leaves the caller's pointer null.
        ComPtr<IXSLTemplate> compiled;
        HRESULT hr = new_Template(&compiled);
        if (FAILED(hr)) return streams::log_Failure(hr);
        ComPtr<IXMLDOMDocument2> sheet;
        // An XSL template accepts only a free-threaded document as its style sheet, so
        // create_Document would not do here.
        hr = create_FreeThreadedDocument(&sheet, path);
        if (FAILED(hr)) return streams::log_Failure(hr);
        hr = compiled->putref_stylesheet(sheet.Get());
        if (FAILED(hr)) return streams::log_Failure(hr);
        *out = compiled.Detach();
        return hr;
    }
    HRESULT new_Template(IXSLTemplate** out) override { return create(kTemplate, out); }
    HRESULT create_Processor(IXSLProcessor** out, const char16_t* path) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        ComPtr<IXSLTemplate> compiled;
        HRESULT hr = create_Template(&compiled, path);
        if (FAILED(hr)) return streams::log_Failure(hr);
        return compiled->createProcessor(out);
    }

    HRESULT new_SAXReader(ISAXXMLReader** out) override { return create(kSaxReader, out); }
    HRESULT create_RegistryReader(ISAXXMLReader** out, HKEY root, const char16_t* subkey) override {
        return make_Handler<CRegistrySaxReader>(out, root, subkey);
    }
    HRESULT new_XMLWriter(IMXWriter** out) override { return create(kXmlWriter, out); }
    HRESULT new_HTMLWriter(IMXWriter** out) override { return create(kHtmlWriter, out); }

    HRESULT create_ContentHandler(ISAXContentHandler** out, IXmlOutputSource* source,
                                  LONG_PTR value) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!source) return E_POINTER;
        ComPtr<IUnknown> output;
        HRESULT hr = source->get_Output(&output, value);
        if (FAILED(hr)) return streams::log_Failure(hr);
        return create_ContentHandler(out, output.Get());
    }
    HRESULT create_ContentHandler(ISAXContentHandler** out, IUnknown* output) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        return guard([&] {
            ComPtr<IMXWriter> writer;
            HRESULT hr = new_XMLWriter(&writer);
            if (FAILED(hr)) return streams::log_Failure(hr);
            // With a null output the writer keeps its default, which collects the text as a string
            // to be read from its output property.
            if (output) writer->put_output(com::Variant(output));
            hr = writer->put_indent(indent_);
            if (FAILED(hr)) return streams::log_Failure(hr);
            hr = writer->put_encoding(encoding_);
            if (FAILED(hr)) return streams::log_Failure(hr);
            // The MXXMLWriter object is also the SAX content handler: the caller gets another
            // interface of the same object, and that reference keeps it alive once the local
            // pointer is gone.
            return writer->QueryInterface(out);
        });
    }
    HRESULT create_ContentHandler(ISAXContentHandler** out, const char16_t* query,
                                  IXMLDOMNode* node) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!node) return E_POINTER;
        return guard([&] {
            ComPtr<IXMLDOMNode> found;
            // A query without a match gives S_FALSE and a null node, which a FAILED test would let
            // through; hence the comparison with S_OK.
            HRESULT hr = node->selectSingleNode(com::Bstr(query), &found);
            // A query that finds nothing makes no handler either.
            if (hr != S_OK || !found) return streams::log_Failure(hr);
            return create_DOMBuilder(out, found.Get());
        });
    }
    HRESULT create_DOMBuilder(ISAXContentHandler** out, IXMLDOMNode* parent) override {
        return make_Handler<CDomBuilderHandler>(out, parent);
    }
    HRESULT create_ContentHandler(ISAXContentHandler** out) override {
        return create_ContentHandler(out, static_cast<IUnknown*>(nullptr));
    }

private:
    // Resolves the six names with the suffix in order, stopping at the first that fails.
    bool resolve_Classes(std::u16string_view suffix) {
        // Ids are stored as they resolve, so a pass that fails at the fifth name has already
        // filled the first four. The constructor's second pass begins at index 0 again and
        // overwrites them.
        for (std::size_t i = 0; i < kClassCount; ++i) {
            std::u16string name = kClassNames[i] + std::u16string(suffix);
            if (FAILED(CLSIDFromProgID(name.c_str(), &classIds_[i]))) return false;
        }
        return true;
    }

    template <class I>
    HRESULT create(ClassIndex index, I** out) {
        if (!out) return E_POINTER;
        *out = nullptr;
        // The interface asked for follows from the type of the caller's pointer, so index and
        // pointer type must suit each other: kDocument and kFreeThreadedDocument both go with
        // IXMLDOMDocument2.
        return CoCreateInstance(classIds_[index], nullptr, kContext, __uuidof(I), com::void_pp(out));
    }

    static com::Variant path_Variant(const char16_t* path) {
        try {
            // A null path is taken as an empty one, because a string view must not be built from
            // null.
            return com::Variant(std::u16string_view(path ? path : u""));
        } catch (HRESULT) {
            // A failure to build the string does not leave this function; load receives an error
            // variant in place of a path.
            return com::Variant::make_Error(E_OUTOFMEMORY);
        }
    }

    // A bare document loaded synchronously from the source; S_FALSE (not parsed) still hands it out.
    template <class Source>
    HRESULT load_Into(IXMLDOMDocument2** out, HRESULT (CMSXMLFactory::*make)(IXMLDOMDocument2**),
                      Source&& source) {
        if (!out) return E_POINTER;
        *out = nullptr;
        return guard([&] {
            ComPtr<IXMLDOMDocument2> doc;
            // The member pointer chooses the kind of document, so both kinds share this one
            // loading path.
            HRESULT hr = (this->*make)(&doc);
            if (FAILED(hr)) return streams::log_Failure(hr);
            // MSXML documents load asynchronously by default. This has to come before load, which
            // could otherwise return while the document is still incomplete.
            hr = doc->put_async(VARIANT_FALSE);
            if (FAILED(hr)) return streams::log_Failure(hr);
            VARIANT_BOOL loaded = VARIANT_FALSE;
            // The variant is built only now, by calling source, so that an exception from building
            // it is raised inside guard.
            hr = doc->load(source(), &loaded);
            if (FAILED(hr)) return streams::log_Failure(hr);
            *out = doc.Detach();
            return hr;
        });
    }

    std::array<CLSID, kClassCount> classIds_{};
    // Encoding and indentation are applied to the writers behind create_ContentHandler;
    // new_XMLWriter and new_HTMLWriter hand theirs out without them.
    com::Bstr encoding_;
    VARIANT_BOOL indent_ = VARIANT_TRUE;
};

}  // namespace

}  // namespace streams

extern "C" TAV_EXPORT HRESULT CreateMSXMLFactory(IMSXMLFactory** out) {
    // Links the XML classes in and makes sure they are registered.
    xml::ensure_Classes();
    // The constructor looks the classes up by their registered names, so the factory must not be
    // made before ensure_Classes has run.
    return streams::make_Export<streams::CMSXMLFactory>(out);
}
