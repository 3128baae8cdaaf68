// The screens before a level: the loader, the play page and the instructions; and how the
// main timeline's labels lead to the level select and the game screen.
#include "shell/screens.h"

#include "engine/tables.h"
#include "shell/advert_pause.h"
#include "shell/game_screen.h"
#include "shell/language.h"
#include "shell/level_select.h"
#include "shell/sound.h"
#include "shell/system_keys.h"

namespace shell {

using platform::Clip;

void Screens::bind() {
  static constexpr std::pair<Screen, void (Screens::*)()> pages[] = {
      {Screen::Loading, &Screens::showLoading},         {Screen::PlayPage, &Screens::showPlayPage},
      {Screen::Instructions, &Screens::showInstructions}, {Screen::LevelSelect, &Screens::showLevelSelect},
      {Screen::Game, &Screens::showGame}};
  for (const auto& entry : pages) {
    void (Screens::*page)() = entry.second;
    ctx_.main().setLabelScript(label(entry.first), ctx_.owner(), [this, page] { (this->*page)(); });
  }
}

// --- the loading screen ----------------------------------------------------------------------

void Screens::showLoading() {
  ctx_.show(Screen::Loading);
  Clip* l = ctx_.child("mainloadmc");
  if (!l) return;
  ctx_.bindLabels(*l, this,
                  {{"a1", &Screens::loaderWaits},
                   {"a2", &Screens::loaderLoads},
                   {"a3", &Screens::loaderPasses},
                   {"a4", &Screens::loaderAsks},
                   {"a5", &Screens::loaderEnds}});
}

void Screens::loaderWaits() {
  Clip* l = loader();
  if (!l) return;
  l->gotoAndStop("a1");
  if (!loaderPassed_)
    ctx_.clock().after(ctx_.owner(), 1000, [this] {
      // The loader belongs to "a1": once the player has left it, there is nothing to play.
      if (Clip* now = loader()) now->gotoAndPlay("a2");
    });
}

void Screens::loaderLoads() {
  ctx_.blockInput();
  if (ctx_.ads().network()) ctx_.ads().loadInterstitial();
}

void Screens::loaderPasses() { loaderPassed_ = true; }

void Screens::loaderAsks() {
  if (keys_.undisturbed()) ctx_.requestInterstitial();
}

void Screens::loaderEnds() {
  ctx_.restoreInput();
  ctx_.ads().disposeInterstitial();
  ctx_.show(Screen::PlayPage);
  ctx_.afterInterstitial();
}

// The loader stops in its "a4" stretch, `held` remembering who stopped it; that one plays it on.
void Screens::holdLoader(bool& held) {
  if (Clip* l = loader(); l && l->standsAt("a4")) {
    held = true;
    l->stop();
  }
}

void Screens::releaseLoader(bool& held) {
  if (!held) return;
  held = false;
  if (Clip* l = loader()) l->play();
}

void Screens::followUp() {
  if (ctx_.on(Screen::Loading) && loaderPassed_)
    if (Clip* l = loader(); l && l->standsAt("a4"))
      ctx_.clock().after(ctx_.owner(), 700, [this] {
        // The loader may have reached the play page by itself meanwhile, and the player gone on.
        if (!ctx_.on(Screen::Loading)) return;
        ctx_.ads().forgetRequest();
        loaderFrozenInBackground_ = false;
        ctx_.show(Screen::PlayPage);
      });
}

// --- the play page and the instructions --------------------------------------------------------

// A button of the first pages: it clicks (the button sound), then does what it does.
void Screens::clicking(const char* name, const char* handler, std::function<void()> then) {
  ctx_.button(ctx_.child(name), handler, [this, then = std::move(then)] {
    sound_.playButton("Button");
    if (then) then();
  });
}

// What a page's way on does: it stops reacting, and the next screen shows.
std::function<void()> Screens::onTo(const char* name, const char* handler, Screen next) {
  return [this, name, handler, next] {
    ctx_.unbutton(ctx_.main().child(name), handler);
    ctx_.show(next);
  };
}

void Screens::showPlayPage() {
  ctx_.show(Screen::PlayPage);
  ctx_.ads().disposeInterstitial();
  ctx_.restoreInput();
  sound_.wireButton();
  if (LanguageChoice* language = ctx_.language()) {
    language->show();
    clicking("langBtn", "LANGUAGE_BTN_FUN", [language] { language->next(); });
  }
  clicking("play_btn", "PLAY_FUN", onTo("play_btn", "PLAY_FUN", Screen::Instructions));
  clicking("rateBtn", "rateBtnFun", {});
}

void Screens::showInstructions() {
  ctx_.show(Screen::Instructions);
  sound_.wireButton();
  clicking("PrivacyClip", "PrivacyBtnFun", [this] { ctx_.openLink(privacyLink_); });
  clicking("next_btns", "nextBtnFun", onTo("next_btns", "nextBtnFun", Screen::LevelSelect));
  clicking("rateBtn", "rateBtnFun", {});
}

void Screens::showLevelSelect() {
  ctx_.show(Screen::LevelSelect);
  sound_.wireButton();
  select_.show();
}

// --- the game screen ---------------------------------------------------------------------------

void Screens::showGame() {
  ctx_.show(Screen::Game);
  sound_.wireButton();
  panel_ = ctx_.main().childPtr("Loadpan_mc");
  if (panel_) {
    panel_->gotoAndStop("a1");
    ctx_.bindLabels(*panel_, this,
                    {{"a1", &Screens::panelRests},
                     {"a2", &Screens::panelBlocks},
                     {"a3", &Screens::panelRestores},
                     {"a4", &Screens::panelEnds}});
    panel_->gotoAndPlay("a2");
  } else {
    ctx_.trace("main timeline has no Loadpan_mc on a5");
  }
  game_.enter();
  pause_.bind();
}

void Screens::panelRests() { panel_->gotoAndStop("a1"); }
void Screens::panelBlocks() { ctx_.blockInput(); }
void Screens::panelRestores() { ctx_.restoreInput(); }

void Screens::panelEnds() {
  panel_->gotoAndStop("a4");
  panel_->gotoAndStop("a1");
}

bool Screens::panelFrom2() const { return panel_ && panel_->currentFrame() >= 2; }

void Screens::freezePanel() {
  if (panelFrom2()) panel_->stop();
}

void Screens::freezePanelInBackground() {
  if (panel_ && panel_->standsAt("a3") && panel_->currentFrame() >= 2 && panel_->currentFrame() <= 75)
    panel_->stop();
}

void Screens::resumePanel() {
  if (panelFrom2()) panel_->play();
}

void Screens::dump(nlohmann::json& o) const {
  o["LOADPANCLIP"] = engine::clipPath(panel_);
  o["onLoaderStart"] = loaderPassed_;
  o["LoadOnce"] = loaderFrozenByDialog_;
  o["OnLoaderComplete"] = loaderFrozenInBackground_;
  o["_privacyPolicyUrl"] = privacyLink_;
}

}  // namespace shell
