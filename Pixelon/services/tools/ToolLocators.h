// Locators of the outside tools found through their installation keys: GSview, Apache FOP, the DocBook XML
// catalog and the DocBook XSL style sheets. Each answers IRemoteVersion (which version is installed, and
// where) and IStringable (the tool's display name).
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/export.h"
#include "streams/processes.h"
#include "streams/stringable.h"

// The catalog file of the located DocBook XML.
struct IDocbookCatalog : IUnknown {
    TAV_INTERFACE(IDocbookCatalog, IUnknown, "42F44ACD-93E8-4450-B77B-A60895DFEAEB")
    // The path stays owned by the locator.
    virtual HRESULT get_Catalog(const char16_t** path) = 0;
};

// The style sheets of the located DocBook XSL, one per output mode ("fo", "html", ...).
struct IDocbookStyleSheets : IUnknown {
    TAV_INTERFACE(IDocbookStyleSheets, IUnknown, "9C79CBF0-F3E9-4A14-95AD-895609E6908E")
    // "<located folder>/<mode>/docbook.xsl"; the path stays owned by the locator.
    virtual HRESULT get_StyleSheet(const char16_t** path, const char16_t* mode) = 0;
};

extern "C" {
TAV_EXPORT HRESULT CreateGhostView(REFIID iid, void** out);
TAV_EXPORT HRESULT CreateApacheFOP(REFIID iid, void** out);
TAV_EXPORT HRESULT CreateDocbookXml(REFIID iid, void** out);
TAV_EXPORT HRESULT CreateDocbookXslt(REFIID iid, void** out);
}
