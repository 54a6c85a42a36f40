// Sounds played through ALSA's default device with PlaySoundW's rules: a WAV file (SND_FILENAME), a "WAVE"
// resource of a module (SND_RESOURCE) or a WAV image in memory (SND_MEMORY). A new sound stops the one
// playing, unless SND_NOSTOP, which then answers FALSE; SND_NOWAIT gives up at once when the device is busy;
// SND_ASYNC returns once the sound has started, SND_LOOP (with SND_ASYNC) repeats it until the next call. A
// null sound stops the one playing. There is no default sound on this platform: whatever SND_NODEFAULT says,
// a sound that cannot be read, is no PCM WAV or finds no sound device answers FALSE. Aliases (SND_ALIAS) are
// not known here. A synchronous sound plays on the caller's thread and is not stopped by other calls.
#pragma once

#include "platform/ui/sound/WaveFormat.h"
#include "platform/win/types.h"

inline constexpr DWORD SND_SYNC = 0x0000;
inline constexpr DWORD SND_ASYNC = 0x0001;
inline constexpr DWORD SND_NODEFAULT = 0x0002;
inline constexpr DWORD SND_MEMORY = 0x0004;
inline constexpr DWORD SND_LOOP = 0x0008;
inline constexpr DWORD SND_NOSTOP = 0x0010;
inline constexpr DWORD SND_PURGE = 0x0040;
inline constexpr DWORD SND_NOWAIT = 0x00002000;
inline constexpr DWORD SND_ALIAS = 0x00010000;
inline constexpr DWORD SND_FILENAME = 0x00020000;
inline constexpr DWORD SND_RESOURCE = 0x00040004;

// With SND_MEMORY `sound` points at the WAV image itself (its size comes from its RIFF header).
BOOL PlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags);

namespace ui {

// Waits until the sound playing asynchronously has ended; a looping one is stopped.
void finish_Sound();

}  // namespace ui
