/*
 * Supplies a running plug-in with its host services as tables of function pointers. A plug-in
 * either asks the broker for a suite by name and version or uses the procedure tables directly;
 * host_Tables gathers the addresses of both kinds. Memory handed out stays with the plug-in until
 * it calls the matching free routine, and each family of routines has its own block layout, so a
 * block must go back to the family it came from. The port routines work straight on the picture's
 * rows.
 */
#include "Addinyard/suites/HostSuites.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "Addinyard/suites/ChannelPort.h"
#include "Addinyard/suites/GaussianBlur.h"
#include "platform/win/addressspace.h"

// Blocks behind the handles and buffers the plug-in gets: opaque to it.
struct PIHandleBlock {
    // The size as asked for; the allocation behind it is at least one byte.
    std::size_t size = 0;
    // Keeps surplus unlocks from counting below zero; resizing and disposal do not look at it.
    int locks = 0;
    char* data = nullptr;
};
struct PIBufferBlock {
    char* data = nullptr;
};

namespace addinyard {

namespace {

bool is_Named(const char* name, const char* wanted) {
    return name && std::strcmp(name, wanted) == 0;
}

// ---- The suite broker.

extern const PSBufferSuite1 kBufferSuite;
extern const PSChannelPortsSuite kChannelPortsSuite;

// Acquire and release both decide here which suites exist. Versions 2 and 3 of the channel ports
// share one table, and a null name matches nothing.
const void* find_Suite(const char* name, int32_t version) {
    if (is_Named(name, PI_BUFFER_SUITE) && version == 1) return &kBufferSuite;
    if (is_Named(name, PI_CHANNEL_PORTS_SUITE) && (version == 2 || version == 3)) return &kChannelPortsSuite;
    return nullptr;
}

SPErr acquire_Suite(const char* name, int32_t version, const void** suite) {
    const void* found = find_Suite(name, version);
    // The caller's pointer is left as it was when the suite is not known.
    if (!found) return PI_NOT_IMPLEMENTED;
    *suite = found;
    return PI_NO_ERROR;
}

// Nothing is counted, since the tables live as long as the library; release only confirms that the
// suite exists.
SPErr release_Suite(const char* name, int32_t version) {
    return find_Suite(name, version) ? PI_NO_ERROR : PI_NOT_IMPLEMENTED;
}

int32_t is_Equal(const char* a, const char* b) {
    return std::strcmp(a, b) == 0 ? 1 : 0;
}

SPErr allocate_Block(size_t size, void** block) {
    *block = std::malloc(size);
    return PI_NO_ERROR;
}

SPErr free_Block(void* block) {
    std::free(block);
    return PI_NO_ERROR;
}

SPErr reallocate_Block(void* block, size_t newSize, void** newBlock) {
    *newBlock = std::realloc(block, newSize);
    return PI_NO_ERROR;
}

// Fills the slots of routines the host does not offer, so that calling one gives an error code and
// not a jump through null.
SPErr not_Implemented() {
    return PI_NOT_IMPLEMENTED;
}

SPBasicSuite kBroker = {acquire_Suite, release_Suite,    is_Equal,       allocate_Block,
                        free_Block,    reallocate_Block, not_Implemented};

// ---- The buffer suite: blocks of the C heap with their size in front.

struct SizedBlock {
    std::size_t size;
    // The alignment keeps the plug-in's bytes fit for any ordinary type although the size stands
    // before them. The single element only marks the start; new_Buffer allocates the real length.
    alignas(std::max_align_t) char data[1];
};
constexpr std::size_t kSizeHead = offsetof(SizedBlock, data);

// Only valid for a pointer that new_Buffer returned, since it steps back over the head to find the
// size.
SizedBlock* block_Of(char* data) {
    return reinterpret_cast<SizedBlock*>(data - kSizeHead);
}

char* new_Buffer(uint32_t* requestedSize, uint32_t minimumSize) {
    // A requested size is tried as it is, with no retry at the minimum; the minimum counts only
    // when requestedSize is null. The bytes are not zeroed.
    const uint32_t size = requestedSize ? *requestedSize : minimumSize;
    auto* block = static_cast<SizedBlock*>(std::malloc(kSizeHead + size));
    if (!block) return nullptr;
    block->size = size;
    if (requestedSize) *requestedSize = size;
    return block->data;
}

// Takes the address of the caller's pointer to clear it, so a second dispose through the same
// variable does nothing.
void dispose_Buffer(char** buffer) {
    if (*buffer) std::free(block_Of(*buffer));
    *buffer = nullptr;
}

uint32_t buffer_Size(char* buffer) {
    return buffer ? uint32_t(block_Of(buffer)->size) : 0;
}

// Capped, not cut to 32 bits: 6 GiB free gives 4294967295, where a plain cast would give 2 GiB.
uint32_t buffer_Space() {
    return uint32_t(
        std::min<std::uint64_t>(win::get_FreeAddressSpace(), std::numeric_limits<uint32_t>::max()));
}

const PSBufferSuite1 kBufferSuite = {new_Buffer, dispose_Buffer, buffer_Size, buffer_Space};

// ---- The channel-ports suite.

// The rectangle clipped to the port's picture, so no read or write leaves it.
struct Span {
    int top, left, bottom, right;
};
// A rectangle wholly outside gives a top not above the bottom or a left not before the right, and
// the loops then do nothing. Rows -2 to 3 of a 10-row picture become 0 to 3, the end not included.
Span clip(const PIVRect& rect, const PortImage& image) {
    return {std::max(rect.top, 0), std::max(rect.left, 0), std::min(rect.bottom, image.height),
            std::min(rect.right, image.width)};
}

SPErr count_Levels(PIChannelPort, int32_t* count) {
    *count = 1;
    return PI_NOT_IMPLEMENTED;
}

// The level argument is ignored, so every level has the bounds of the whole picture.
SPErr get_Bounds(PIChannelPort port, int32_t, PIVRect* bounds) {
    *bounds = {0, 0, port->image->height, port->image->width};
    return PI_NO_ERROR;
}

SPErr can_Access(PIChannelPort, PIBoolean* flag) {
    *flag = 1;
    return PI_NO_ERROR;
}

// Reading and writing walk the same bytes: one byte of each pixel of the port, one byte of the memory.
template <bool Write>
void transfer(PIChannelPort port, const PIVRect& rect, const PIPixelMemoryDesc& memory) {
    const PortImage& image = *port->image;
    const Span span = clip(rect, image);
    const int step = image.bytes_PerPixel();
    for (int y = span.top; y < span.bottom; ++y) {
        // Counted from the unclipped top, so that clipped rows keep their place in the plug-in's
        // memory: with a top of -2, picture row 0 belongs to memory row 2.
        const int i = y - rect.top;
        std::uint8_t* pixel = image.rows[y] + port->offset + span.left * step;
        // rowBits and bitOffset are in bits, the column distance in bytes. With rowBits 64, row 2,
        // no offset and a left edge of -1, the first byte is 2 * 64 / 8 + 1 = 17.
        auto* byte = static_cast<std::uint8_t*>(memory.data) +
                     (std::int64_t(i) * memory.rowBits + memory.bitOffset) / 8 + (span.left - rect.left);
        for (int x = span.left; x < span.right; ++x, pixel += step, ++byte) {
            if constexpr (Write)
                *pixel = *byte;
            else
                *byte = *pixel;
        }
    }
}

// The rectangle is not changed to the part inside the picture, and memory for the part outside
// keeps its old bytes.
SPErr read_Pixels(PIChannelPort port, int32_t, PIVRect* rect, const PIPixelMemoryDesc* destination) {
    transfer<false>(port, *rect, *destination);
    return PI_NO_ERROR;
}

SPErr write_Pixels(PIChannelPort port, PIVRect* rect, const PIPixelMemoryDesc* source) {
    transfer<true>(port, *rect, *source);
    return PI_NO_ERROR;
}

// Takes the nearest source pixel for each destination pixel, without averaging. The separate
// rectangle argument is ignored; both rectangles come from the scaling record.
SPErr read_ScaledPixels(PIChannelPort port, PIVRect*, const PIScaling* scaling,
                        const PIPixelMemoryDesc* destination) {
    const PIVRect& s = scaling->sourceRect;
    const PIVRect& d = scaling->destinationRect;
    const int rows = d.bottom - d.top, columns = d.right - d.left;
    const PortImage& image = *port->image;
    // Guards the divisions below against zero, and the clamps against an upper limit of -1.
    if (rows <= 0 || columns <= 0 || image.width <= 0 || image.height <= 0) return PI_NO_ERROR;
    // Steps and positions are fixed point with 16 fraction bits. Eight source columns onto four
    // give a step of 131072, or 2.0; starting half a pixel in, the positions 0.5, 2.5, 4.5 and 6.5
    // read columns 0, 2, 4 and 6.
    const std::int64_t rowStep = std::int64_t(s.bottom - s.top) * 65536 / rows;
    const std::int64_t columnStep = std::int64_t(s.right - s.left) * 65536 / columns;
    const int step = image.bytes_PerPixel();
    std::int64_t rowAt = std::int64_t(s.top) * 65536 + 32768;
    for (int r = 0; r < rows; ++r, rowAt += rowStep) {
        // Positions outside the picture take its nearest edge.
        const auto y = std::clamp<std::int64_t>(rowAt / 65536, 0, image.height - 1);
        std::int64_t columnAt = std::int64_t(s.left) * 65536 + 32768;
        for (int c = 0; c < columns; ++c, columnAt += columnStep) {
            const auto x = std::clamp<std::int64_t>(columnAt / 65536, 0, image.width - 1);
            auto* byte = static_cast<std::uint8_t*>(destination->data) +
                         (std::int64_t(r) * destination->rowBits + std::int64_t(c) * destination->colBits +
                          destination->bitOffset) /
                             8;
            *byte = image.rows[y][x * step + port->offset];
        }
    }
    return PI_NO_ERROR;
}

// The plug-in owns the new port until dispose_Port. The unique_ptr keeps hold of it until release,
// so an exception while the picture is made leaks nothing. The pixels start at zero.
SPErr new_Port(PIChannelPort* port, const PIVRect* rect, int32_t bitsPerPixel) {
    auto made = std::make_unique<ChannelPort>();
    made->owned =
        std::make_unique<OwnedImage>(rect->right - rect->left, rect->bottom - rect->top, bitsPerPixel);
    made->image = made->owned.get();
    *port = made.release();
    return PI_NO_ERROR;
}

SPErr dispose_Port(PIChannelPort* port) {
    // The document's ports belong to the run, not to the plug-in.
    if (*port && (*port)->owned) delete *port;
    *port = nullptr;
    return PI_NO_ERROR;
}

SPErr supports_Operation(const char* operation, PIBoolean* supported) {
    if (is_Named(operation, PI_GAUSSIAN_BLUR)) *supported = 1;
    return PI_NO_ERROR;
}

SPErr apply_Operation(const char* operation, PIChannelPort input, PIChannelPort output, PIChannelPort,
                      void* parameters) {
    // An unknown operation copies the input unchanged. A blur without parameters runs with
    // strength 0 and so comes to a plain copy too.
    if (is_Named(operation, PI_GAUSSIAN_BLUR))
        apply_GaussianBlur(*input, *output, parameters ? *static_cast<const int32_t*>(parameters) : 0);
    else
        copy_Port(*input, *output);
    return PI_NO_ERROR;
}

// The initialisers go by position, so their order must follow the fields of the suite.
const PSChannelPortsSuite kChannelPortsSuite = {
    count_Levels,    not_Implemented, not_Implemented, get_Bounds,         not_Implemented, not_Implemented,
    not_Implemented, can_Access,      can_Access,      read_Pixels,        write_Pixels,    read_ScaledPixels,
    not_Implemented, new_Port,        dispose_Port,    supports_Operation, apply_Operation, not_Implemented,
    not_Implemented, not_Implemented, not_Implemented, not_Implemented};

// ---- The buffer procedures: zeroed blocks of the C heap.

int16_t allocate_Buffer(int32_t size, PIBufferID* buffer) {
    // The nothrow form gives null on failure, so no exception passes through the plug-in's call.
    // At least one byte is allocated, so a size of 0 still gets a real address.
    auto* block = new (std::nothrow) PIBufferBlock;
    if (block) block->data = static_cast<char*>(std::calloc(std::max<int32_t>(size, 1), 1));
    if (block && !block->data) {
        delete block;
        block = nullptr;
    }
    *buffer = block;
    return PI_NO_ERROR;
}

// The block never moves, so locking only hands out its address and unlocking has nothing to do.
void* lock_Buffer(PIBufferID buffer, PIBoolean) {
    return buffer ? buffer->data : nullptr;
}

void unlock_Buffer(PIBufferID) {}

void free_Buffer(PIBufferID buffer) {
    if (!buffer) return;
    std::free(buffer->data);
    delete buffer;
}

int32_t space() {
    return free_Space();
}

BufferProcs kBufferProcs = {2, 5, allocate_Buffer, lock_Buffer, unlock_Buffer, free_Buffer, space};

// ---- The handle procedures: movable, zeroed blocks.

PIHandle new_Handle(int32_t size) {
    auto* handle = new (std::nothrow) PIHandleBlock;
    if (!handle) return nullptr;
    handle->size = std::size_t(std::max<int32_t>(size, 0));
    handle->data = static_cast<char*>(std::calloc(std::max<std::size_t>(handle->size, 1), 1));
    if (!handle->data) {
        delete handle;
        return nullptr;
    }
    return handle;
}

void dispose_Handle(PIHandle handle) {
    if (!handle) return;
    std::free(handle->data);
    delete handle;
}

int32_t handle_Size(PIHandle handle) {
    return handle ? int32_t(handle->size) : 0;
}

// On failure the handle keeps its old block and size, since realloc leaves the old block alone. At
// least one byte is asked for, because a realloc to zero may free the block.
int16_t set_HandleSize(PIHandle handle, int32_t size) {
    const std::size_t newSize = std::size_t(std::max<int32_t>(size, 0));
    char* data =
        handle ? static_cast<char*>(std::realloc(handle->data, std::max<std::size_t>(newSize, 1))) : nullptr;
    if (!data) return PI_MEMORY_FULL;
    // Growth is zeroed like a new handle: from 10 to 16 bytes, bytes 10 to 15 are cleared.
    if (newSize > handle->size) std::memset(data + handle->size, 0, newSize - handle->size);
    handle->data = data;
    handle->size = newSize;
    return PI_NO_ERROR;
}

// The address holds only until the handle is resized or disposed of, since a resize may move the
// block.
char* lock_Handle(PIHandle handle, PIBoolean) {
    if (!handle) return nullptr;
    ++handle->locks;
    return handle->data;
}

void unlock_Handle(PIHandle handle) {
    if (handle && handle->locks > 0) --handle->locks;
}

void recover_Space(int32_t) {}

HandleProcs kHandleProcs = {
    1, 7, new_Handle, dispose_Handle, handle_Size, set_HandleSize, lock_Handle, unlock_Handle, recover_Space};

// ---- Tables whose routines do nothing.

int16_t read_PortPixels(PIChannelPort, const PIScaling*, const PIVRect*, const PIPixelMemoryDesc*, PIVRect*) {
    return PI_NO_ERROR;
}
int16_t write_BasePixels(PIChannelPort, const PIVRect*, const PIPixelMemoryDesc*) {
    return PI_NO_ERROR;
}
int16_t read_PortForWritePort(PIChannelPort*, PIChannelPort) {
    return PI_NO_ERROR;
}
ChannelPortProcs kChannelPortProcs = {1, 3, read_PortPixels, write_BasePixels, read_PortForWritePort};

int16_t interpolate(void*, void*, PIRect*, PIFixed*, int16_t) {
    return PI_NO_ERROR;
}
ImageServicesProcs kImageServicesProcs = {1, 2, interpolate, interpolate};

int16_t get_Property(PIType, PIType, int32_t, intptr_t*, PIHandle*) {
    return PI_NO_ERROR;
}
int16_t set_Property(PIType, PIType, int32_t, intptr_t, PIHandle) {
    return PI_NO_ERROR;
}
PropertyProcs kPropertyProcs = {1, 2, get_Property, set_Property};

// The resource routines behave as an empty store: the count is 0, lookups give null and adding is
// refused.
int16_t count_Resources(PIType) {
    return 0;
}
PIHandle get_Resource(PIType, int16_t) {
    return nullptr;
}
void delete_Resource(PIType, int16_t) {}
int16_t add_Resource(PIType, PIHandle) {
    return PI_MEMORY_FULL;
}
ResourceProcs kResourceProcs = {3, 4, count_Resources, get_Resource, delete_Resource, add_Resource};

PIDescriptorParameters kDescriptorParameters = {0, 1, 0, nullptr, nullptr, nullptr};

}  // namespace

// The initialisers must keep the field order of HostTables. The reference stays valid for the rest
// of the process.
const HostTables& host_Tables() {
    static const HostTables tables = {
        &kBroker,        &kBufferSuite,         &kChannelPortsSuite,  &kBufferProcs,
        &kHandleProcs,   &kChannelPortProcs,    &kImageServicesProcs, &kPropertyProcs,
        &kResourceProcs, &kDescriptorParameters};
    return tables;
}

// The cap keeps the signed result from turning negative: 3 GiB free gives 2147483647.
std::int32_t free_Space() {
    return std::int32_t(
        std::min<std::uint64_t>(win::get_FreeAddressSpace(), std::numeric_limits<int32_t>::max()));
}

}  // namespace addinyard
