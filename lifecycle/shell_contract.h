// What a level controller reaches in the shell: the flags the two share and the few shell
// operations a controller calls. The shell (MainClass) implements it; a controller holds a
// reference.
#pragma once

#include <string>

#include "platform/clip.h"

namespace lifecycle {

class LevelController;

// The flags a controller shares with the shell. Their meaning is the shell's; the controller
// reads and sets them.
struct ShellFlags {
  bool GAME_STARTED = false;    // a level is in play
  bool HOME_PRESSED = false;    // the home prompt is open
  bool HINT_PRESSED = false;    // set and cleared within one hint press
  bool GAME_DEACTIVE = false;   // the app is in the background
  bool gameInterPause = false;  // paused for lack of a network
  bool LevelCompletbg = false;  // an exit door opened; cleared by the next Play
  bool adIsshowed = false;      // the level-end advert has been shown
  int LEVEL_NUM = 0;            // the chosen level
};

class ShellContract {
 public:
  virtual ~ShellContract() = default;

  virtual ShellFlags& flags() = 0;
  // The main timeline: everything the player sees hangs below it, and its input switch is the
  // one switch of the whole game.
  virtual platform::Clip& mainTimeline() = 0;
  // The button sound ("Button"): the shell records which one played last.
  virtual void playSound(const std::string& name) = 0;
  // A sound of the room (engine/sounds.h), heard unless the player muted the game; it leaves
  // the button sound's record alone.
  virtual void playRoomSound(const std::string& name) = 0;
  virtual void Level_next() = 0;
  virtual void HINT_CHECK_FUN() = 0;
  virtual void preloadInterstitialAd() = 0;
  virtual void destroyAd() = 0;
  virtual void banner_new() = 0;
  // The advert pause that ends a level (the clip nMc): made ready again on the level-complete
  // page, and started once the exit door stands open.
  virtual void readyAdvertPause() = 0;
  virtual void startAdvertPause() = 0;
  // Clears the shell's hold on that controller. The controller is silenced at once and
  // destroyed once the code now running has returned.
  virtual void dropLevel(LevelController& level) = 0;
  // The developer's trace (never shown to the player).
  virtual void trace(const std::string& line) = 0;
};

}  // namespace lifecycle
