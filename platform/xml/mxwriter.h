// The XML writer: a SAX content handler that writes the events it receives as XML text, with MSXML's
// writer properties. The HTML writer writes the same events as HTML (no declaration, no end tag for empty
// elements such as br, an explicit end tag for the other empty elements).
//
// Output is an IStream or ISequentialStream (VT_UNKNOWN), which receives bytes in the writer's encoding
// (characters the encoding lacks become character references), or empty: the writer then collects the text,
// which get_output gives as VT_BSTR. Setting the output starts a new document. The bytes reach a stream at
// endDocument, at flush, and whenever the writer's buffer fills.
//
// Defaults: encoding "UTF-16", byte-order mark on (written only for UTF-16), no indentation, standalone
// "no", declaration on, version "1.0", escaping on. With indentation each element starts on a new line,
// indented by one tab a level, except inside an element that holds text. Lines end with LF.
#pragma once

#include "platform/xml/sax.h"

struct IMXWriter : IUnknown {
    TAV_INTERFACE(IMXWriter, IUnknown, "4D7FF4BA-1565-4EA8-94E1-6E724A46F98D")
    virtual HRESULT put_output(VARIANT destination) = 0;
    virtual HRESULT get_output(VARIANT* destination) = 0;
    // E_INVALIDARG for an encoding the writer does not know.
    virtual HRESULT put_encoding(BSTR encoding) = 0;
    virtual HRESULT get_encoding(BSTR* encoding) = 0;
    virtual HRESULT put_byteOrderMark(VARIANT_BOOL writeByteOrderMark) = 0;
    virtual HRESULT get_byteOrderMark(VARIANT_BOOL* writeByteOrderMark) = 0;
    virtual HRESULT put_indent(VARIANT_BOOL indentMode) = 0;
    virtual HRESULT get_indent(VARIANT_BOOL* indentMode) = 0;
    virtual HRESULT put_standalone(VARIANT_BOOL value) = 0;
    virtual HRESULT get_standalone(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_omitXMLDeclaration(VARIANT_BOOL value) = 0;
    virtual HRESULT get_omitXMLDeclaration(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_version(BSTR version) = 0;
    virtual HRESULT get_version(BSTR* version) = 0;
    virtual HRESULT put_disableOutputEscaping(VARIANT_BOOL value) = 0;
    virtual HRESULT get_disableOutputEscaping(VARIANT_BOOL* value) = 0;
    // Writes what is buffered to the output stream.
    virtual HRESULT flush() = 0;
};
