/*
 * Walks the chunks of a RIFF WAVE image front to back, keeps the form from the fmt chunk and
 * answers at the first data chunk after it. The samples are a span over the caller's bytes, not a
 * copy, so the image must outlive the result. Numbers are put together byte by byte as
 * little-endian, so neither alignment nor the host's byte order matters. The stated RIFF size is
 * read separately, for callers that hold only a pointer.
 */
#include "platform/ui/sound/WaveFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ui {

namespace {

std::uint32_t read_U32(const std::byte* at) {
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
           std::uint32_t(at[3]) << 24;
}
unsigned read_U16(const std::byte* at) {
    return unsigned(at[0]) | unsigned(at[1]) << 8;
}
bool is_Tag(const std::byte* at, const char* tag) {
    return std::memcmp(at, tag, 4) == 0;
}

}  // namespace

std::size_t riff_Size(const void* image) {
    const auto* bytes = static_cast<const std::byte*>(image);
    if (!bytes || !is_Tag(bytes, "RIFF") || !is_Tag(bytes + 8, "WAVE")) return 0;
    // The header's size leaves out the tag and the size field themselves: a stated 36 means an
    // image of 44 bytes.
    return std::size_t(read_U32(bytes + 4)) + 8;
}

std::optional<WaveSound> parse_Wave(std::span<const std::byte> image) {
    if (image.size() < 12 || !is_Tag(image.data(), "RIFF") || !is_Tag(image.data() + 8, "WAVE"))
        return std::nullopt;
    std::optional<WaveSound> wave;
    std::size_t blockAlign = 0;
    // Eight bytes must remain for the chunk's tag and size, which also keeps `room` from wrapping
    // below zero.
    for (std::size_t at = 12; at + 8 <= image.size();) {
        const std::byte* chunk = image.data() + at;
        const std::size_t size = read_U32(chunk + 4);
        const std::size_t body = at + 8, room = image.size() - body;
        if (is_Tag(chunk, "fmt ") && size >= 16 && size <= room) {
            WaveSound format;
            format.formatTag = read_U16(chunk + 8);
            format.channels = read_U16(chunk + 10);
            format.rate = read_U32(chunk + 12);
            blockAlign = read_U16(chunk + 20);
            format.bitsPerSample = read_U16(chunk + 22);
            // The extensible form names its real format in the first two bytes of its sub-format.
            if (format.formatTag == 0xFFFE && size >= 40) format.formatTag = read_U16(chunk + 32);
            // The match with blockAlign also keeps it above zero, as the cut to whole frames below
            // divides by it: 2 channels of 16 bits need exactly 4.
            const bool known = (format.formatTag == 1 || format.formatTag == 3) && format.channels >= 1 &&
                               format.channels <= 8 && format.rate >= 1 && format.rate <= 768000 &&
                               format.bitsPerSample % 8 == 0 && format.bitsPerSample >= 8 &&
                               format.bitsPerSample <= 64 &&
                               blockAlign == format.channels * format.bitsPerSample / 8;
            if (!known) return std::nullopt;
            wave = format;
        } else if (is_Tag(chunk, "data")) {
            if (!wave) return std::nullopt;
            const std::size_t bytes = std::min(size, room);
            // With 10 bytes left and frames of 4, the last 2 are dropped and 8 remain.
            wave->samples = image.subspan(body, bytes - bytes % blockAlign);
            return wave;
        }
        // Chunks are padded to an even size.
        if (size > room) break;
        // A chunk of 3 bytes moves on by 4. If the pad byte is missing at the end, `at` lands one
        // past the image and the loop ends.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace ui
