/*
 * Serves small blocks from a free list or the current piece and passes larger ones upstream; those
 * are not tracked here, so their owners must return them.
 */
#include "TavCore/charts/graph/CChartMemory.h"

#include <algorithm>

namespace TavGraph {

CChartMemory::~CChartMemory() {
    for (const Piece& piece : pieces_)
        upstream_->deallocate(piece.start, piece.size, kGrain);
}

void* CChartMemory::do_allocate(std::size_t bytes, std::size_t alignment) {
    if (!is_Small(bytes, alignment)) return upstream_->allocate(bytes, alignment);
    // With a grain of 16, 40 bytes fall in class 2 and take 48; a request of 0 takes one grain.
    const std::size_t sizeClass = size_Class(bytes);
    if (FreeBlock* block = free_[sizeClass]) {
        free_[sizeClass] = block->next;
        return block;
    }
    const std::size_t size = (sizeClass + 1) * kGrain;
    if (static_cast<std::size_t>(end_ - next_) < size) {
        // The rest of the present piece stays unused; each piece is twice the last, up to a limit.
        const std::size_t pieceSize =
            pieces_.empty() ? kFirstPiece : std::min(2 * pieces_.back().size, kLargestPiece);
        // Room for the entry comes first, so that push_back cannot throw and lose the new piece.
        pieces_.reserve(pieces_.size() + 1);
        void* piece = upstream_->allocate(pieceSize, kGrain);
        pieces_.push_back({piece, pieceSize});
        next_ = static_cast<char*>(piece);
        end_ = next_ + pieceSize;
    }
    void* block = next_;
    next_ += size;
    return block;
}

void CChartMemory::do_deallocate(void* block, std::size_t bytes, std::size_t alignment) {
    if (!is_Small(bytes, alignment)) {
        upstream_->deallocate(block, bytes, alignment);
        return;
    }
    const std::size_t sizeClass = size_Class(bytes);
    // The link is written into the freed block itself, and the next request of this class gets
    // that block.
    free_[sizeClass] = new (block) FreeBlock{free_[sizeClass]};
}

}  // namespace TavGraph
