// Headless implementations of the platform services: they record what the game asked for
// and let the test driver steer what the device reports (network, keys, lifecycle).
#pragma once

#include <iostream>
#include <string>
#include <vector>

#include "platform/services.h"

namespace headless {

class HeadlessLifecycle : public platform::Lifecycle {
 public:
  void keepAwake(bool on) override { awake = on; }
  void quit() override { quitFlag = true; }
  bool quitRequested() const override { return quitFlag; }
  bool awake = false;
  bool quitFlag = false;
};

class HeadlessKeys : public platform::Keys {
 public:
  // Delivers the key as the device would; returns whether the game suppressed the default.
  bool press(platform::SystemKey k) {
    platform::KeyEvent e{k, 0, false};
    keyDown.emit(e);
    return e.suppressed;
  }
};

class HeadlessNetwork : public platform::Network {
 public:
  std::optional<std::vector<platform::NetworkInterface>> interfaces() const override {
    return std::vector<platform::NetworkInterface>{{"lo", false}, {"eth0", online_}};
  }
  void setOnline(bool on) {
    if (on == online_) return;
    online_ = on;
    changed.emit();
  }
  bool online() const { return online_; }

 private:
  bool online_ = true;
};

class HeadlessSound : public platform::Sound {
 public:
  int play(const std::string& name) override {
    played.push_back(name);
    return static_cast<int>(played.size());
  }
  void stopAll() override { ++stops; }
  std::vector<std::string> played;
  int stops = 0;
};

// What the game said, in order (the driver's `spoken`).
class HeadlessSpeech : public platform::Speech {
 public:
  void say(const std::string& line) override { said.push_back(line); }
  std::vector<std::string> said;
};

// What would have opened is kept (the driver's `urls`); what was refused is kept too
// (refusals(), the driver's `refused`) and told on the log, as the desktop tells it.
class HeadlessBrowser : public platform::Browser {
 public:
  std::vector<std::string> opened;  // what reached the system's browser, in order
  std::ostream* log = &std::cerr;   // where a refusal is told; null: nowhere

 protected:
  void launch(const std::string& url) override { opened.push_back(url); }
  void refused(const std::string& why) override {
    if (log) *log << "escape-room: " << why << "\n";
  }
};

// A device without the advert bridge: nothing is ever created.
class UnsupportedAds : public platform::AdBridge {
 public:
  bool supported() const override { return false; }
  bool networkSupported() const override { return false; }
  bool interstitialsSupported() const override { return false; }
  bool rewardedSupported() const override { return false; }
  void setUp(std::function<void()>) override {}
  void initialise() override {}
  std::shared_ptr<platform::AdBanner> createBanner() override { return nullptr; }
  std::shared_ptr<platform::AdObject> createInterstitial() override { return nullptr; }
  std::shared_ptr<platform::AdObject> createRewarded() override { return nullptr; }
};

}  // namespace headless
