// The cursor of a manager category: its elements from the first, each with tag 0. It holds the elements,
// not the manager.
#pragma once

#include <vector>

#include "model/IBoxDesign.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace node {

class CDesignerIterator final : public com::ComObject<IIterator> {
public:
    explicit CDesignerIterator(std::vector<com::ComPtr<IUnknown>> items);

    bool has_More() override;
    IUnknown* next(int* tag) override;

private:
    std::vector<com::ComPtr<IUnknown>> items_;
    std::size_t next_ = 0;
};

}  // namespace node
