// XSLT: a compiled style sheet (template) and the processors it makes, with MSXML's names, over libxslt.
//
// A template compiles its style sheet once and can then make processors on any thread; one processor runs
// one transformation at a time. The result is written as libxslt writes it (xsl:output decides the method,
// the encoding, the declaration and the indentation), so its bytes equal those of xsltproc for the same
// style sheet and document. Style sheets may import, include and read (document()) local files; they never
// reach the network and never write files.
#pragma once

#include "platform/xml/dom.h"

struct IXSLProcessor;

struct IXSLTemplate : IUnknown {
    TAV_INTERFACE(IXSLTemplate, IUnknown, "2933BF93-7B36-11D2-B20E-00C04F983E60")
    // Compiles the document (or the document of the node); E_FAIL when it is no valid style sheet, and the
    // template then has none.
    virtual HRESULT putref_stylesheet(IXMLDOMNode* stylesheet) = 0;
    virtual HRESULT get_stylesheet(IXMLDOMNode** stylesheet) = 0;
    // E_UNEXPECTED while no style sheet is compiled.
    virtual HRESULT createProcessor(IXSLProcessor** processor) = 0;
};

struct IXSLProcessor : IUnknown {
    TAV_INTERFACE(IXSLProcessor, IUnknown, "2933BF92-7B36-11D2-B20E-00C04F983E60")
    // input: a DOM node (its document is transformed) or an IStream / ISequentialStream holding the
    // document's bytes, read to its end by transform (VT_UNKNOWN).
    virtual HRESULT put_input(VARIANT input) = 0;
    virtual HRESULT get_input(VARIANT* input) = 0;
    virtual HRESULT get_ownerTemplate(IXSLTemplate** owner) = 0;
    // output: an IStream / ISequentialStream (VT_UNKNOWN) that receives the result's bytes, or empty: the
    // result is then kept as text and get_output gives it (VT_BSTR).
    virtual HRESULT put_output(VARIANT output) = 0;
    virtual HRESULT get_output(VARIANT* output) = 0;
    // S_OK and VARIANT_TRUE when the result was written. E_UNEXPECTED without input; E_FAIL when the input
    // cannot be parsed or the transformation fails; a failing output stream's code.
    virtual HRESULT transform(VARIANT_BOOL* done) = 0;
    // Forgets the result text; input and output stay.
    virtual HRESULT reset() = 0;
    virtual HRESULT get_stylesheet(IXMLDOMNode** stylesheet) = 0;
};
