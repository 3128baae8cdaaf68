// Advert coordination: the banner, the interstitials and the rewarded video. Every failure is
// only traced; every flow that waits on an advert goes on by its own delays.
#include "shell/adverts.h"

namespace shell {

namespace {
// Advert events may come after the shell is gone (the network keeps its objects): such an
// event is dropped.
template <typename F>
auto guarded(const platform::Owner& owner, F f) {
  // The weak pointer lets a callback outlive the Adverts object without keeping it alive: f and
  // the this it captured run only while the owner's token still exists. Callbacks that use this
  // need this wrapper.
  return [alive = std::weak_ptr<const void>(owner.ref()), f](auto... args) {
    if (!alive.expired()) f(args...);
  };
}
}  // namespace

Adverts::Adverts(platform::Services services, const Settings& settings, Trace trace)
    : svc_(services),
      _adUnitId(settings.adUnitId),
      _interstitialUnitId(settings.interstitialUnitId),
      _rewardedVideoAdUnitId(settings.rewardedVideoAdUnitId),
      trace_(std::move(trace)) {}

// Revoking comes before the members go, so an event raised while the advert objects are being
// released no longer reaches this object.
Adverts::~Adverts() { owner_.revoke(); }

// This and network() also cover a null svc_.ads, so a method that calls through svc_.ads must ask
// one of them first.
bool Adverts::bridge() const { return svc_.ads && svc_.ads->supported(); }
bool Adverts::network() const { return svc_.ads && svc_.ads->networkSupported(); }

void Adverts::start() {
  if (!bridge() || !network()) {
    trace("AdMobExample: the advert network is not supported on this device");
    return;
  }
  // The callback is handed over before initialise(), so readiness cannot be reported before there
  // is something to receive it.
  svc_.ads->setUp(guarded(owner_, [this] {
    trace("AdMobExample: initialised");
    loadInterstitial();
    loadReward();
  }));
  svc_.ads->initialise();
}

void Adverts::newBanner() {
  if (!bridge()) return;
  destroyBanner();  // one banner at a time
  // The old view is already gone here, so a failed creation leaves no banner at all until the next
  // call.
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
  // The listener is set before load(), so an early result is still heard. show() then follows at
  // once, without waiting for the loaded event.
  _bannerView->setListener(l);
  _bannerView->load();
  _bannerView->show();
}

void Adverts::destroyBanner() {
  if (!_bannerView) return;
  _bannerView->destroy();
  _bannerView = nullptr;
}

void Adverts::loadInterstitial() {
  if (!bridge() || !svc_.ads->interstitialsSupported()) return;
  // Unit and listener are set once per object; later calls only load it again. After a disposal,
  // or a creation that returned null, the pointer is empty and the next call creates a new one.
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

void Adverts::showInterstitial() {
  trace("showPendingInterstitial");
  if (_interstitial && _interstitial->isLoaded()) _interstitial->show();
  // Marked even when nothing was loaded to show: the flag records the request, not the display, so
  // afterInterstitial() still asks for a fresh load.
  OnAdComplete = true;
}

void Adverts::disposeInterstitial() {
  trace("disposeInterstitial");
  // Both flags are set even without an object to destroy, so whichever of afterInterstitial() and
  // reloadIfDisposed() runs next will load again.
  addisposed = true;
  OnAdComplete = true;
  if (network() && _interstitial) {
    _interstitial->destroy();
    _interstitial = nullptr;
  }
}

void Adverts::afterInterstitial() {
  if (OnAdComplete) {
    OnAdComplete = false;
    loadInterstitial();
  }
  reloadIfDisposed();
}

void Adverts::reloadIfDisposed() {
  if (!addisposed) return;
  // Cleared before loading, so one disposal leads to one reload here, however many screens ask
  // afterwards.
  addisposed = false;
  loadInterstitial();
}

void Adverts::loadReward() {
  if (!network() || !bridge() || !svc_.ads->rewardedSupported()) return;
  if (!_rewardedVideo) {
    _rewardedVideo = svc_.ads->createRewarded();
    if (!_rewardedVideo) return;
    platform::AdListener l;
    l.loaded = [] {};
    l.error = guarded(owner_, [this](int code) { trace("createRewardAd: error " + std::to_string(code)); });
    // These two events are what rewardShowing() reports: true from shown until dismissed.
    l.shown = guarded(owner_, [this] { LevelAdShow = true; });
    l.dismissed = guarded(owner_, [this] { LevelAdShow = false; });
    _rewardedVideo->setListener(l);
    _rewardedVideo->setAdUnit(_rewardedVideoAdUnitId);
  }
  _rewardedVideo->load();
}

void Adverts::showReward() {
  if (!_rewardedVideo) return;
  if (_rewardedVideo->isLoaded())
    _rewardedVideo->show();
  else
    trace("showPendingReward: Not loaded");
}

void Adverts::dump(nlohmann::json& o) const {
  o["OnAdComplete"] = OnAdComplete;
  o["addisposed"] = addisposed;
  o["LevelAdShow"] = LevelAdShow;
  o["_adUnitId"] = _adUnitId;
  o["_interstitialUnitId"] = _interstitialUnitId;
  o["_rewardedVideoAdUnitId"] = _rewardedVideoAdUnitId;
  // Pointers are dumped as "held" or null, which keeps addresses out and makes dumps comparable
  // between runs.
  auto held = [](const auto& p) { return p ? nlohmann::json("held") : nlohmann::json(nullptr); };
  o["_bannerView"] = held(_bannerView);
  o["_interstitial"] = held(_interstitial);
  o["_rewardedVideo"] = held(_rewardedVideo);
}

}  // namespace shell
