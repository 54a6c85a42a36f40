// One stack of the undo manager: recorded changes, newest at the front, each held with a reference.
#pragma once

#include <deque>

#include "model/IUndoAction.h"
#include "platform/com/ComPtr.h"

class CUndoStack {
public:
    void push_Front(IUndoAction* unit);
    // Removes the newest unit and hands over its reference.
    com::ComPtr<IUndoAction> pop_Front();
    IUndoAction* front() const;
    IUndoAction* at(size_t index) const;
    size_t size() const;
    bool empty() const;
    void clear();

private:
    std::deque<com::ComPtr<IUndoAction>> units_;
};
