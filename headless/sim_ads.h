// A simulated ad network for tests and demos (`--ads fill` / `--ads nofill`): it behaves like a
// phone's ad SDK on the game's own clock. "Initialised" arrives a moment after set-up; loads
// succeed or fail with a no-fill code after a short delay; showing an interstitial or a
// rewarded video covers the app (the app is deactivated) until it is dismissed, after a few
// seconds or by `dismiss()`, and then the app is activated again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/services.h"

namespace headless {

class SimulatedAds : public platform::AdBridge {
 public:
  enum class Fill { Fill, NoFill };
  static constexpr double kInitMs = 200;
  static constexpr double kLoadMs = 300;
  static constexpr double kShowMs = 3000;
  static constexpr int kNoFillCode = 3;

  SimulatedAds(platform::Clock& clock, platform::Lifecycle& lifecycle, Fill fill);
  ~SimulatedAds() override;

  bool supported() const override { return true; }
  bool networkSupported() const override { return true; }
  bool interstitialsSupported() const override { return true; }
  bool rewardedSupported() const override { return true; }
  void setUp(std::function<void()> initialised) override;
  void initialise() override;
  std::shared_ptr<platform::AdBanner> createBanner() override;
  std::shared_ptr<platform::AdObject> createInterstitial() override;
  std::shared_ptr<platform::AdObject> createRewarded() override;

  void setFill(Fill f) { fill_ = f; }
  Fill fill() const { return fill_; }
  // Closes the full-screen advert on show, if any; false when none is showing.
  bool dismiss();
  bool showing() const;
  // What the ad network has been asked, in order ("interstitial load", "banner show", ...).
  const std::vector<std::string>& log() const { return log_; }
  int bannersAlive() const;

  class Ad;

 private:
  friend class Ad;
  std::shared_ptr<Ad> make(const std::string& kind);
  platform::Clock& clock_;
  platform::Lifecycle& lifecycle_;
  Fill fill_;
  std::function<void()> initialised_;
  std::vector<std::weak_ptr<Ad>> ads_;
  std::shared_ptr<Ad> onScreen_;
  platform::Clock::TaskId autoDismiss_ = 0;
  std::vector<std::string> log_;
  platform::Owner owner_;
};

// The device's bridge as the driver can change it while the game runs: unsupported, or the
// simulated network with or without fill.
class SwitchableAds : public platform::AdBridge {
 public:
  SwitchableAds(platform::Clock& clock, platform::Lifecycle& lifecycle)
      : sim_(clock, lifecycle, SimulatedAds::Fill::Fill) {}
  // "unsupported", "fill" or "nofill"; false for anything else.
  bool setMode(const std::string& mode);
  const std::string& mode() const { return mode_; }
  SimulatedAds& simulated() { return sim_; }

  bool supported() const override { return on() && sim_.supported(); }
  bool networkSupported() const override { return on() && sim_.networkSupported(); }
  bool interstitialsSupported() const override { return on() && sim_.interstitialsSupported(); }
  bool rewardedSupported() const override { return on() && sim_.rewardedSupported(); }
  void setUp(std::function<void()> initialised) override {
    if (on()) sim_.setUp(std::move(initialised));
  }
  void initialise() override {
    if (on()) sim_.initialise();
  }
  std::shared_ptr<platform::AdBanner> createBanner() override {
    return on() ? sim_.createBanner() : nullptr;
  }
  std::shared_ptr<platform::AdObject> createInterstitial() override {
    return on() ? sim_.createInterstitial() : nullptr;
  }
  std::shared_ptr<platform::AdObject> createRewarded() override {
    return on() ? sim_.createRewarded() : nullptr;
  }

 private:
  bool on() const { return mode_ != "unsupported"; }
  SimulatedAds sim_;
  std::string mode_ = "unsupported";
};

}  // namespace headless
