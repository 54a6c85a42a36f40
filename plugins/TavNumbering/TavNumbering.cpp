// The numbering plug-in: its six filters in the order they are listed.
#include "platform/win/export.h"
#include "plugins/TavNumbering/NumberingSystems.h"
#include "plugins/framework/FilterFactory.h"

namespace {

// The null entry closes the table, so a further system has to be placed before it.
const plugin::FilterCreator kCreators[] = {&plugin::create_Filter<numbering::CDottedNumbering>,
                                           &plugin::create_Filter<numbering::CAncestorNumbering>,
                                           &plugin::create_Filter<numbering::CGenerationNumbering>,
                                           &plugin::create_Filter<numbering::CRegisterNumbering>,
                                           &plugin::create_Filter<numbering::CRecordNumbering>,
                                           &plugin::create_Filter<numbering::CDigitNumbering>,
                                           nullptr};

}  // namespace

// The plug-in loader looks this function up by its plain name with GetProcAddress, so the name and
// the C linkage must stay. A failure or a null factory leaves the loader with no filters from this
// library.
extern "C" TAV_EXPORT HRESULT CreateFilterFactoryW(IFilterFactory** out) {
    return plugin::create_FilterFactory(out, kCreators);
}
