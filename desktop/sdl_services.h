// The platform services of the desktop window, on SDL2: the lifecycle follows the window's
// focus, sounds play through SDL2_mixer and addresses open in the player's browser. System keys
// reach the game through the frame loop (platform/frame_loop.h); the network is in
// desktop/network.h; there is no advert network.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>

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

// Sound assets are `<dir>/<name>.wav`, loaded on first use and kept.
class DesktopSound : public platform::Sound {
 public:
  // Opens the audio device; without one the game runs silently and says so once on `log`.
  DesktopSound(std::filesystem::path dir, std::ostream& log);
  ~DesktopSound() override;
  DesktopSound(const DesktopSound&) = delete;
  DesktopSound& operator=(const DesktopSound&) = delete;

  // The mixer's channel plus one, so that 0 stays "nothing plays".
  int play(const std::string& name) override;
  void stopAll() override;
  bool audible() const { return open_; }

 private:
  std::filesystem::path dir_;
  std::ostream& log_;
  bool open_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;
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
