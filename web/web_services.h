// The platform services in a browser: the lifecycle follows the page's visibility, the network
// is navigator.onLine, sounds play through Web Audio, addresses open in a new tab, and the store
// folder is mirrored into localStorage, and what the game says goes to a screen reader. System keys (the back gesture among them) reach the game
// through the frame loop. No advert network, as on the desktop.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/services.h"

namespace web {

class WebLifecycle : public platform::Lifecycle {
 public:
  void keepAwake(bool on) override;
  void quit() override;
  bool quitRequested() const override { return quit_; }
  // The signal goes out once per change, however many page events (hidden, pagehide) say it.
  void setActive(bool active);
  bool active() const { return active_; }

 private:
  bool active_ = true;
  bool awake_ = false;
  bool quit_ = false;
};

class WebNetwork : public platform::Network {
 public:
  WebNetwork();
  // One interface, "browser", active while the browser says it is online.
  std::optional<std::vector<platform::NetworkInterface>> interfaces() const override {
    return std::vector<platform::NetworkInterface>{{"browser", online_}};
  }
  void setOnline(bool on);

 private:
  bool online_ = true;
};

class WebSound : public platform::Sound {
 public:
  int play(const std::string& name) override;
  void stopAll() override;
};

// What the game says goes into the page's live region, which a screen reader reads out.
class WebSpeech : public platform::Speech {
 public:
  void say(const std::string& line) override;
};

class WebBrowser : public platform::Browser {
 public:
  // The game's own pages are pages of the same site, under pages/ beside the game's page (the
  // service worker keeps them for offline play).
  void openPage(const std::string& page) override;

 protected:
  void launch(const std::string& url) override;
  void refused(const std::string& why) override;
};

// The store folder (in the page's memory) and its copy in localStorage: one entry per file,
// damaged files kept aside included. loaded() fills the folder before the stores open; sync()
// writes through every file that changed since and removes the entries of files that went.
class StoreMirror {
 public:
  // The mirror of `dir` with the folder filled from the browser's storage.
  static StoreMirror loaded(std::filesystem::path dir);
  const std::filesystem::path& dir() const { return dir_; }
  void sync();

 private:
  explicit StoreMirror(std::filesystem::path dir) : dir_(std::move(dir)) {}
  std::filesystem::path dir_;
  std::map<std::string, std::string> kept_;  // file name -> what localStorage holds
};

}  // namespace web
