/*
 * Decodes WAV files into one fixed format and adds the playing ones together. Because load()
 * converts everything beforehand, mixInto() only has to add bytes from each voice's position. A
 * voice points at its Pcm without owning it, and a null pointer marks a free slot.
 */
#include "desktop/sound_mixer.h"

#include <algorithm>
#include <memory>

namespace desktop {

Pcm Pcm::load(const std::filesystem::path& wav) {
  Pcm out;
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 size = 0;
  if (!SDL_LoadWAV(wav.c_str(), &spec, &data, &size)) {
    out.error = SDL_GetError();
    return out;
  }
  std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> decoded(data, SDL_FreeWAV);
  // The whole sound at once (a stream keeps its last samples back for the next buffer).
  SDL_AudioCVT cvt;
  int build = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, kMixFormat,
                                kMixChannels, kMixRate);
  if (build < 0) {
    out.error = SDL_GetError();
    return out;
  }
  // SDL converts in place, so the buffer needs room for the largest intermediate step, which may
  // exceed the result. The real size is len_cvt: 1000 bytes of 16-bit mono at 44.1 kHz end as
  // 2000.
  out.bytes.assign(size_t(size) * size_t(std::max(cvt.len_mult, 1)), 0);
  std::copy(data, data + size, out.bytes.begin());
  if (build > 0) {
    cvt.buf = out.bytes.data();
    cvt.len = int(size);
    if (SDL_ConvertAudio(&cvt) != 0) {
      out.bytes.clear();
      out.error = SDL_GetError();
      return out;
    }
    size = Uint32(cvt.len_cvt);
  }
  out.bytes.resize(size);
  out.bytes.shrink_to_fit();
  return out;
}

int SoundMixer::start(const Pcm& pcm) {
  for (int i = 0; i < kVoices; ++i)
    if (!voices_[i].pcm) {
      voices_[i] = {&pcm, 0};
      return i + 1;
    }
  return 0;
}

void SoundMixer::mixInto(Uint8* out, int len) {
  for (Voice& v : voices_) {
    if (!v.pcm) continue;
    // With len 4096, a 10000-byte sound gives 4096, 4096, then 1808 bytes, and its slot is freed
    // in that third call.
    size_t n = std::min(size_t(len), v.pcm->bytes.size() - v.at);
    SDL_MixAudioFormat(out, v.pcm->bytes.data() + v.at, kMixFormat, Uint32(n), SDL_MIX_MAXVOLUME);
    v.at += n;
    if (v.at == v.pcm->bytes.size()) v = {};
  }
}

bool SoundMixer::playing() const {
  return std::any_of(std::begin(voices_), std::end(voices_), [](const Voice& v) { return v.pcm; });
}

void SoundMixer::stopAll() {
  for (Voice& v : voices_) v = {};
}

}  // namespace desktop
