/*
 * Runs the pause that ends a level as a chain of label scripts: starting it sends the outer clip
 * to "a2", whose script wires the inner clip, and the inner clip's labels then block input, ask
 * for the interstitial and end the level. The follow-up's timer is a second way to that end. Both
 * ways check that the outer clip still stands at "a2" before they move it to "a1", so whichever
 * comes first ends the level and the other leaves it alone.
 */
#include "shell/advert_pause.h"

#include "engine/tables.h"
#include "shell/game_screen.h"
#include "shell/screens.h"
#include "shell/system_keys.h"

namespace shell {

void AdvertPause::bind() {
  clip_ = ctx_.main().childPtr("nMc");
  if (!clip_) {
    ctx_.trace("main timeline has no nMc on a5");
    return;
  }
  clip_->gotoAndStop("a1");
  ctx_.bindLabels(*clip_, this, {{"a1", &AdvertPause::pauseRests}, {"a2", &AdvertPause::pauseStarts}});
}

void AdvertPause::pauseStarts() {
  clip_->gotoAndStop("a2");
  if (advertShown_) return;
  inner_ = clip_->childPtr("ins");
  if (!inner_) {
    ctx_.trace("nMc has no ins on a2");
    return;
  }
  ctx_.bindLabels(*inner_, this,
                  {{"a1", &AdvertPause::innerRests},
                   {"a2", &AdvertPause::innerPlays},
                   {"a3", &AdvertPause::innerAsks},
                   {"a4", &AdvertPause::innerEnds}});
}

void AdvertPause::pauseRests() { clip_->gotoAndStop("a1"); }
void AdvertPause::innerRests() { inner_->gotoAndStop("a1"); }

void AdvertPause::innerAsks() {
  // When this test fails the request is skipped, not put off: nothing here asks again.
  if (keys_.undisturbed()) ctx_.requestInterstitial();
}

void AdvertPause::innerPlays() {
  ctx_.blockInput();
  advertAsked_ = true;
  inner_->play();
}

bool AdvertPause::running() const { return clip_ && clip_->standsAt("a2"); }

void AdvertPause::freeze() {
  if (inner_) inner_->stop();
}

void AdvertPause::resume() {
  if (inner_) inner_->play();
}

void AdvertPause::innerEnds() {
  ctx_.restoreInput();
  inner_->gotoAndStop("a4");
  // Read before the move to "a1": after it running() is false and the level would not be ended
  // here.
  bool wasRunning = running();
  clip_->gotoAndStop("a1");
  if (wasRunning) game_.endLevelAfterPause();
  ctx_.afterInterstitial();
}

void AdvertPause::followUp() {
  if (!ctx_.on(Screen::Game) || !advertAsked_) return;
  ctx_.clock().after(ctx_.owner(), 700, [this] {
    // Stays set until levelReset(); meanwhile pauseStarts() returns before it wires the inner
    // clip.
    advertShown_ = true;
    // The level is ended only once: if `ins` already reached its end, or the player has
    // gone on from the level-complete page, the pause is over and the level is left alone.
    bool wasRunning = running();
    if (clip_) {
      clip_->setVisible(false);
      clip_->gotoAndStop("a1");
    }
    // With the request forgotten, a later afterInterstitial() loads nothing unless the
    // interstitial was disposed of.
    ctx_.ads().forgetRequest();
    screens_.forgetLoaderFrozen();
    advertAsked_ = false;
    if (wasRunning) game_.endLevelAfterPause();
  });
}

void AdvertPause::ready() {
  if (!clip_) return;
  clip_->gotoAndStop("a1");
  clip_->setVisible(true);
}

// The exit door stands open: the pause plays (its script binds the inner clip).
void AdvertPause::start() {
  if (!clip_) return;
  clip_->setVisible(true);
  clip_->gotoAndStop("a2");
  if (inner_) inner_->gotoAndPlay("a2");
}

void AdvertPause::dump(nlohmann::json& o) const {
  o["ADSCLIP"] = engine::clipPath(clip_);
  o["ADS_SUBCLIP"] = engine::clipPath(inner_);
  o["FinalAdShow"] = advertAsked_;
  o["adIsshowed"] = advertShown_;
}

}  // namespace shell
