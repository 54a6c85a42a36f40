// A read-only list of file-filter items: count, items from 1 and an enumerator over the same items. It also
// answers as the system's generic object list.
#pragma once

#include <vector>

#include "TavCommon/settings/IFileFilters.h"
#include "platform/com/ComObject.h"

namespace pixelon {

class CFilterInfoList final : public com::ComObject<IFilterInfoList> {
public:
    explicit CFilterInfoList(std::vector<ComPtr<IFilterInfo>> items) : items_(std::move(items)) {}
    HRESULT get_Count(int* count) override;
    // E_FAIL outside 1 to the count.
    HRESULT get_Item(int index, IFilterInfo** item) override;
    // An enumerator at the first item.
    HRESULT get_Enum(IEnumFilterInfo** out) override;

protected:
    void* query_Face(REFIID iid) override;

private:
    std::vector<ComPtr<IFilterInfo>> items_;
};

// A new list with one reference; E_OUTOFMEMORY and null when it cannot be made.
HRESULT create_FilterInfoList(IFilterInfoList** out, std::vector<ComPtr<IFilterInfo>> items);

}  // namespace pixelon
