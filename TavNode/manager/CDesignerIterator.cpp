/*
 * Walks its own list of elements once, from the first to the last.
 */
#include "TavNode/manager/CDesignerIterator.h"

namespace node {

CDesignerIterator::CDesignerIterator(std::vector<com::ComPtr<IUnknown>> items) : items_(std::move(items)) {}

bool CDesignerIterator::has_More() {
    return next_ < items_.size();
}

IUnknown* CDesignerIterator::next(int* tag) {
    if (tag) *tag = 0;
    // The index isn't checked here: call has_More first.
    IUnknown* item = items_[next_++].Get();
    if (item) item->AddRef();
    return item;
}

}  // namespace node
