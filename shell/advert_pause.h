// The advert pause that ends a level: once the exit door stands open, the clip nMc plays its
// inner clip ins, which asks for an interstitial, and at its end (or when the interstitial's
// follow-up comes, whichever is second) the level stops and shows its level-complete page. A
// part of the shell (main_class.h).
#pragma once

#include <nlohmann/json.hpp>

#include "shell/context.h"

namespace shell {

class GameScreen;
class Screens;
class SystemKeys;

class AdvertPause {
 public:
  AdvertPause(ShellContext& ctx, GameScreen& game, Screens& screens, const SystemKeys& keys)
      : ctx_(ctx), game_(game), screens_(screens), keys_(keys) {}

  // Binds nMc on the game screen (GAME_AD_FUN).
  void bind();
  // The pause runs: nMc stands in its "a2" stretch.
  bool running() const;
  // The background and the exit dialog stop ins where it stands; their end plays it on.
  void freeze();
  void resume();
  // The pause asked for an interstitial (FinalAdShow); one was shown (adIsshowed).
  bool advertAsked() const { return advertAsked_; }
  bool advertShown() const { return advertShown_; }
  // A level's reset: no advert shown for its end yet.
  void levelReset() { advertShown_ = false; }
  // The level-complete page makes the pause ready for the next level end; an open exit door
  // starts it.
  void ready();
  void start();
  // 700 ms after an interstitial was asked for: if the pause asked, 700 ms later it is over,
  // and the level ends unless it has already (FinalPlayGoFun).
  void followUp();

  // ADSCLIP, ADS_SUBCLIP, FinalAdShow and adIsshowed as the driver dumps them.
  void dump(nlohmann::json& out) const;

 private:
  void pauseRests();   // nMc "a1"
  void pauseStarts();  // nMc reaches "a2": ins gets its scripts
  void innerRests();   // ins "a1"
  void innerPlays();   // ins "a2": input blocked
  void innerAsks();    // ins "a3": the advert asked for
  void innerEnds();    // ins "a4"

  ShellContext& ctx_;
  GameScreen& game_;
  Screens& screens_;
  const SystemKeys& keys_;
  platform::ClipPtr clip_;   // ADSCLIP: nMc
  platform::ClipPtr inner_;  // ADS_SUBCLIP: its inner clip ins
  bool advertAsked_ = false;  // FinalAdShow
  bool advertShown_ = false;  // adIsshowed
};

}  // namespace shell
