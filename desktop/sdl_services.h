// The platform services of the desktop window, on SDL2: the lifecycle follows the window's
// focus, sounds play through SDL's own audio and addresses open in the player's browser. System keys
// reach the game through the frame loop (platform/frame_loop.h); the network is in
// desktop/network.h; there is no advert network.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "desktop/sound_device.h"
#include "desktop/sound_mixer.h"
#include "platform/services.h"

namespace desktop {

// Keeps the screen awake while the game wants it and the window is active; the screen saver
// is allowed again whenever the window goes to the background.
class DesktopLifecycle : public platform::Lifecycle {
 public:
  void keepAwake(bool on) override;
  void quit() override { quit_ = true; }
  bool quitRequested() const override { return quit_; }

  // The window became active or inactive; the signal goes out once per change, however many
  // window events (focus, minimise) say the same.
  void setActive(bool active);
  bool active() const { return active_; }
  bool screenKeptAwake() const { return active_ && awake_; }

 private:
  void applyScreenSaver() const;
  bool active_ = true;  // the window opens in front
  bool awake_ = false;
  bool quit_ = false;
};

// Whether a window event makes the game active (focus gained, restored) or inactive (focus
// lost, minimised); nothing for the others.
std::optional<bool> activityOf(const SDL_WindowEvent& e);

// Sound assets are `<dir>/<name>.wav`, loaded on first use and kept. The audio device is
// open only around sounds (desktop/sound_device.h).
class DesktopSound : public platform::Sound {
 public:
  using Clock = std::function<platform::Micros()>;
  // Starts SDL's audio; without it, or once the device fails to open, the game runs silently
  // and says so once on `log`. `clock` (real time; the steady clock unless given) times the
  // silences.
  DesktopSound(std::filesystem::path dir, std::ostream& log, Clock clock = {});
  ~DesktopSound() override;
  DesktopSound(const DesktopSound&) = delete;
  DesktopSound& operator=(const DesktopSound&) = delete;

  // The voice's number from 1, so that 0 stays "nothing plays".
  int play(const std::string& name) override;
  void stopAll() override;
  bool audible() const { return available_ && !device_.failed(); }
  bool deviceOpen() const { return device_.open(); }
  // A press: a sound may follow, the device opens now.
  void prepare();
  // The window rests: after a silence the device closes.
  void rest();

 private:
  bool openDevice();
  void closeDevice();

  static void fill(void* self, Uint8* out, int len);  // on SDL's audio thread

  std::filesystem::path dir_;
  std::ostream& log_;
  Clock clock_;
  bool available_ = false;
  SoundDevice device_;
  SDL_AudioDeviceID id_ = 0;  // while open
  std::map<std::string, Pcm> sounds_;  // decoded once; a node never moves while a voice plays it
  SoundMixer mixer_;                   // under the device's lock
  std::set<std::string> reported_;  // sounds that failed once are not tried (or told) again
};


class DesktopBrowser : public platform::Browser {
 public:
  explicit DesktopBrowser(std::ostream& log) : log_(log) {}

 protected:
  // SDL hands the address to the desktop's opener as one argument, never through a shell.
  void launch(const std::string& url) override;
  void refused(const std::string& why) override;

 private:
  std::ostream& log_;
};

}  // namespace desktop
