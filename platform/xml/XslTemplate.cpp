/*
 * Compiles an XSLT style sheet once and applies it to any number of documents through libxslt. The
 * template turns a DOM node into text, parses and compiles that copy, and createProcessor hands
 * the compiled sheet to each new processor, so a successful putref_stylesheet has to come first. A
 * processor stores its input and output until transform, which parses the input, runs the sheet
 * and writes to the output stream or, without one, to a text that get_output returns.
 */
#include "platform/xml/XslTemplate.h"

#include <libxslt/imports.h>
#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>

#include "platform/xml/DomDocument.h"
#include "platform/xml/Guard.h"

namespace xml {

namespace {

// The result as xsltproc writes it (xsltSaveResultToFile): nothing for an empty result, else the output
// method's serialisation in the style sheet's encoding.
HRESULT write_Result(xmlDocPtr result, xsltStylesheetPtr style, ISequentialStream* stream,
                     std::u16string* text) {
    // Leaves both the stream and *text as they are, so the caller clears the text beforehand.
    if (!result->children) return S_OK;
    if (!stream) {
        // Kept as text: UTF-8 bytes read back as UTF-16.
        xmlOutputBufferPtr buffer = xmlAllocOutputBuffer(nullptr);
        if (!buffer) return E_OUTOFMEMORY;
        xsltSaveResultTo(buffer, result, style);
        xmlOutputBufferFlush(buffer);
        *text = from_Xml(xmlOutputBufferGetContent(buffer), xmlOutputBufferGetSize(buffer));
        // Closing frees the buffer's bytes, so it has to follow the conversion to UTF-16.
        xmlOutputBufferClose(buffer);
        return S_OK;
    }
    const xmlChar* encoding = nullptr;
    // Searches the style sheet and then its imports, so an encoding in the main sheet wins over an
    // imported one.
    XSLT_GET_IMPORT_PTR(encoding, style, encoding)
    xmlCharEncodingHandlerPtr encoder = nullptr;
    if (encoding) {
        encoder = xmlFindCharEncodingHandler(reinterpret_cast<const char*>(encoding));
        // libxml2 holds text as UTF-8 internally, so a UTF-8 result needs no converter and goes
        // out with a null encoder.
        if (encoder && xmlStrEqual(reinterpret_cast<const xmlChar*>(encoder->name), BAD_CAST "UTF-8"))
            encoder = nullptr;
    }
    CStreamOutput output(stream);
    xmlOutputBufferPtr buffer = output.open(encoder);
    if (!buffer) return E_OUTOFMEMORY;
    xsltSaveResultTo(buffer, result, style);
    return output.close();
}

// A failure is logged even without captured text; after a success only captured text, such as that
// of xsl:message, is logged, as information.
void log_Messages(const CMessageCapture& capture, bool failed, const char* what) {
    const std::string& text = capture.get_Text();
    if (failed)
        TAV_LOG_ERROR(get_Logger(), what << (text.empty() ? std::string() : ": " + text));
    else if (!text.empty())
        TAV_LOG_INFO(get_Logger(), text);
}

// Needs a VT_UNKNOWN input. A null result means the parse failed and failure says why, so an
// object that is neither node nor stream is reported by throwing instead.
DocPtr parse_Input(const VARIANT& input, ParseFailure* failure) {
    ComPtr<IXmlNodeSource> holder;
    if (IXmlNodeSource* node = as_NodeSource(V_UNKNOWN(&input), &holder)) {
        // The transformation works on a reparsed copy, so whatever libxslt does to its source
        // tree, such as stripping white space, never reaches the caller's document.
        SerializedNode copy = serialize_Node(node);
        return parse_Memory(copy.bytes, copy.url.empty() ? nullptr : copy.url.c_str(), kXsltParseOptions,
                            failure);
    }
    ComPtr<ISequentialStream> stream = as_Stream(V_UNKNOWN(&input));
    if (!stream) throw E_INVALIDARG;
    return parse_Stream(stream.Get(), nullptr, kXsltParseOptions, failure);
}

// Accepts the same two kinds of object as parse_Input; keep them in step, or put_input would
// accept what transform then rejects.
bool is_Input(const VARIANT& value) {
    if (V_VT(&value) != VT_UNKNOWN || !V_UNKNOWN(&value)) return false;
    ComPtr<IXmlNodeSource> holder;
    return as_NodeSource(V_UNKNOWN(&value), &holder) || as_Stream(V_UNKNOWN(&value));
}

}  // namespace

HRESULT CXSLTemplate::putref_stylesheet(IXMLDOMNode* stylesheet) {
    return guard([&]() -> HRESULT {
        {
            // The old sheet goes first, so after any failure below the template has none and
            // createProcessor gives E_UNEXPECTED. The lock ends here so that compiling does not
            // block other callers.
            std::lock_guard lock(mutex_);
            node_ = nullptr;
            compiled_.reset();
        }
        if (!stylesheet) return S_OK;
        ComPtr<IXmlNodeSource> holder;
        IXmlNodeSource* source = as_NodeSource(stylesheet, &holder);
        if (!source) return E_INVALIDARG;
        // Compiled from its text, parsed as xsltproc parses style sheets.
        SerializedNode text = serialize_Node(source);
        CMessageCapture capture;
        ParseFailure failure;
        DocPtr doc = parse_Memory(text.bytes, text.url.empty() ? nullptr : text.url.c_str(),
                                  kXsltParseOptions, &failure);
        if (!doc) {
            TAV_LOG_ERROR(get_Logger(), "The style sheet cannot be parsed: " << to_Xml(failure.reason));
            return E_FAIL;
        }
        init_Xslt();
        // When this gives null, the document still belongs to doc, which frees it on return.
        xsltStylesheetPtr style = xsltParseStylesheetDoc(doc.get());
        if (!style) {
            log_Messages(capture, true, "The style sheet cannot be compiled");
            return E_FAIL;
        }
        doc.release();  // the style sheet owns its document now
        // Owned before the error check, so that the early return below frees the sheet together
        // with its document.
        StylesheetPtr compiled(style, xsltFreeStylesheet);
        if (style->errors) {
            log_Messages(capture, true, "The style sheet cannot be compiled");
            return E_FAIL;
        }
        // Both fields change under one lock, so createProcessor cannot pair the node of one sheet
        // with the compiled form of another.
        std::lock_guard lock(mutex_);
        node_ = stylesheet;
        compiled_ = std::move(compiled);
        return S_OK;
    });
}

// Gives the caller's own node, not the compiled copy; editing that node later has no effect until
// it is set again.
HRESULT CXSLTemplate::get_stylesheet(IXMLDOMNode** stylesheet) {
    std::lock_guard lock(mutex_);
    return node_.CopyTo(stylesheet);
}

HRESULT CXSLTemplate::createProcessor(IXSLProcessor** processor) {
    if (!processor) return E_POINTER;
    *processor = nullptr;
    return guard([&]() -> HRESULT {
        std::lock_guard lock(mutex_);
        if (!compiled_) return E_UNEXPECTED;
        *processor = com::make_object<CXSLProcessor>(this, node_.Get(), compiled_).Detach();
        return S_OK;
    });
}

CXSLProcessor::CXSLProcessor(IXSLTemplate* owner, IXMLDOMNode* node, StylesheetPtr stylesheet)
    : owner_(owner), node_(node), stylesheet_(std::move(stylesheet)) {}

// Only stores the object. A DOM node is serialised in transform, so changes made to it before then
// are still seen.
HRESULT CXSLProcessor::put_input(VARIANT input) {
    if (!is_Input(input)) return E_INVALIDARG;
    return guard([&] {
        input_ = com::Variant(input);
        return S_OK;
    });
}

HRESULT CXSLProcessor::get_input(VARIANT* input) {
    return input_.CopyTo(input);
}

HRESULT CXSLProcessor::get_ownerTemplate(IXSLTemplate** owner) {
    return owner_.CopyTo(owner);
}

HRESULT CXSLProcessor::put_output(VARIANT output) {
    bool toText = V_VT(&output) == VT_EMPTY || V_VT(&output) == VT_NULL;
    if (!toText && (V_VT(&output) != VT_UNKNOWN || !as_Stream(V_UNKNOWN(&output)))) return E_INVALIDARG;
    return guard([&] {
        output_ = com::Variant(output);
        // Turns VT_NULL into VT_EMPTY, leaving output_ either a stream object or empty.
        if (toText) output_.Clear();
        return S_OK;
    });
}

HRESULT CXSLProcessor::get_output(VARIANT* output) {
    if (!output) return E_POINTER;
    // Overwrites the VARIANT without freeing it, so the caller must not pass one that still owns a
    // value.
    VariantInit(output);
    return guard([&] {
        if (V_VT(&output_) == VT_UNKNOWN) return output_.CopyTo(output);
        return com::Variant(resultText_).Detach(output);
    });
}

HRESULT CXSLProcessor::transform(VARIANT_BOOL* done) {
    if (done) *done = VARIANT_FALSE;
    return guard([&]() -> HRESULT {
        // Still empty when no put_input has succeeded.
        if (V_VT(&input_) != VT_UNKNOWN) return E_UNEXPECTED;
        CMessageCapture capture;
        ParseFailure failure;
        DocPtr doc = parse_Input(input_, &failure);
        if (!doc) {
            TAV_LOG_ERROR(get_Logger(),
                          "The document to transform cannot be parsed: " << to_Xml(failure.reason));
            // A failing input stream keeps its own code.
            return failure.code == S_OK ? E_FAIL : failure.code;
        }
        xsltStylesheetPtr style = stylesheet_.get();
        // Declared after doc and so destroyed before it, since the context points into that
        // document.
        std::unique_ptr<xsltTransformContext, decltype(&xsltFreeTransformContext)> context(
            xsltNewTransformContext(style, doc.get()), xsltFreeTransformContext);
        if (!context) return E_OUTOFMEMORY;
        // Covers documents the style sheet loads itself through document(), so it must precede the
        // run.
        xsltSetCtxtParseOptions(context.get(), kXsltParseOptions);
        xsltSetTransformErrorFunc(context.get(), nullptr, CMessageCapture::handler);
        DocPtr result(xsltApplyStylesheetUser(style, doc.get(), nullptr, nullptr, nullptr, context.get()));
        // libxslt can return a tree even after an error or an xsl:message with terminate="yes", so
        // the state is checked as well as the pointer.
        bool failed = !result || context->state == XSLT_STATE_ERROR || context->state == XSLT_STATE_STOPPED;
        log_Messages(capture, failed, "The transformation failed");
        if (failed) return E_FAIL;
        ComPtr<ISequentialStream> stream =
            V_VT(&output_) == VT_UNKNOWN ? as_Stream(V_UNKNOWN(&output_)) : ComPtr<ISequentialStream>();
        // Without this, an empty result or a switch to a stream would leave the previous run's
        // text behind.
        resultText_.clear();
        HRESULT hr = write_Result(result.get(), style, stream.Get(), &resultText_);
        if (SUCCEEDED(hr) && done) *done = VARIANT_TRUE;
        return hr;
    });
}

// Drops only the collected text; input, output and style sheet stay, so transform can run again at
// once.
HRESULT CXSLProcessor::reset() {
    resultText_.clear();
    return S_OK;
}

HRESULT CXSLProcessor::get_stylesheet(IXMLDOMNode** stylesheet) {
    return node_.CopyTo(stylesheet);
}

}  // namespace xml
