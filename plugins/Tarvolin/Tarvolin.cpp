// The plug-in of the older product's data files: its one filter.
#include "platform/win/export.h"
#include "plugins/Tarvolin/TarvolinFilter.h"
#include "plugins/framework/FilterFactory.h"

namespace {

const plugin::FilterCreator kCreators[] = {&plugin::create_Filter<tarvolin::CTarvolinFilter>, nullptr};

}  // namespace

extern "C" TAV_EXPORT HRESULT CreateFilterFactoryW(IFilterFactory** out) {
    return plugin::create_FilterFactory(out, kCreators);
}
