// The main timeline's screens, by name: the loading screen and its loader, the play page, the
// instructions, the level select (level_select.h) and the game screen with its loading panel
// (game_screen.h, advert_pause.h). Each screen's label runs its page when the timeline arrives
// there. A part of the shell (main_class.h).
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "shell/context.h"

namespace shell {

class AdvertPause;
class GameScreen;
class LevelSelect;
class ShellSound;
class SystemKeys;

class Screens {
 public:
  Screens(ShellContext& ctx, ShellSound& sound, const SystemKeys& keys, LevelSelect& select,
          GameScreen& game, AdvertPause& pause, std::string privacyLink)
      : ctx_(ctx),
        sound_(sound),
        keys_(keys),
        select_(select),
        game_(game),
        pause_(pause),
        privacyLink_(std::move(privacyLink)) {}

  // Binds each screen's label to its page (start-up).
  void bind();

  // --- the loader ------------------------------------------------------------------------
  // The loader has reached its third label: the system keys open the exit flow instead of
  // quitting (onLoaderStart); Yes of the exit dialog forgets it.
  bool loaderPassedThird() const { return loaderPassed_; }
  void forgetLoaderPassedThird() { loaderPassed_ = false; }
  // The background and the exit dialog freeze the loader in its "a4" stretch, and their end
  // plays it on.
  void freezeLoaderInBackground() { holdLoader(loaderFrozenInBackground_); }
  void resumeLoaderFromBackground() { releaseLoader(loaderFrozenInBackground_); }
  void freezeLoaderUnderDialog() { holdLoader(loaderFrozenByDialog_); }
  void resumeLoaderFromDialog() { releaseLoader(loaderFrozenByDialog_); }
  void forgetLoaderFrozen() { loaderFrozenInBackground_ = false; }
  // 700 ms after an interstitial was asked for from the loader's "a4": the play page comes
  // 700 ms later unless the loader got there by itself (PlayGoFun).
  void followUp();

  // --- the game screen's loading panel ---------------------------------------------------
  // Stops it where it stands (the dialog: from its frame 2 on; the background: in its "a3"
  // stretch up to frame 75), and plays it on from frame 2 on.
  void freezePanel();
  void freezePanelInBackground();
  void resumePanel();

  // onLoaderStart, LoadOnce, OnLoaderComplete, LOADPANCLIP and _privacyPolicyUrl as the
  // driver dumps them.
  void dump(nlohmann::json& out) const;

 private:
  // The screens, each run when the main timeline arrives at its label.
  void showLoading();       // MAIN_LOADER_FUN
  void showPlayPage();      // PLAY_PAGE_FUN
  void showInstructions();  // INSTRUCTION_PAGE_FUN
  void showLevelSelect();   // LEVEL_SELECT_PAGE_FUN
  void showGame();          // GAME_PROCESS_FUN
  // The loader's labels a1..a5: it waits a second, blocks input and asks for an interstitial
  // (a2), has passed its third label (a3), asks to show it (a4), hands over to the play page.
  void loaderWaits();
  void loaderLoads();
  void loaderPasses();
  void loaderAsks();
  void loaderEnds();
  // The loading panel's labels: at rest, holding input from "a2" to "a3", done at "a4".
  void panelRests();
  void panelBlocks();
  void panelRestores();
  void panelEnds();
  bool panelFrom2() const;
  void clicking(const char* name, const char* handler, std::function<void()> then);
  std::function<void()> onTo(const char* name, const char* handler, Screen next);
  void holdLoader(bool& held);
  void releaseLoader(bool& held);
  platform::Clip* loader() const { return ctx_.main().child("mainloadmc"); }

  ShellContext& ctx_;
  ShellSound& sound_;
  const SystemKeys& keys_;
  LevelSelect& select_;
  GameScreen& game_;
  AdvertPause& pause_;
  std::string privacyLink_;              // _privacyPolicyUrl
  platform::ClipPtr panel_;              // LOADPANCLIP: Loadpan_mc
  bool loaderPassed_ = false;            // onLoaderStart
  bool loaderFrozenByDialog_ = false;    // LoadOnce
  bool loaderFrozenInBackground_ = false;  // OnLoaderComplete
};

}  // namespace shell
