// The two directions of a document filter: a document file turned into RTF written into a stream, and RTF
// read from a stream written as a document file.
#pragma once

#include "platform/com/stream.h"
#include "platform/com/unknown.h"

struct IDocumentImport : IUnknown {
    TAV_INTERFACE(IDocumentImport, IUnknown, "B7491FB1-D8E8-4609-AED5-A6C1E911AC99")
    virtual HRESULT import_Document(IStream* target, const char16_t* path) = 0;
};

struct IDocumentExport : IUnknown {
    TAV_INTERFACE(IDocumentExport, IUnknown, "589990C6-DCE3-4C1C-9CD9-46F69D6CB993")
    virtual HRESULT export_Document(const char16_t* path, IStream* source) = 0;
};
