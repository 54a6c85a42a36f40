// The memory of one chart's graph and layout runs: small blocks cut from large pieces, a free list per block
// size, everything kept from layout to layout and given back when the chart goes. A layout makes and drops
// thousands of small pieces (nodes, children lists, outlines); the heap of a large opened tree makes each of
// them dear, and the standard pool searches its chunks on every call, where this takes a constant few steps.
#pragma once

#include <array>
#include <cstddef>
#include <memory_resource>
#include <vector>

namespace TavGraph {

class CChartMemory final : public std::pmr::memory_resource {
public:
    explicit CChartMemory(std::pmr::memory_resource* upstream = std::pmr::new_delete_resource())
        : upstream_(upstream) {}
    ~CChartMemory() override;
    CChartMemory(const CChartMemory&) = delete;
    CChartMemory& operator=(const CChartMemory&) = delete;

private:
    static constexpr std::size_t kGrain = alignof(std::max_align_t);
    // Larger blocks come from upstream directly.
    static constexpr std::size_t kLargest = 1024;
    static constexpr std::size_t kFirstPiece = 64 * 1024;
    static constexpr std::size_t kLargestPiece = 1024 * 1024;

    struct FreeBlock {
        FreeBlock* next;
    };
    struct Piece {
        void* start;
        std::size_t size;
    };

    static bool is_Small(std::size_t bytes, std::size_t alignment) {
        return bytes <= kLargest && alignment <= kGrain;
    }
    static std::size_t size_Class(std::size_t bytes) { return bytes ? (bytes - 1) / kGrain : 0; }

    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    std::pmr::memory_resource* upstream_;
    std::array<FreeBlock*, kLargest / kGrain> free_{};
    std::vector<Piece> pieces_;
    char* next_ = nullptr;
    char* end_ = nullptr;
};

}  // namespace TavGraph
