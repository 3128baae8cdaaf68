// Advert coordination: the banner, the interstitials and their follow-ups, the rewarded video.
// Every failure is only traced; every flow that waits on an advert goes on by its own delays.
#include "shell/main_class.h"

namespace shell {

namespace {
// Advert events may come after the shell is gone (the network keeps its objects): such an
// event is dropped.
template <typename F>
auto guarded(const platform::Owner& owner, F f) {
  return [alive = std::weak_ptr<const void>(owner.ref()), f](auto... args) {
    if (!alive.expired()) f(args...);
  };
}
bool bridge(const platform::Services& s) { return s.ads && s.ads->supported(); }
bool network(const platform::Services& s) { return s.ads && s.ads->networkSupported(); }
}  // namespace

void MainClass::AdMobExample() {
  if (!bridge(svc_) || !network(svc_)) {
    trace("AdMobExample: the advert network is not supported on this device");
    return;
  }
  svc_.ads->setUp([this, alive = std::weak_ptr<const void>(owner_.ref())] {
    if (alive.expired()) return;
    trace("AdMobExample: initialised");
    preloadInterstitialAd();
    preloadRewardAd();
  });
  svc_.ads->initialise();
}

void MainClass::banner_new() {
  if (!bridge(svc_)) return;
  destroyAd();  // one banner at a time
  _bannerView = svc_.ads->createBanner();
  if (!_bannerView) {
    trace("banner_new: no banner view");
    return;
  }
  _bannerView->setAdUnit(_adUnitId);
  _bannerView->setAdaptiveSize();
  _bannerView->placeBottomCentre();
  platform::AdListener l;
  l.loaded = guarded(owner_, [this] { trace("banner_new: loaded"); });
  l.error = guarded(owner_, [this](int code) { trace("banner_new: error " + std::to_string(code)); });
  _bannerView->setListener(l);
  _bannerView->load();
  _bannerView->show();
}

void MainClass::destroyAd() {
  if (!_bannerView) return;
  _bannerView->destroy();
  _bannerView = nullptr;
}

void MainClass::createInterstitial() {
  if (!bridge(svc_) || !svc_.ads->interstitialsSupported()) return;
  if (!_interstitial) {
    _interstitial = svc_.ads->createInterstitial();
    if (!_interstitial) return;
    _interstitial->setAdUnit(_interstitialUnitId);
    platform::AdListener l;
    l.loaded = [] {};
    l.error = guarded(owner_, [this](int code) { trace("createInterstitial: error " + std::to_string(code)); });
    l.shown = guarded(owner_, [this] { trace("showPendingInterstitial: shown"); });
    l.failedToShow =
        guarded(owner_, [this](int code) { trace("showPendingInterstitial: failed " + std::to_string(code)); });
    l.dismissed = guarded(owner_, [this] { trace("showPendingInterstitial: dismissed"); });
    _interstitial->setListener(l);
  }
  _interstitial->load();
}

void MainClass::preloadInterstitialAd() { createInterstitial(); }

bool MainClass::showPendingInterstitial() {
  if (!network(svc_) || isBackground || GAME_DEACTIVE) {
    trace("showPendingInterstitial: not asked");
    return false;
  }
  trace("showPendingInterstitial");
  if (_interstitial && _interstitial->isLoaded()) _interstitial->show();
  OnAdComplete = true;
  rt_.clock().after(owner_, 700, [this] {
    PlayGoFun();
    FinalPlayGoFun();
  });
  return true;
}

void MainClass::disposeInterstitial() {
  trace("disposeInterstitial");
  addisposed = true;
  OnAdComplete = true;
  if (network(svc_) && _interstitial) {
    _interstitial->destroy();
    _interstitial = nullptr;
  }
}

void MainClass::InterstitialAdFun() {
  Main_EnabledFunc();
  if (OnAdComplete) {
    OnAdComplete = false;
    preloadInterstitialAd();
  }
  if (addisposed) {
    addisposed = false;
    preloadInterstitialAd();
  }
}

void MainClass::createRewardAd() {
  if (!bridge(svc_) || !svc_.ads->rewardedSupported()) return;
  if (!_rewardedVideo) {
    _rewardedVideo = svc_.ads->createRewarded();
    if (!_rewardedVideo) return;
    platform::AdListener l;
    l.loaded = [] {};
    l.error = guarded(owner_, [this](int code) { trace("createRewardAd: error " + std::to_string(code)); });
    l.shown = guarded(owner_, [this] { LevelAdShow = true; });
    l.dismissed = guarded(owner_, [this] { LevelAdShow = false; });
    _rewardedVideo->setListener(l);
    _rewardedVideo->setAdUnit(_rewardedVideoAdUnitId);
  }
  _rewardedVideo->load();
}

void MainClass::preloadRewardAd() {
  if (network(svc_)) createRewardAd();
}

void MainClass::showPendingReward() {
  if (!_rewardedVideo) return;
  if (_rewardedVideo->isLoaded())
    _rewardedVideo->show();
  else
    trace("showPendingReward: Not loaded");
}

}  // namespace shell
