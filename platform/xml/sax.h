// SAX: the event interfaces of MSXML's simple API for XML, and its XML reader over libxml2.
//
// Texts come with their lengths in UTF-16 units and need not be terminated; they are valid only during the
// call. Names are reported with namespaces: an element or attribute has its namespace URI, local name and
// qualified name; namespace declarations arrive as prefix mappings, not as attributes.
#pragma once

#include "platform/com/variant.h"

struct ISAXLocator : IUnknown {
    TAV_INTERFACE(ISAXLocator, IUnknown, "9B7E472A-0DE4-4640-BFF3-84D38A051C31")
    virtual HRESULT getColumnNumber(int* column) = 0;
    virtual HRESULT getLineNumber(int* line) = 0;
    virtual HRESULT getPublicId(const char16_t** publicId) = 0;
    virtual HRESULT getSystemId(const char16_t** systemId) = 0;
};

// The attributes of one start tag, by index from 0. A name that is not there gives index -1 (or null texts)
// and E_INVALIDARG.
struct ISAXAttributes : IUnknown {
    TAV_INTERFACE(ISAXAttributes, IUnknown, "F078ABE1-45D2-4832-91EA-4466CE2F25C9")
    virtual HRESULT getLength(int* length) = 0;
    virtual HRESULT getURI(int index, const char16_t** uri, int* uriLength) = 0;
    virtual HRESULT getLocalName(int index, const char16_t** localName, int* localNameLength) = 0;
    virtual HRESULT getQName(int index, const char16_t** qName, int* qNameLength) = 0;
    virtual HRESULT getName(int index, const char16_t** uri, int* uriLength, const char16_t** localName,
                            int* localNameLength, const char16_t** qName, int* qNameLength) = 0;
    virtual HRESULT getIndexFromName(const char16_t* uri, int uriLength, const char16_t* localName,
                                     int localNameLength, int* index) = 0;
    virtual HRESULT getIndexFromQName(const char16_t* qName, int qNameLength, int* index) = 0;
    virtual HRESULT getType(int index, const char16_t** type, int* typeLength) = 0;
    virtual HRESULT getTypeFromName(const char16_t* uri, int uriLength, const char16_t* localName,
                                    int localNameLength, const char16_t** type, int* typeLength) = 0;
    virtual HRESULT getTypeFromQName(const char16_t* qName, int qNameLength, const char16_t** type,
                                     int* typeLength) = 0;
    virtual HRESULT getValue(int index, const char16_t** value, int* valueLength) = 0;
    virtual HRESULT getValueFromName(const char16_t* uri, int uriLength, const char16_t* localName,
                                     int localNameLength, const char16_t** value, int* valueLength) = 0;
    virtual HRESULT getValueFromQName(const char16_t* qName, int qNameLength, const char16_t** value,
                                      int* valueLength) = 0;
};

// A failure returned by any operation stops the parse, and the parse returns it.
struct ISAXContentHandler : IUnknown {
    TAV_INTERFACE(ISAXContentHandler, IUnknown, "1545CDFA-9E4E-4497-A8A4-2BF7D0112C44")
    virtual HRESULT putDocumentLocator(ISAXLocator* locator) = 0;
    virtual HRESULT startDocument() = 0;
    virtual HRESULT endDocument() = 0;
    virtual HRESULT startPrefixMapping(const char16_t* prefix, int prefixLength, const char16_t* uri,
                                       int uriLength) = 0;
    virtual HRESULT endPrefixMapping(const char16_t* prefix, int prefixLength) = 0;
    virtual HRESULT startElement(const char16_t* uri, int uriLength, const char16_t* localName,
                                 int localNameLength, const char16_t* qName, int qNameLength,
                                 ISAXAttributes* attributes) = 0;
    virtual HRESULT endElement(const char16_t* uri, int uriLength, const char16_t* localName,
                               int localNameLength, const char16_t* qName, int qNameLength) = 0;
    virtual HRESULT characters(const char16_t* chars, int length) = 0;
    virtual HRESULT ignorableWhitespace(const char16_t* chars, int length) = 0;
    virtual HRESULT processingInstruction(const char16_t* target, int targetLength, const char16_t* data,
                                          int dataLength) = 0;
    virtual HRESULT skippedEntity(const char16_t* name, int nameLength) = 0;
};

struct ISAXLexicalHandler : IUnknown {
    TAV_INTERFACE(ISAXLexicalHandler, IUnknown, "7F85D5F5-47A8-4497-BDA5-84BA04819EA6")
    virtual HRESULT startDTD(const char16_t* name, int nameLength, const char16_t* publicId,
                             int publicIdLength, const char16_t* systemId, int systemIdLength) = 0;
    virtual HRESULT endDTD() = 0;
    virtual HRESULT startEntity(const char16_t* name, int nameLength) = 0;
    virtual HRESULT endEntity(const char16_t* name, int nameLength) = 0;
    virtual HRESULT startCDATA() = 0;
    virtual HRESULT endCDATA() = 0;
    virtual HRESULT comment(const char16_t* chars, int length) = 0;
};

struct ISAXDeclHandler : IUnknown {
    TAV_INTERFACE(ISAXDeclHandler, IUnknown, "862629AC-771A-47B2-8337-4E6843C1BE90")
    virtual HRESULT elementDecl(const char16_t* name, int nameLength, const char16_t* model,
                                int modelLength) = 0;
    virtual HRESULT attributeDecl(const char16_t* elementName, int elementNameLength,
                                  const char16_t* attributeName, int attributeNameLength,
                                  const char16_t* type, int typeLength, const char16_t* valueDefault,
                                  int valueDefaultLength, const char16_t* value, int valueLength) = 0;
    virtual HRESULT internalEntityDecl(const char16_t* name, int nameLength, const char16_t* value,
                                       int valueLength) = 0;
    virtual HRESULT externalEntityDecl(const char16_t* name, int nameLength, const char16_t* publicId,
                                       int publicIdLength, const char16_t* systemId, int systemIdLength) = 0;
};

struct ISAXDTDHandler : IUnknown {
    TAV_INTERFACE(ISAXDTDHandler, IUnknown, "E15C1BAF-AFB3-4D60-8C36-19A8C45DEFED")
    virtual HRESULT notationDecl(const char16_t* name, int nameLength, const char16_t* publicId,
                                 int publicIdLength, const char16_t* systemId, int systemIdLength) = 0;
    virtual HRESULT unparsedEntityDecl(const char16_t* name, int nameLength, const char16_t* publicId,
                                       int publicIdLength, const char16_t* systemId, int systemIdLength,
                                       const char16_t* notationName, int notationNameLength) = 0;
};

struct ISAXEntityResolver : IUnknown {
    TAV_INTERFACE(ISAXEntityResolver, IUnknown, "99BCA7BD-E8C4-4D5F-A0CF-6D907901FF07")
    virtual HRESULT resolveEntity(const char16_t* publicId, const char16_t* systemId, VARIANT* input) = 0;
};

// The reader tells a well-formedness error to fatalError (with a failure code) before the parse fails.
struct ISAXErrorHandler : IUnknown {
    TAV_INTERFACE(ISAXErrorHandler, IUnknown, "A60511C4-CCF5-479E-98A3-DC8DC545B7D0")
    virtual HRESULT error(ISAXLocator* locator, const char16_t* message, HRESULT code) = 0;
    virtual HRESULT fatalError(ISAXLocator* locator, const char16_t* message, HRESULT code) = 0;
    virtual HRESULT ignorableWarning(ISAXLocator* locator, const char16_t* message, HRESULT code) = 0;
};

// Features and properties are fixed here (namespaces reported, namespace declarations not reported as
// attributes): their four operations answer E_NOTIMPL. The secure base URL is not used either.
struct ISAXXMLReader : IUnknown {
    TAV_INTERFACE(ISAXXMLReader, IUnknown, "A4F96ED0-F829-476E-81C0-CDC7BD2A0802")
    virtual HRESULT getFeature(const char16_t* name, VARIANT_BOOL* value) = 0;
    virtual HRESULT putFeature(const char16_t* name, VARIANT_BOOL value) = 0;
    virtual HRESULT getProperty(const char16_t* name, VARIANT* value) = 0;
    virtual HRESULT putProperty(const char16_t* name, VARIANT value) = 0;
    virtual HRESULT getEntityResolver(ISAXEntityResolver** resolver) = 0;
    virtual HRESULT putEntityResolver(ISAXEntityResolver* resolver) = 0;
    virtual HRESULT getContentHandler(ISAXContentHandler** handler) = 0;
    virtual HRESULT putContentHandler(ISAXContentHandler* handler) = 0;
    virtual HRESULT getDTDHandler(ISAXDTDHandler** handler) = 0;
    virtual HRESULT putDTDHandler(ISAXDTDHandler* handler) = 0;
    virtual HRESULT getErrorHandler(ISAXErrorHandler** handler) = 0;
    virtual HRESULT putErrorHandler(ISAXErrorHandler* handler) = 0;
    virtual HRESULT getBaseURL(const char16_t** baseUrl) = 0;
    virtual HRESULT putBaseURL(const char16_t* baseUrl) = 0;
    virtual HRESULT getSecureBaseURL(const char16_t** secureBaseUrl) = 0;
    virtual HRESULT putSecureBaseURL(const char16_t* secureBaseUrl) = 0;
    // input: XML text (VT_BSTR) or an IStream / ISequentialStream of its bytes (VT_UNKNOWN).
    virtual HRESULT parse(VARIANT input) = 0;
    // A path or file URL.
    virtual HRESULT parseURL(const char16_t* url) = 0;
};
