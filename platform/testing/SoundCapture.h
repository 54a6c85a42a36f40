// Sounds played in a test land in a file instead of a sound card: ALSA's default device becomes its file
// plugin over the null device for the capture's life. played() gives the PCM bytes of the last sound, as
// the device took them. Also makes small WAV images.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TempFolder.h"

namespace tavtest {

// A WAV image of integer PCM samples (bytes as the device takes them).
inline std::string make_Wave(unsigned channels, unsigned rate, unsigned bits, std::string_view samples) {
    auto u32 = [](std::uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    auto u16 = [](unsigned v) { return std::string{char(v), char(v >> 8)}; };
    const unsigned block = channels * bits / 8;
    std::string fmt = u16(1) + u16(channels) + u32(rate) + u32(rate * block) + u16(block) + u16(bits);
    std::string body = "WAVE" + std::string("fmt ") + u32(std::uint32_t(fmt.size())) + fmt + "data" +
                       u32(std::uint32_t(samples.size())) + std::string(samples);
    return "RIFF" + u32(std::uint32_t(body.size())) + body;
}

class SoundCapture {
public:
    // device: false makes the default device one that cannot be opened (no sound card).
    explicit SoundCapture(bool device = true)
        : config_("ALSA_CONFIG_PATH",
                  folder_.file("asound.conf",
                               device ? "pcm.default { type file slave { pcm { type null } } file \"" +
                                            folder_.path("played.raw") + "\" format \"raw\" }\n"
                                      : "pcm.default { type hw card 99 }\n")) {}

    std::string played() const {
        std::ifstream in(folder_.path("played.raw"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    const TempFolder& folder() const { return folder_; }

private:
    TempFolder folder_;
    ScopedEnv config_;
};

}  // namespace tavtest
