// XML in the stream library: the factory of the platform's XML objects, the XSLT stream, and the content
// handler that writes one SAX document after another into the target named for each.
#pragma once

#include "platform/registry/registry.h"
#include "platform/xml/dom.h"
#include "platform/xml/mxwriter.h"
#include "platform/xml/sax.h"
#include "platform/xml/xslt.h"
#include "streams/streams.h"

// The object that the factory's create_ContentHandler(out, source, value) asks for its output. The factory
// calls only this operation, so any interface whose first operation after QueryInterface, AddRef and Release
// has this shape serves.
struct IXmlOutputSource : IUnknown {
    TAV_INTERFACE(IXmlOutputSource, IUnknown, "C5DB73E5-1148-4580-B1A7-3C977EFBB9DF")
    // Hands out the output (a stream the XML writer accepts) with one reference.
    virtual HRESULT get_Output(IUnknown** output, LONG_PTR value) = 0;
};

// Makes the platform's XML objects: the classes of version 4.0 when all six are there, else the
// version-independent ones. Operations that load or build log their failures and return them.
struct IMSXMLFactory : IUnknown {
    TAV_INTERFACE(IMSXMLFactory, IUnknown, "3076B22D-F906-4748-8AA5-A2E995912340")
    // A document loaded from an object its load accepts (a stream, another document), or from a path or URL.
    // S_FALSE with an empty document when it could not be parsed; a failure leaves out null.
    virtual HRESULT create_Document(IXMLDOMDocument2** out, IUnknown* source) = 0;
    virtual HRESULT create_Document(IXMLDOMDocument2** out, const char16_t* path) = 0;
    virtual HRESULT new_Document(IXMLDOMDocument2** out) = 0;
    virtual HRESULT create_FreeThreadedDocument(IXMLDOMDocument2** out, const char16_t* path) = 0;
    virtual HRESULT new_FreeThreadedDocument(IXMLDOMDocument2** out) = 0;
    // A template compiled from the style sheet at path, and a processor of such a template.
    virtual HRESULT create_Template(IXSLTemplate** out, const char16_t* path) = 0;
    virtual HRESULT new_Template(IXSLTemplate** out) = 0;
    virtual HRESULT create_Processor(IXSLProcessor** out, const char16_t* path) = 0;
    virtual HRESULT new_SAXReader(ISAXXMLReader** out) = 0;
    // A SAX reader that reports the registry key tree below root\subkey: parse(name) reports the key of
    // that name below it as an element, its string and number values as attributes, its default value as
    // text and its subkeys as child elements.
    virtual HRESULT create_RegistryReader(ISAXXMLReader** out, HKEY root, const char16_t* subkey) = 0;
    virtual HRESULT new_XMLWriter(IMXWriter** out) = 0;
    virtual HRESULT new_HTMLWriter(IMXWriter** out) = 0;
    // Content handlers that write indented UTF-8 XML: into the output the source hands out for value, into
    // output, or (without one) into the writer's own text.
    virtual HRESULT create_ContentHandler(ISAXContentHandler** out, IXmlOutputSource* source,
                                          LONG_PTR value) = 0;
    virtual HRESULT create_ContentHandler(ISAXContentHandler** out, IUnknown* output) = 0;
    // A DOM builder under the node that query selects from node; the query's S_FALSE when none matches.
    virtual HRESULT create_ContentHandler(ISAXContentHandler** out, const char16_t* query,
                                          IXMLDOMNode* node) = 0;
    // A content handler that builds DOM elements (in parent's namespace) under parent from SAX events.
    virtual HRESULT create_DOMBuilder(ISAXContentHandler** out, IXMLDOMNode* parent) = 0;
    virtual HRESULT create_ContentHandler(ISAXContentHandler** out) = 0;
};

// The style sheet of the XSLT stream's next run.
struct IXsltStyleSheet : IUnknown {
    TAV_INTERFACE(IXsltStyleSheet, IUnknown, "3B1C2A48-1730-4F5D-8C37-714900EA9D75")
    // A path or URL; E_POINTER for null.
    virtual HRESULT set_StyleSheet(const char16_t* path) = 0;
};

// The control face of the resettable content handler.
struct IResettableContentHandler : IUnknown {
    TAV_INTERFACE(IResettableContentHandler, IUnknown, "B1A3CBE5-EA4C-455C-BD67-88A446CAA58F")
    // The stream the next document goes to (null allowed).
    virtual HRESULT set_Output(IStream* target) = 0;
    // The writer's encoding and indentation, kept for every following document.
    virtual HRESULT set_Encoding(const char16_t* name) = 0;
    virtual HRESULT set_Indent(BOOL on) = 0;
};

extern "C" {

// A stream that transforms the XML document written into it with the style sheet set by IXsltStyleSheet,
// on a worker thread, into its target: reset_Stream starts a run, close_Stream ends it (and reports a
// failed transformation). The result's bytes are those xsltproc writes for the same style sheet.
TAV_EXPORT HRESULT CreateMSXSLTStream(IResettableStream** out, IStream* target, ULONG bufferSize);
TAV_EXPORT HRESULT CreateMSXMLFactory(IMSXMLFactory** out);
// A content handler for many documents in a row, written through the XML writer into output, which is reset
// onto the target named by set_Output before each document and closed after it.
TAV_EXPORT HRESULT CreateResettableContentHandler(ISAXContentHandler** out, IResettableStream* output);

}  // extern "C"
