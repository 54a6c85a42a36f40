// The import or export filters of a document as a filter list.
#pragma once

#include "TavCommon/settings/IPersistFilter.h"
#include "platform/com/ComObject.h"

namespace common {

class CFileFilterOnPersistFilter final : public com::ComObject<IFileFilters> {
public:
    CFileFilterOnPersistFilter(IPersistFilter* document, bool import);

    HRESULT get_Filters(IFilterInfoList** out) override;

private:
    ComPtr<IPersistFilter> document_;
    bool import_;
};

}  // namespace common
