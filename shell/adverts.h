// The game's adverts as the shell coordinates them: the banner, the interstitial and the
// rewarded video, with the flags the screen flow reads. Every failure is only traced; every
// flow that waits on an advert goes on by its own delays (the shell's).
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/owner.h"
#include "platform/services.h"
#include "shell/settings.h"

namespace shell {

class Adverts {
 public:
  using Trace = std::function<void(const std::string&)>;
  Adverts(platform::Services services, const Settings& settings, Trace trace);
  ~Adverts();
  Adverts(const Adverts&) = delete;
  Adverts& operator=(const Adverts&) = delete;

  bool bridge() const;   // the device has an advert bridge
  bool network() const;  // and the advert network works on it

  // AdMobExample: starts the advert service; once it is ready, both full-screen adverts load.
  void start();
  // banner_new, destroyAd: one banner at a time, at the bottom centre.
  void newBanner();
  void destroyBanner();
  // createInterstitial / preloadInterstitialAd: the interstitial created once, loaded again.
  void loadInterstitial();
  // The request part of showPendingInterstitial: shows a loaded interstitial and marks the
  // request made (OnAdComplete).
  void showInterstitial();
  // disposeInterstitial.
  void disposeInterstitial();
  // InterstitialAdFun, but for the input it restores: a new interstitial loads after a
  // request or a disposal.
  void afterInterstitial();
  // The interstitial was disposed of since it last loaded: it loads again (addisposed).
  void reloadIfDisposed();
  void forgetRequest() { requested_ = false; }
  // createRewardAd / preloadRewardAd, and showPendingReward.
  void loadReward();
  void showReward();
  // The rewarded video is on screen (LevelAdShow).
  bool rewardShowing() const { return rewardOnScreen_; }

  // The fields by their names, as the driver dumps them.
  void dump(nlohmann::json& out) const;

 private:
  void trace(const std::string& line) const {
    if (trace_) trace_(line);
  }

  platform::Services svc_;
  // The ad units of the settings (dumped as _adUnitId, _interstitialUnitId,
  // _rewardedVideoAdUnitId).
  std::string bannerUnit_, interstitialUnit_, rewardUnit_;
  Trace trace_;
  bool requested_ = false;       // OnAdComplete: an interstitial was asked for (or disposed of) since it loaded
  bool disposed_ = false;        // addisposed: the interstitial was disposed of
  bool rewardOnScreen_ = false;  // LevelAdShow: the rewarded video is on screen
  // The banner view, the interstitial (dropped when disposed) and the rewarded video (kept
  // once created).
  std::shared_ptr<platform::AdBanner> banner_;
  std::shared_ptr<platform::AdObject> interstitial_;
  std::shared_ptr<platform::AdObject> reward_;
  platform::Owner owner_;  // last: advert events after this are dropped
};

}  // namespace shell
