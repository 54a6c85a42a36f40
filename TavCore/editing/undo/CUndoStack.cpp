#include "TavCore/editing/undo/CUndoStack.h"

void CUndoStack::push_Front(IUndoAction* unit) {
    units_.emplace_front(unit);
}

com::ComPtr<IUndoAction> CUndoStack::pop_Front() {
    com::ComPtr<IUndoAction> unit = std::move(units_.front());
    units_.pop_front();
    return unit;
}

IUndoAction* CUndoStack::front() const {
    return units_.empty() ? nullptr : units_.front().Get();
}

IUndoAction* CUndoStack::at(size_t index) const {
    return index < units_.size() ? units_[index].Get() : nullptr;
}

size_t CUndoStack::size() const {
    return units_.size();
}

bool CUndoStack::empty() const {
    return units_.empty();
}

void CUndoStack::clear() {
    // Units released here may call back into the manager: the stack is empty before they go.
    std::deque<com::ComPtr<IUndoAction>> units;
    units.swap(units_);
}
