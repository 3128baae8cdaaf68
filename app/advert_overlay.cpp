/*
 * Paints the simulated advert and hit-tests its close button. Both work from kClose, so the
 * picture and the active area stay together, and a release there dismisses the advert through
 * ads_.
 */
#include "app/advert_overlay.h"

namespace app {

void AdvertOverlay::draw(platform::Canvas& c) {
  const platform::Color white{1, 1, 1, 1};
  c.clear({0.10, 0.12, 0.18, 1});
  c.fillText({"DejaVu Sans", 34, true}, "Advertisement", {250, 230}, white);
  c.fillText({"DejaVu Sans", 18, true}, "(simulated ad network: tap X to close)", {248, 266},
             white);
  c.beginPath();
  c.addEllipse(kClose);
  c.fill({0.9, 0.3, 0.3, 1});
  // The cross, 16 units inside the button's box.
  const double l = kClose.x + 16, t = kClose.y + 16;
  // With kClose at 730, 16 and 54 square, the cross spans x 746 to 768 and y 32 to 54.
  const double r = kClose.right() - 16, b = kClose.bottom() - 16;
  c.beginPath();
  c.addPolyline({{l, t}, {r, b}}, false);
  c.addPolyline({{r, t}, {l, b}}, false);
  c.stroke(white, 5);
}

bool AdvertOverlay::pointer(const platform::PointerInput& in) {
  bool onClose = kClose.contains(in.at);
  if (in.phase == platform::PointerPhase::Up && onClose) ads_.dismiss();
  return onClose;
}

}  // namespace app
