// Fuzz target: any bytes as a WAV image. What the parser accepts must be a form a sound device could take,
// with whole frames of samples that lie inside the image.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/ui/sound/WaveFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const std::byte> image(reinterpret_cast<const std::byte*>(data), size);
    const std::optional<ui::WaveSound> wave = ui::parse_Wave(image);
    if (!wave) return 0;
    const bool form = (wave->formatTag == 1 || wave->formatTag == 3) && wave->channels >= 1 &&
                      wave->channels <= 8 && wave->rate >= 1 && wave->rate <= 768000 &&
                      wave->bitsPerSample >= 8 && wave->bitsPerSample <= 64 && wave->bitsPerSample % 8 == 0;
    if (!form) __builtin_trap();
    // The samples: inside the image, after its 12-byte RIFF header and a chunk header, whole frames only.
    const std::byte* begin = wave->samples.data();
    const std::size_t bytes = wave->samples.size();
    if (bytes > 0 && (begin < image.data() + 20 || bytes > size || begin > image.data() + (size - bytes)))
        __builtin_trap();
    const std::size_t frame = std::size_t(wave->channels) * wave->bitsPerSample / 8;
    if (bytes % frame != 0) __builtin_trap();
    // A memory image is copied by its stated RIFF size: an image the parser takes must have one.
    if (ui::riff_Size(data) == 0) __builtin_trap();
    return 0;
}
