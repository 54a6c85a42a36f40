// The import and export plug-in: its ten file filters in the order they are listed.
#include "platform/win/export.h"
#include "plugins/TavImportExport/DocumentFilters.h"
#include "plugins/TavImportExport/DotExport.h"
#include "plugins/TavImportExport/SpreadsheetExport.h"
#include "plugins/TavImportExport/SupportedFilters.h"
#include "plugins/framework/FilterFactory.h"

namespace {

using namespace importexport;

// Each entry is a function that makes one filter class, so a new filter needs its header above and
// an entry here. The null entry closes the table and has to stay last.
const plugin::FilterCreator kCreators[] = {&plugin::create_Filter<CTarvolinImport>,
                                           &plugin::create_Filter<CSupportedImportFilter>,
                                           &plugin::create_Filter<CSupportedExportFilter>,
                                           &plugin::create_Filter<CGedcomImport>,
                                           &plugin::create_Filter<CZipImport>,
                                           &plugin::create_Filter<CZipExport>,
                                           &plugin::create_Filter<CExcelExport>,
                                           &plugin::create_Filter<CCsvExport>,
                                           &plugin::create_Filter<CDotExportFilter>,
                                           &plugin::create_Filter<CGedcomExportFilter>,
                                           nullptr};

}  // namespace

// extern "C" keeps the exported name free of C++ mangling, so that a host can look it up as plain
// CreateFilterFactoryW. The table has static storage and stays valid after this call returns.
extern "C" TAV_EXPORT HRESULT CreateFilterFactoryW(IFilterFactory** out) {
    return plugin::create_FilterFactory(out, kCreators);
}
