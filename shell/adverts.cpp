// Advert coordination: the banner, the interstitials and the rewarded video. Every failure is
// only traced; every flow that waits on an advert goes on by its own delays.
#include "shell/adverts.h"

namespace shell {

namespace {
// Advert events may come after the shell is gone (the network keeps its objects): such an
// event is dropped.
template <typename F>
auto guarded(const platform::Owner& owner, F f) {
  // The owner is held weakly, so a callback kept by the network does not prolong its life, and it
  // is checked at each call before f can touch its captured `this`.
  return [alive = std::weak_ptr<const void>(owner.ref()), f](auto... args) {
    if (!alive.expired()) f(args...);
  };
}
}  // namespace

Adverts::Adverts(platform::Services services, const Settings& settings, Trace trace)
    : svc_(services),
      bannerUnit_(settings.adUnitId),
      interstitialUnit_(settings.interstitialUnitId),
      rewardUnit_(settings.rewardedVideoAdUnitId),
      trace_(std::move(trace)) {}

// The destructor body runs before the members are destroyed, so an event raised while the advert
// objects are being released already finds the owner revoked.
Adverts::~Adverts() { owner_.revoke(); }

bool Adverts::bridge() const { return svc_.ads && svc_.ads->supported(); }
bool Adverts::network() const { return svc_.ads && svc_.ads->networkSupported(); }

void Adverts::start() {
  if (!bridge() || !network()) {
    trace("AdMobExample: the advert network is not supported on this device");
    return;
  }
  // The callback is in place before initialise() is called, so even an immediate report loads both
  // full-screen adverts.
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
  banner_ = svc_.ads->createBanner();
  if (!banner_) {
    trace("banner_new: no banner view");
    return;
  }
  banner_->setAdUnit(bannerUnit_);
  banner_->setAdaptiveSize();
  banner_->placeBottomCentre();
  platform::AdListener l;
  l.loaded = guarded(owner_, [this] { trace("banner_new: loaded"); });
  l.error = guarded(owner_, [this](int code) { trace("banner_new: error " + std::to_string(code)); });
  // Set before load(), so that an early result is traced too. show() follows at once and does not
  // wait for the loaded event.
  banner_->setListener(l);
  banner_->load();
  banner_->show();
}

void Adverts::destroyBanner() {
  if (!banner_) return;
  banner_->destroy();
  banner_ = nullptr;
}

void Adverts::loadInterstitial() {
  if (!bridge() || !svc_.ads->interstitialsSupported()) return;
  // Object, ad unit and listener are set up once; later calls only load the same object again. If
  // creation fails the pointer stays null and the next call tries anew.
  if (!interstitial_) {
    interstitial_ = svc_.ads->createInterstitial();
    if (!interstitial_) return;
    interstitial_->setAdUnit(interstitialUnit_);
    platform::AdListener l;
    // Readiness is not recorded here: showInterstitial() asks isLoaded() at the moment it needs to
    // know.
    l.loaded = [] {};
    l.error = guarded(owner_, [this](int code) { trace("createInterstitial: error " + std::to_string(code)); });
    l.shown = guarded(owner_, [this] { trace("showPendingInterstitial: shown"); });
    l.failedToShow =
        guarded(owner_, [this](int code) { trace("showPendingInterstitial: failed " + std::to_string(code)); });
    l.dismissed = guarded(owner_, [this] { trace("showPendingInterstitial: dismissed"); });
    interstitial_->setListener(l);
  }
  interstitial_->load();
}

void Adverts::showInterstitial() {
  trace("showPendingInterstitial");
  if (interstitial_ && interstitial_->isLoaded()) interstitial_->show();
  // Set even when nothing was loaded to show, so that the next afterInterstitial() loads one for
  // the following request.
  requested_ = true;
}

void Adverts::disposeInterstitial() {
  trace("disposeInterstitial");
  disposed_ = true;
  // Both flags are set even if there is no object to destroy; either one is enough to make
  // afterInterstitial() load again.
  requested_ = true;
  if (network() && interstitial_) {
    interstitial_->destroy();
    interstitial_ = nullptr;
  }
}

void Adverts::afterInterstitial() {
  // After a disposal both flags are true and both steps run: the first load creates a new object,
  // and the second finds it and calls load() on it again.
  if (requested_) {
    requested_ = false;
    loadInterstitial();
  }
  reloadIfDisposed();
}

void Adverts::reloadIfDisposed() {
  if (!disposed_) return;
  // Cleared before loading, so one disposal gives one reload from here, whether or not that load
  // succeeds.
  disposed_ = false;
  loadInterstitial();
}

void Adverts::loadReward() {
  if (!network() || !bridge() || !svc_.ads->rewardedSupported()) return;
  if (!reward_) {
    reward_ = svc_.ads->createRewarded();
    if (!reward_) return;
    platform::AdListener l;
    l.loaded = [] {};
    l.error = guarded(owner_, [this](int code) { trace("createRewardAd: error " + std::to_string(code)); });
    // The flag follows the shown and dismissed events alone. showReward() does not set it, so it
    // stays false when the video never appears.
    l.shown = guarded(owner_, [this] { rewardOnScreen_ = true; });
    l.dismissed = guarded(owner_, [this] { rewardOnScreen_ = false; });
    reward_->setListener(l);
    reward_->setAdUnit(rewardUnit_);
  }
  reward_->load();
}

void Adverts::showReward() {
  if (!reward_) return;
  if (reward_->isLoaded())
    reward_->show();
  else
    trace("showPendingReward: Not loaded");
}

void Adverts::dump(nlohmann::json& o) const {
  o["OnAdComplete"] = requested_;
  o["addisposed"] = disposed_;
  o["LevelAdShow"] = rewardOnScreen_;
  o["_adUnitId"] = bannerUnit_;
  o["_interstitialUnitId"] = interstitialUnit_;
  o["_rewardedVideoAdUnitId"] = rewardUnit_;
  // The dump tells only whether an object exists: the text "held", or null.
  auto held = [](const auto& p) { return p ? nlohmann::json("held") : nlohmann::json(nullptr); };
  o["_bannerView"] = held(banner_);
  o["_interstitial"] = held(interstitial_);
  o["_rewardedVideo"] = held(reward_);
}

}  // namespace shell
