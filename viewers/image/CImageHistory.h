// The view's pictures: item 0 is the current picture, then older ones. Undo and redo turn the ring of at most
// five pictures; a new picture goes in front of whatever is current and pushes out the oldest one.
#pragma once

#include <deque>

#include "viewers/image/CImageBuffer.h"

namespace viewers {

class CImageHistory {
public:
    static constexpr size_t kLimit = 5;

    // False for a null picture.
    bool push(ImagePtr picture);
    CImageBuffer* current() const { return items_.empty() ? nullptr : items_.front().get(); }
    bool has_Picture() const { return !items_.empty() && items_.front()->has_Picture(); }
    bool can_Undo() const { return items_.size() > 1; }
    bool can_Redo() const { return items_.size() > 1; }
    // The new current picture, or null with fewer than two pictures.
    CImageBuffer* undo();
    CImageBuffer* redo();
    void clear() { items_.clear(); }
    size_t count() const { return items_.size(); }
    CImageBuffer* item(size_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }

private:
    std::deque<ImagePtr> items_;
};

}  // namespace viewers
