// The document filters: one over each installed text converter, and the RTF and plain-text filters that work
// without one. Each turns a document file into RTF written into a stream (IDocumentImport) and writes RTF
// from a stream into a document file (IDocumentExport).
#pragma once

#include "Pixelon/formats/documents/DocumentFaces.h"
#include "Pixelon/formats/graphicsimport/GraphicsImportFilter.h"
#include "platform/com/ComExtension.h"

namespace pixelon {

// Answers IDocumentImport and IDocumentExport beside the filter's faces.
class CTextConverterFilter
    : public com::ComExtension<CGraphicsImportFilter, IDocumentImport, IDocumentExport> {
public:
    // The entry belongs to the registry, which the owner keeps alive.
    CTextConverterFilter(COutsideFilter* entry, COutsideFilterRegistry* registry, IUnknown* owner);

    // S_OK when the file exists and the converter takes it, E_FAIL for a missing file, else S_FALSE.
    HRESULT accepts(const char16_t* path) override;
    HRESULT GetClassID(CLSID* id) override;

    HRESULT import_Document(IStream* target, const char16_t* path) override;
    HRESULT export_Document(const char16_t* path, IStream* source) override;

protected:
    // The end of an operation for the busy listeners; the result passes through.
    HRESULT end_Operation(HRESULT result);
    const COutsideFilter* get_Entry() const { return entry_; }

private:
    COutsideFilter* entry_;
};

// The filter over one installed text converter; owner and registry may be null.
HRESULT create_TextConverterFilter(COutsideFilter& entry, IImageFilter** out, IUnknown* owner = nullptr,
                                   COutsideFilterRegistry* registry = nullptr);
// "Rich Text Format" (rtf): RTF files copied as they are.
HRESULT create_RtfFilter(IImageFilter** out);
// "Normaler Text" (txt doc ini): text files, converted from the OEM code page on import and back on export.
HRESULT create_PlainTextFilter(IImageFilter** out);

}  // namespace pixelon
