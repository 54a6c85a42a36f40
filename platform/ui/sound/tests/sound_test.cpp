// Sounds played through ALSA's file plugin: the bytes the device took are the WAV's samples.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/resources/resources.h"
#include "platform/testing/SoundCapture.h"
#include "platform/ui/sound/PlaySound.h"

namespace {

using tavtest::make_Wave;

// The samples of the test program's WAVE resource 1 (64 samples, 16 bits, mono).
std::string resource_Samples() {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), u"WAVE");
    const auto* bytes = static_cast<const std::byte*>(LockResource(LoadResource(nullptr, found)));
    // The span points into the resource's own bytes, so the return below copies them into a
    // string. A resource that does not parse gives an empty one.
    auto wave = ui::parse_Wave({bytes, SizeofResource(nullptr, found)});
    if (!wave) return {};
    return {reinterpret_cast<const char*>(wave->samples.data()), wave->samples.size()};
}

TEST(Sound, PlaysFilesResourcesAndMemoryIntoTheDevice) {
    tavtest::SoundCapture capture;
    // Two stereo frames of 16 bits; eight different bytes show up a swap of channels or bytes as
    // well as a loss.
    const std::string stereo("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    const std::string file = capture.folder().file("two.wav", make_Wave(2, 22050, 16, stereo));
    const std::u16string wide = capture.folder().wide("two.wav");

    // Without SND_ASYNC the call returns only after the device has been drained, so the capture
    // can be read at once.
    EXPECT_TRUE(PlaySoundW(wide.c_str(), nullptr, SND_FILENAME | SND_NODEFAULT | SND_NOWAIT));
    EXPECT_EQ(capture.played(), stereo);

    // 64 samples of 2 bytes. Without this check a resource that fails to parse would give an empty
    // string, and the comparison below could pass with nothing played.
    ASSERT_EQ(resource_Samples().size(), 128u);
    EXPECT_TRUE(PlaySoundW(MAKEINTRESOURCEW(1), nullptr, SND_RESOURCE | SND_NODEFAULT | SND_ASYNC));
    // The samples are written on the player's thread; joining it here keeps the comparison from
    // reading a capture that is still growing.
    ui::finish_Sound();
    EXPECT_EQ(capture.played(), resource_Samples());

    const std::string image = make_Wave(1, 8000, 8, "\x80\x90\xA0");
    // No length is passed: the player copies as many bytes as the image's RIFF header states.
    EXPECT_TRUE(PlaySoundW(reinterpret_cast<LPCWSTR>(image.data()), nullptr, SND_MEMORY));
    EXPECT_EQ(capture.played(), "\x80\x90\xA0");
}

TEST(Sound, WhatCannotBePlayedFailsWithoutADefaultSound) {
    tavtest::SoundCapture capture;
    const std::u16string missing = capture.folder().wide("missing.wav");
    const std::u16string text = capture.folder().write("text.wav", "no sound");
    const std::u16string adpcm = capture.folder().write("adpcm.wav", [] {
        std::string wave = make_Wave(1, 8000, 16, "\x01\x02");
        wave[20] = 2;  // format tag 2: compressed
        return wave;
    }());
    // Each name fails at another step: the first gives no bytes at all, the second is shorter than
    // the 12-byte RIFF header, and the third has a sound header but a format tag the parser
    // refuses.
    for (const std::u16string& name : {missing, text, adpcm})
        EXPECT_FALSE(PlaySoundW(name.c_str(), nullptr, SND_FILENAME | SND_NODEFAULT));
    EXPECT_FALSE(PlaySoundW(MAKEINTRESOURCEW(2), nullptr, SND_RESOURCE | SND_NODEFAULT));
    // An alias is refused before anything is loaded or looked up.
    EXPECT_FALSE(PlaySoundW(u"SystemStart", nullptr, SND_ALIAS));
    // Nothing reached the device, not even a default sound.
    EXPECT_EQ(capture.played(), "");
    // A null sound stops whatever plays and succeeds.
    EXPECT_TRUE(PlaySoundW(nullptr, nullptr, 0));

    // The file is good, so only the device can fail. Even with SND_ASYNC the answer is FALSE,
    // because the device is opened on the caller's thread before the playing thread starts.
    tavtest::SoundCapture noCard(false);
    const std::u16string good = noCard.folder().write("good.wav", make_Wave(1, 8000, 8, "\x80"));
    EXPECT_FALSE(PlaySoundW(good.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
}

// `samples` counts bytes, not frames, and is compared only where `parsed` is true.
struct WaveCase {
    const char* name;
    std::string image;
    bool parsed;
    std::size_t samples;
};

TEST(Sound, WaveImagesAreCheckedBeforeUse) {
    // Frames are 4 bytes here, so 10 bytes of samples hold two whole frames and 2 bytes over. The
    // patches below rely on the fixed offsets of this header: channels at 22, data size at 40.
    const std::string good = make_Wave(2, 44100, 16, std::string(10, '\x11'));
    std::string claimsMore = good;
    claimsMore[40] = char(0xF0);  // data size 240 of 10 bytes
    std::string oddChunk = make_Wave(1, 8000, 8, "\x80\x81");
    // The chunk goes in right after the RIFF header: 8 bytes of tag and size, 3 of body, 1 of
    // padding. The literal is split because "abc" would otherwise be read as more hex digits of
    // the last escape.
    oddChunk.insert(12, std::string("LIST\x03\x00\x00\x00"
                                    "abc\x00",
                                    12));
    std::string zeroChannels = good;
    zeroChannels[22] = 0;
    const WaveCase cases[] = {
        {"whole frames only", good, true, 8},
        {"a data size past the end is cut", claimsMore, true, 8},
        {"odd chunks are padded", oddChunk, true, 2},
        {"no channels", zeroChannels, false, 0},
        {"64-bit samples", make_Wave(1, 8000, 64, std::string(9, '\x01')), true, 8},
        {"samples wider than 64 bits", make_Wave(1, 8000, 32768, std::string(4096, '\x01')), false, 0},
        {"cut inside the header", good.substr(0, 30), false, 0},
        {"no RIFF", "RIFX" + good.substr(4), false, 0},
        {"data before fmt", "RIFF\x0c\x00\x00\x00WAVEdata\x00\x00\x00\x00", false, 0},
    };
    for (const WaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto wave = ui::parse_Wave({reinterpret_cast<const std::byte*>(c.image.data()), c.image.size()});
        // A wrong verdict ends the whole test here, so the later cases do not run; a wrong size
        // only marks it failed and goes on.
        ASSERT_EQ(wave.has_value(), c.parsed);
        if (wave) {
            EXPECT_EQ(wave->samples.size(), c.samples);
        }
    }
}

}  // namespace
