// The header of a WAV image: its sample form and where its samples lie. Plain byte parsing with no sound
// device behind it, so it builds anywhere (the fuzz target compiles it alone).
#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace ui {

// The samples of a PCM WAV image and their form.
struct WaveSound {
    unsigned formatTag = 0;  // 1 integer PCM, 3 IEEE float
    unsigned channels = 0;
    unsigned rate = 0;
    unsigned bitsPerSample = 0;
    std::span<const std::byte> samples;  // whole frames only
};

// The WAV image's format and samples; nullopt for anything but an uncompressed PCM or float WAV of 1 to 8
// channels and 8 to 64 bits a sample. A data chunk that claims more than the image holds is cut to what is
// there.
std::optional<WaveSound> parse_Wave(std::span<const std::byte> image);

// The size of the RIFF WAVE image that starts at the pointer, header included, as its header states it; 0
// when it is none. The pointer must reach at least 12 bytes.
std::size_t riff_Size(const void* image);

}  // namespace ui
