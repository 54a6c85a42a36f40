/*
 * Makes the import and export filter lists of the chart configuration files, each over its own
 * constant table.
 */
#include "TavCore/charts/config/ConfigFileFilters.h"

#include "Pixelon/filters/StaticFileFilters.h"
#include "TavCore/charts/config/CGraphConfigEx.h"

namespace TavGraph {

namespace {

constexpr UINT kTextConfigFiles = 4481;

// The tables must outlive every list made over them.
const CFileFilter* import_Table() {
    // Static storage keeps the rows alive after the function returns, as a list made over them
    // needs. The row of zero and nulls marks the end of the table.
    static const CFileFilter table[] = {{kTextConfigFiles, u"*.gfg", &CLSID_GraphConfig},
                                        {0, nullptr, nullptr}};
    return table;
}

const CFileFilter* export_Table() {
    static const CFileFilter table[] = {{kTextConfigFiles, u"*.gfg", &CLSID_GraphConfig},
                                        {0, nullptr, nullptr}};
    return table;
}

}  // namespace

HRESULT create_ConfigFileFilters(IFileFilters** out) {
    return CreateStaticFileFilters(out, import_Table());
}

HRESULT create_ConfigExportFilters(IFileFilters** out) {
    return CreateStaticFileFilters(out, export_Table());
}

}  // namespace TavGraph
