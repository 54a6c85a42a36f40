// A stream that turns the DocBook XML document written into it into formatting objects (XSL-FO) with the
// DocBook XSL style sheets of mode "fo" and the DocBook XML catalog, run through the xsltproc stream, and
// passes them on to an FO stream (a formatter), or straight into the target when none is given.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/export.h"
#include "streams/streams.h"

struct IDocbookStream : IUnknown {
    TAV_INTERFACE(IDocbookStream, IUnknown, "3C221104-6733-4789-9487-40C77DE8846F")
    // The type of the final output ("application/pdf" at first); kept only.
    virtual HRESULT set_OutputType(const char16_t* type) = 0;
    virtual HRESULT get_OutputType(const char16_t** type) = 0;
    virtual HRESULT reset_Stream(IStream* target) = 0;
    virtual HRESULT close_Stream() = 0;
    // The stream that receives xsltproc's messages.
    virtual HRESULT set_StdErr(IStream* side) = 0;
};

extern "C" {
// foStream may be null; bufferSize goes to the xsltproc stream.
TAV_EXPORT HRESULT CreateDocbook(REFIID iid, void** out, IResettableStream* foStream, ULONG bufferSize);
}
