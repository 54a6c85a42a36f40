// The two export wizards of the options object: the GEDCOM export settings (persons, exported data, file
// encoding) and the HTML export (target, indexes, persons, data, graphics, author, output form).
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

namespace opt {

// The GEDCOM export wizard on the export selection and the family tree it is taken from. E_INVALIDARG for a
// null selection or a tree without IFamilyTree, the selection's answer when it has no person set (both before
// any window), S_OK when finished, else E_FAIL.
HRESULT run_ExportWizard(HWND parent, IUnknown* selection, IUnknown* tree, IUnknown* owner);

// The HTML export wizard on the export's configuration (IHtmlExportConfig and IExportSelection) and its
// person source (IPersonManager, whose family tree the application context finds). E_FAIL without one of them
// (no window), S_OK when finished (the pages wrote the configuration), else E_FAIL with the configuration as
// it was.
HRESULT run_HtmlExportWizard(HWND parent, IUnknown* config, IUnknown* persons, IUnknown* owner);

}  // namespace opt
