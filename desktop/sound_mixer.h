// The sounds that play at once, mixed into the audio device's buffer: SDL's own audio, with no
// mixer library. Each sound is decoded once (SDL_LoadWAV) and converted whole to the device's
// format (SDL_AudioCVT): signed 16-bit stereo at 44.1 kHz. A sound played again while it still
// plays is a second voice; voices are added by the game's thread and mixed by SDL's audio
// thread (SDL_MixAudioFormat), which hold the device's lock for it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace desktop {

// What the device is opened with, and every sound converted to.
inline constexpr int kMixRate = 44100;
inline constexpr SDL_AudioFormat kMixFormat = AUDIO_S16SYS;
inline constexpr int kMixChannels = 2;

// A decoded sound in the device's format. Empty, with the reason, when it cannot be read.
struct Pcm {
  std::vector<Uint8> bytes;
  std::string error;
  static Pcm load(const std::filesystem::path& wav);
};

class SoundMixer {
 public:
  // A room plays a few sounds at once (a wheel's tick and the lock opening, over a click).
  static constexpr int kVoices = 16;

  // Starts the sound; the voice's number from 1, or 0 when every voice is busy (the sound is
  // dropped). The Pcm must outlive the voice.
  int start(const Pcm& pcm);
  // Adds `len` bytes of every voice into `out` (which the caller has filled with silence),
  // clipped as SDL mixes, and ends the voices that have played out.
  void mixInto(Uint8* out, int len);
  bool playing() const;
  void stopAll();

 private:
  struct Voice {
    const Pcm* pcm = nullptr;  // null: free
    size_t at = 0;
  };
  Voice voices_[kVoices];
};

}  // namespace desktop
