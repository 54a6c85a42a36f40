/*
 * Turns the ring by moving owned pictures between its two ends, without copying pixels.
 */
#include "viewers/image/CImageHistory.h"

namespace viewers {

bool CImageHistory::push(ImagePtr picture) {
    if (!picture) return false;
    if (items_.size() >= kLimit) items_.pop_back();
    items_.push_front(std::move(picture));
    return true;
}

CImageBuffer* CImageHistory::undo() {
    if (items_.size() < 2) return nullptr;
    // From A, B, C an undo makes B, C, A with B current; redo() brings A back to the front.
    items_.push_back(std::move(items_.front()));
    items_.pop_front();
    return current();
}

CImageBuffer* CImageHistory::redo() {
    if (items_.size() < 2) return nullptr;
    items_.push_front(std::move(items_.back()));
    items_.pop_back();
    return current();
}

}  // namespace viewers
