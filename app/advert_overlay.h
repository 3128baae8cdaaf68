// The simulated network's full-screen advert as a phone shows one: it covers the whole stage,
// and only its close button reacts. Drawn on the platform's Canvas, so the window, the page and
// a screenshot show the same picture; the frame loop shows it while the advert is on screen.
#pragma once

#include "headless/sim_ads.h"
#include "platform/frame_loop.h"
#include "platform/stage.h"

namespace app {

class AdvertOverlay final : public platform::Overlay {
 public:
  // The close button, in stage units.
  static constexpr platform::Rect kClose{730, 16, 54, 54};

  // Its words are in the language of the stage's catalogue (English without a stage).
  explicit AdvertOverlay(headless::SimulatedAds& ads, const platform::Stage* stage = nullptr)
      : ads_(ads), stage_(stage) {}
  bool showing() const override { return ads_.showing(); }
  void draw(platform::Canvas& canvas) override;
  // A release on the close button closes the advert; the hand shows over the button.
  bool pointer(const platform::PointerInput& in) override;

 private:
  headless::SimulatedAds& ads_;
  const platform::Stage* stage_;
};

}  // namespace app
