#include "platform/ui/sound/PlaySound.h"

#include <alsa/asoundlib.h>

#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "platform/resources/resources.h"
#include "platform/text/text.h"
#include "platform/win/wholefile.h"

namespace ui {

namespace {

snd_pcm_format_t alsa_Format(const WaveSound& wave) {
    if (wave.formatTag == 3)
        return wave.bitsPerSample == 32 ? SND_PCM_FORMAT_FLOAT_LE : SND_PCM_FORMAT_UNKNOWN;
    switch (wave.bitsPerSample) {
        case 8:
            return SND_PCM_FORMAT_U8;
        case 16:
            return SND_PCM_FORMAT_S16_LE;
        case 24:
            return SND_PCM_FORMAT_S24_3LE;
        case 32:
            return SND_PCM_FORMAT_S32_LE;
        default:
            return SND_PCM_FORMAT_UNKNOWN;
    }
}

// ALSA reports its failures on stderr by default; here they are ordinary results.
void quiet_Errors(const char*, int, const char*, int, const char*, ...) {}

struct PcmClose {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using Pcm = std::unique_ptr<snd_pcm_t, PcmClose>;

// The default device opened and set up for the sound; null when there is none or it refuses the form.
Pcm open_Device(const WaveSound& wave, bool noWait) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(quiet_Errors); });
    const snd_pcm_format_t format = alsa_Format(wave);
    if (format == SND_PCM_FORMAT_UNKNOWN) return nullptr;
    snd_pcm_t* opened = nullptr;
    if (snd_pcm_open(&opened, "default", SND_PCM_STREAM_PLAYBACK, noWait ? SND_PCM_NONBLOCK : 0) < 0)
        return nullptr;
    Pcm pcm(opened);
    if (noWait && snd_pcm_nonblock(pcm.get(), 0) < 0) return nullptr;
    // Half a second of latency, resampled by ALSA when the device does not take the rate.
    if (snd_pcm_set_params(pcm.get(), format, SND_PCM_ACCESS_RW_INTERLEAVED, wave.channels, wave.rate, 1,
                           500000) < 0)
        return nullptr;
    return pcm;
}

// Writes the samples once; false when stopped or the device failed.
bool write_Samples(snd_pcm_t* pcm, const WaveSound& wave, std::stop_token stop) {
    const std::size_t frameBytes = std::size_t(wave.channels) * wave.bitsPerSample / 8;
    const std::byte* at = wave.samples.data();
    snd_pcm_uframes_t left = wave.samples.size() / frameBytes;
    while (left > 0) {
        if (stop.stop_requested()) return false;
        // Small pieces, so a stop takes effect soon.
        const snd_pcm_uframes_t piece = std::min<snd_pcm_uframes_t>(left, 4096);
        snd_pcm_sframes_t written = snd_pcm_writei(pcm, at, piece);
        if (written < 0) {
            if (snd_pcm_recover(pcm, int(written), 1) < 0) return false;
            continue;
        }
        at += std::size_t(written) * frameBytes;
        left -= snd_pcm_uframes_t(written);
    }
    return true;
}

void play_Through(snd_pcm_t* pcm, const WaveSound& wave, bool loop, std::stop_token stop) {
    do {
        if (!write_Samples(pcm, wave, stop)) {
            snd_pcm_drop(pcm);
            return;
        }
    } while (loop && !stop.stop_requested());
    snd_pcm_drain(pcm);
}

// The sound playing asynchronously, if any.
class Player {
public:
    static Player& instance() {
        // Never destroyed: a sound may still play while the process exits.
        static auto* player = new Player;
        return *player;
    }

    BOOL play(std::vector<std::byte> image, DWORD flags) {
        std::lock_guard guard(lock_);
        if (playing_.joinable() && !finished_->test() && (flags & SND_NOSTOP)) return FALSE;
        stop();
        std::optional<WaveSound> wave = parse_Wave(image);
        if (!wave) return FALSE;
        Pcm pcm = open_Device(*wave, flags & SND_NOWAIT);
        if (!pcm) return FALSE;
        if (!(flags & SND_ASYNC)) {
            play_Through(pcm.get(), *wave, false, {});
            return TRUE;
        }
        // The samples' span points into the image's buffer, which moves into the thread with it.
        auto finished = std::make_shared<std::atomic_flag>();
        finished_ = finished;
        playing_ = std::jthread([image = std::move(image), wave = *wave, pcm = std::move(pcm), finished,
                                 loop = (flags & SND_LOOP) != 0](std::stop_token stop) {
            play_Through(pcm.get(), wave, loop, stop);
            finished->test_and_set();
        });
        return TRUE;
    }

    void stop_Playing() {
        std::lock_guard guard(lock_);
        stop();
    }

    void finish() {
        std::lock_guard guard(lock_);
        if (!playing_.joinable()) return;
        // Only a looping sound needs the stop; any other ends by itself.
        if (!finished_->test()) playing_.join();
        playing_ = {};
    }

private:
    void stop() {
        if (playing_.joinable()) {
            playing_.request_stop();
            playing_.join();
        }
        playing_ = {};
    }

    std::mutex lock_;
    std::jthread playing_;
    std::shared_ptr<std::atomic_flag> finished_ = std::make_shared<std::atomic_flag>();
};

// The WAV image the call names; empty when it cannot be read.
std::vector<std::byte> sound_Image(LPCWSTR sound, HMODULE module, DWORD flags) {
    std::vector<std::byte> image;
    if ((flags & SND_RESOURCE) == SND_RESOURCE) {
        HRSRC found = FindResourceW(module, sound, u"WAVE");
        const auto* bytes =
            found ? static_cast<const std::byte*>(LockResource(LoadResource(module, found))) : nullptr;
        if (bytes) image.assign(bytes, bytes + SizeofResource(module, found));
    } else if (flags & SND_MEMORY) {
        const auto* bytes = reinterpret_cast<const std::byte*>(sound);
        image.assign(bytes, bytes + riff_Size(sound));
    } else if (flags & SND_FILENAME) {
        // A sound file is small; a larger one is no sound to play.
        constexpr std::uint64_t kLargestSound = 64 << 20;
        std::vector<BYTE> file;
        if (win::read_WholeFile(text::view(sound), file, kLargestSound)) {
            const auto* bytes = reinterpret_cast<const std::byte*>(file.data());
            image.assign(bytes, bytes + file.size());
        }
    }
    return image;
}

}  // namespace

void finish_Sound() {
    Player::instance().finish();
}

}  // namespace ui

BOOL PlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags) {
    if (!sound || (flags & SND_PURGE)) {
        ui::Player::instance().stop_Playing();
        return TRUE;
    }
    if ((flags & SND_ALIAS) && !(flags & (SND_FILENAME | SND_MEMORY))) return FALSE;
    std::vector<std::byte> image = ui::sound_Image(sound, module, flags);
    if (image.empty()) return FALSE;
    return ui::Player::instance().play(std::move(image), flags);
}
