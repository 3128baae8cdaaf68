// What a level controller may ask of the shell and tell it: a narrow contract of queries and
// commands named by what they mean. The shell (shell/game_screen.h) implements it and keeps
// the flags behind it; a controller holds a reference and never sees a flag itself.
#pragma once

#include <string>

#include "platform/clip.h"

namespace lifecycle {

class LevelController;

class ShellContract {
 public:
  virtual ~ShellContract() = default;

  // --- what the level asks -------------------------------------------------------------
  // The main timeline: everything the player sees hangs below it, and its input switch is the
  // one switch of the whole game.
  virtual platform::Clip& mainTimeline() = 0;
  // The home prompt is open (the panel, the inspection items and the look do not react).
  virtual bool homePromptOpen() const = 0;
  // The game is paused for want of a network (behind the offline popup).
  virtual bool offlinePaused() const = 0;
  // The level's clocks tick: a level is in play, the app in front, and no prompt, hint or
  // offline pause lies over it.
  virtual bool clocksRun() const = 0;

  // --- what the level tells it -----------------------------------------------------------
  // A level is set up for play, or has stopped.
  virtual void levelInPlay(bool inPlay) = 0;
  // The home prompt opened or closed.
  virtual void homePrompt(bool open) = 0;
  // Hint was pressed: the shell opens the level's walkthrough.
  virtual void openHint() = 0;
  // The network went (the game pauses) or came back (the pause, if any, ends and the banner
  // is made again).
  virtual void networkLost() = 0;
  virtual void networkBack() = 0;
  // The exit door started to open; a new game (Play) ends that, for the advert flows.
  virtual void exitDoorOpened() = 0;
  virtual void newGameStarted() = 0;
  // The level was reset: an interstitial is readied for its end, none shown yet.
  virtual void levelReset() = 0;
  // The advert pause that ends a level (the clip nMc): made ready again on the level-complete
  // page, and started once the exit door stands open.
  virtual void readyAdvertPause() = 0;
  virtual void startAdvertPause() = 0;
  // Home confirmed or Next level: the shell drops the controller (silenced at once, destroyed
  // once the code now running has returned) and shows the level select.
  virtual void backToLevelSelect(LevelController& level) = 0;
  // The button sound ("Button"): the shell records which one played last.
  virtual void playSound(const std::string& name) = 0;
  // A sound of the room (engine/sounds.h), heard unless the player muted the game; it leaves
  // the button sound's record alone.
  virtual void playRoomSound(const std::string& name) = 0;
  // The developer's trace (never shown to the player).
  virtual void trace(const std::string& line) = 0;
};

}  // namespace lifecycle
