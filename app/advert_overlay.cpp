/*
 * Paints the advert in stage units and turns a release over its close button into a dismissal.
 * Drawing and hit test both measure from kClose, so the picture and the area that reacts move
 * together.
 */
#include "app/advert_overlay.h"

#include "platform/render_text.h"

namespace app {

void AdvertOverlay::draw(platform::Canvas& c) {
  const platform::Color white{1, 1, 1, 1};
  c.clear({0.10, 0.12, 0.18, 1});
  const platform::Catalogue english;
  const platform::Catalogue& words = stage_ ? stage_->catalogue() : english;
  // Centred across the stage, clear of the close button: the baselines at 230 and 266.
  auto line = [&](std::string text, double size, double top) {
    // The box runs from x = 90 to 710, so its centre is 400 and it ends 20 units short of kClose.x
    // at 730.
    platform::TextSpec t{std::move(text), {}, {90, top, 620, size * 1.4}, false};
    t.style.size = size;
    t.style.bold = true;
    t.style.color = white;
    t.style.align = platform::Align::Center;
    t.style.fit = true;
    platform::drawText(c, t);
  };
  line(words.tr("Advertisement"), 34, 196);
  line(words.tr("(simulated ad network: tap X to close)"), 18, 248);
  c.beginPath();
  c.addEllipse(kClose);
  c.fill({0.9, 0.3, 0.3, 1});
  // The cross, 16 units inside the button's box.
  const double l = kClose.x + 16, t = kClose.y + 16;
  const double r = kClose.right() - 16, b = kClose.bottom() - 16;
  c.beginPath();
  c.addPolyline({{l, t}, {r, b}}, false);
  c.addPolyline({{r, t}, {l, b}}, false);
  c.stroke(white, 5);
}

bool AdvertOverlay::pointer(const platform::PointerInput& in) {
  bool onClose = kClose.contains(in.at);
  // Only a release dismisses, but the result is the hit test for every phase, so a move over the
  // button also answers true.
  if (in.phase == platform::PointerPhase::Up && onClose) ads_.dismiss();
  return onClose;
}

}  // namespace app
