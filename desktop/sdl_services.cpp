/*
 * Passes window activity to the game's lifecycle, plays sounds on SDL's audio device and opens
 * addresses with SDL. A sound goes through play(), which opens the device if need be, loads the
 * file on first use and starts a voice; SDL's audio thread then pulls the mix through fill().
 * rest() is the way back, closing the device after a silence. Both threads use mixer_, so the
 * game's thread locks the device around each use while it is open.
 */
#include "desktop/sdl_services.h"

#include <chrono>
#include <ostream>

#include "platform/store.h"

namespace desktop {

// --- lifecycle -------------------------------------------------------------------------------

void DesktopLifecycle::keepAwake(bool on) {
  awake_ = on;
  applyScreenSaver();
}

// The state and the screen saver change before the signal goes out, so a listener that asks
// active() gets the new answer.
void DesktopLifecycle::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  applyScreenSaver();
  if (active)
    activated.emit();
  else
    deactivated.emit();
}

void DesktopLifecycle::applyScreenSaver() const {
  // Both are harmless before the video subsystem is up (tests); SDL then ignores them.
  if (screenKeptAwake())
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

std::optional<bool> activityOf(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
      return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      return false;
    default:
      return std::nullopt;
  }
}

// --- sound -----------------------------------------------------------------------------------

DesktopSound::DesktopSound(std::filesystem::path dir, std::ostream& log, Clock clock)
    : dir_(std::move(dir)), log_(log), clock_(std::move(clock)) {
  if (!clock_)
    clock_ = [start = std::chrono::steady_clock::now()] {
      return platform::Micros(std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::steady_clock::now() - start)
                                  .count());
    };
  // On failure available_ stays false: prepare() then opens nothing, play() returns 0, and the
  // destructor skips SDL_QuitSubSystem, which must pair with a successful init.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_ << "escape-room: no audio (" << SDL_GetError() << "); the game runs silently\n";
    return;
  }
  available_ = true;
}

DesktopSound::~DesktopSound() {
  if (!available_) return;
  // The audio thread reads mixer_ and sounds_, so the device closes before these members are
  // destroyed.
  if (device_.open()) closeDevice();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL already holds the device's lock during this callback, so it takes none itself.
void DesktopSound::fill(void* self, Uint8* out, int len) {
  SDL_memset(out, 0, size_t(len));  // silence in signed 16-bit
  static_cast<DesktopSound*>(self)->mixer_.mixInto(out, len);
}

bool DesktopSound::openDevice() {
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = kMixFormat;
  want.channels = kMixChannels;
  // In sample frames: 1024 at 44100 Hz last about 23 ms, and fill() gets 1024 * 2 channels * 2
  // bytes = 4096 bytes.
  want.samples = 1024;
  want.callback = &DesktopSound::fill;
  want.userdata = this;
  // The sounds are in this format: SDL converts to the hardware's, if it differs.
  id_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  device_.opened(id_ != 0);
  if (!id_) {
    log_ << "escape-room: no audio device (" << SDL_GetError() << "); the game runs silently\n";
    return false;
  }
  // SDL opens a device paused; fill() is not called until this.
  SDL_PauseAudioDevice(id_, 0);
  return true;
}

void DesktopSound::closeDevice() {
  SDL_CloseAudioDevice(id_);  // waits for the audio thread: nothing mixes after this
  id_ = 0;
  mixer_.stopAll();
}

void DesktopSound::prepare() {
  if (available_ && device_.wanted(clock_()) == SoundDevice::Step::Open) openDevice();
}

void DesktopSound::rest() {
  if (!device_.open()) return;
  SDL_LockAudioDevice(id_);
  bool playing = mixer_.playing();
  // Unlocked before closing: closeDevice() waits for the audio thread, which may itself be waiting
  // for this lock.
  SDL_UnlockAudioDevice(id_);
  if (device_.resting(clock_(), playing) == SoundDevice::Step::Close) closeDevice();
}

int DesktopSound::play(const std::string& name) {
  // Checked before prepare(), so a sound known to fail does not open the device.
  if (reported_.count(name)) return 0;
  prepare();
  if (!device_.open()) return 0;
  auto it = sounds_.find(name);
  if (it == sounds_.end()) {
    // Names come from the game's code; the store-name rule keeps them inside the folder.
    if (!platform::StoreFolder::validName(name)) {
      log_ << "escape-room: no sound can be named \"" << name << "\"\n";
      reported_.insert(name);
      return 0;
    }
    auto file = dir_ / (name + ".wav");
    // Decoded outside the lock, so a slow file does not hold up the voices already playing.
    Pcm pcm = Pcm::load(file);
    if (!pcm.error.empty()) {
      log_ << "escape-room: sound " << file.string() << ": " << pcm.error << "\n";
      reported_.insert(name);
      return 0;
    }
    it = sounds_.emplace(name, std::move(pcm)).first;
  }
  SDL_LockAudioDevice(id_);
  int voice = mixer_.start(it->second);  // every voice busy: the sound is dropped
  SDL_UnlockAudioDevice(id_);
  return voice;
}

void DesktopSound::stopAll() {
  if (!device_.open()) return;
  SDL_LockAudioDevice(id_);
  mixer_.stopAll();
  SDL_UnlockAudioDevice(id_);
}

// --- browser ---------------------------------------------------------------------------------

void DesktopBrowser::refused(const std::string& why) { log_ << "escape-room: " << why << "\n"; }

void DesktopBrowser::launch(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0)
    log_ << "escape-room: cannot open " << url << " in the browser: " << SDL_GetError() << "\n";
}

}  // namespace desktop
