/*
 * Plays out each advert's life on the game's clock: it is created, loads after a delay, is shown
 * and is dismissed, with the requests and dismissals written to one shared log. The bridge holds
 * adverts weakly, except for the full-screen one in onScreen_, which it keeps alive until
 * dismiss() empties that slot. Showing a full-screen advert deactivates the app and starts a timer
 * that calls dismiss(), and dismiss() activates the app again. Banners skip the slot, the timer
 * and the lifecycle signals.
 */
#include "headless/sim_ads.h"

namespace headless {

class SimulatedAds::Ad : public platform::AdBanner,
                         public std::enable_shared_from_this<SimulatedAds::Ad> {
 public:
  Ad(SimulatedAds& net, std::string kind) : net_(net), kind_(std::move(kind)) {}
  void setAdUnit(const std::string& id) override { unit_ = id; }
  void setListener(platform::AdListener l) override { listener_ = std::move(l); }
  void setAdaptiveSize() override {}
  void placeBottomCentre() override {}
  void load() override {
    if (destroyed_) return;
    net_.log_.push_back(kind_ + " load");
    auto self = shared_from_this();
    std::weak_ptr<Ad> weak = self;
    // The task holds the advert weakly, so a pending load does not keep a dropped one alive. Fill
    // is read when the delay ends, not when load() is called: switching to NoFill 100 ms after a
    // load still gives error code 3 at 300 ms.
    net_.clock_.after(net_.owner_, kLoadMs, [weak, this_net = &net_] {
      auto ad = weak.lock();
      if (!ad || ad->destroyed_) return;
      if (this_net->fill_ == Fill::Fill) {
        ad->loaded_ = true;
        if (ad->listener_.loaded) ad->listener_.loaded();
      } else if (ad->listener_.error) {
        ad->listener_.error(kNoFillCode);
      }
    });
  }
  // An advert on screen no longer counts as loaded, so one load serves one showing.
  bool isLoaded() const override { return loaded_ && !destroyed_ && !shown_; }
  void show() override {
    if (destroyed_) return;
    net_.log_.push_back(kind_ + " show");
    // A banner needs no finished load and calls no listener here; it is only marked as shown.
    if (kind_ == "banner") {
      shown_ = true;
      return;
    }
    // One full-screen advert at a time. A refused advert keeps loaded_, so it can be shown later
    // without another load.
    if (!isLoaded() || net_.onScreen_) {
      if (listener_.failedToShow) listener_.failedToShow(1);
      return;
    }
    shown_ = true;
    // This strong reference keeps the advert alive while it is on screen, even if the game drops
    // its own pointer.
    net_.onScreen_ = shared_from_this();
    if (listener_.shown) listener_.shown();
    // A full-screen advert covers the app as another activity would.
    net_.lifecycle_.deactivated.emit();
    net_.autoDismiss_ = net_.clock_.after(net_.owner_, kShowMs, [n = &net_] { n->dismiss(); });
  }
  // Destroying an advert that is on screen does not take it off the screen: it stays until it
  // is dismissed, and only then does the app come back to the front.
  void destroy() override {
    // Only the first call is logged. A load still pending finds destroyed_ set and reports
    // nothing.
    if (!destroyed_) net_.log_.push_back(kind_ + " destroy");
    destroyed_ = true;
  }
  // Also reached by an advert destroyed while on screen, whose listener still hears of it.
  // Clearing loaded_ means it needs a new load before it can be shown again.
  void dismissed() {
    shown_ = false;
    loaded_ = false;
    if (listener_.dismissed) listener_.dismissed();
  }
  const std::string& kind() const { return kind_; }
  bool alive() const { return !destroyed_; }

 private:
  SimulatedAds& net_;
  std::string kind_, unit_;
  platform::AdListener listener_;
  bool loaded_ = false, shown_ = false, destroyed_ = false;
};

SimulatedAds::SimulatedAds(platform::Clock& clock, platform::Lifecycle& lifecycle, Fill fill)
    : clock_(clock), lifecycle_(lifecycle), fill_(fill) {}

SimulatedAds::~SimulatedAds() = default;

void SimulatedAds::setUp(std::function<void()> initialised) { initialised_ = std::move(initialised); }

void SimulatedAds::initialise() {
  log_.push_back("initialise");
  // The callback is looked up when the delay ends, so one given to setUp() within those 200 ms is
  // still called.
  clock_.after(owner_, kInitMs, [this] {
    if (initialised_) initialised_();
  });
}

std::shared_ptr<SimulatedAds::Ad> SimulatedAds::make(const std::string& kind) {
  auto ad = std::make_shared<Ad>(*this, kind);
  ads_.push_back(ad);
  log_.push_back(kind + " create");
  return ad;
}

std::shared_ptr<platform::AdBanner> SimulatedAds::createBanner() { return make("banner"); }
std::shared_ptr<platform::AdObject> SimulatedAds::createInterstitial() {
  return make("interstitial");
}
std::shared_ptr<platform::AdObject> SimulatedAds::createRewarded() { return make("rewarded"); }

bool SimulatedAds::dismiss() {
  if (!onScreen_) return false;
  // The local pointer keeps the advert alive through its own callback, and the slot is already
  // empty by then, so showing() is false inside the listener.
  auto ad = std::move(onScreen_);
  onScreen_ = nullptr;
  // After an early dismissal by the driver, a timer left running would close whichever advert came
  // next.
  clock_.stop(autoDismiss_);
  log_.push_back(ad->kind() + " dismissed");
  ad->dismissed();
  lifecycle_.activated.emit();
  return true;
}

bool SimulatedAds::showing() const { return onScreen_ != nullptr; }

// Entries in ads_ are not removed when an advert goes; those that no longer lock are skipped here.
int SimulatedAds::bannersAlive() const {
  int n = 0;
  for (auto& w : ads_)
    if (auto a = w.lock(); a && a->kind() == "banner" && a->alive()) ++n;
  return n;
}

// An unknown mode returns before mode_ changes. "unsupported" leaves the simulated network's fill
// setting as it was.
bool SwitchableAds::setMode(const std::string& mode) {
  if (mode == "fill")
    sim_.setFill(SimulatedAds::Fill::Fill);
  else if (mode == "nofill")
    sim_.setFill(SimulatedAds::Fill::NoFill);
  else if (mode != "unsupported")
    return false;
  mode_ = mode;
  return true;
}

}  // namespace headless
