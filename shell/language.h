// The title screen's language button, and the game's own pages in the player's language. A
// press shows the game in the next language it has (English first, then the others in their
// list's order, round again) and keeps the choice in the preferences for later launches; the
// button names the language shown, in itself.
#pragma once

#include <string>

#include "platform/clip.h"
#include "platform/languages.h"
#include "platform/preferences.h"
#include "platform/stage.h"

namespace shell {

class LanguageChoice {
 public:
  // The button is the main timeline's `langBtn`, on the screen that shows it.
  LanguageChoice(platform::Stage& stage, platform::Languages* languages, platform::Preferences& prefs)
      : stage_(stage), languages_(languages), prefs_(prefs) {}
  // The language kept from an earlier press, unless this run names its own: shown once its
  // catalogue is ready (at once on a desktop). One the game no longer has is passed by.
  void start();
  // The button shows the name of the language the game is in.
  void show();
  // The next language: shown once its catalogue is ready (at once on a desktop), then kept.
  void next();
  // What a link to one of the game's own pages opens in the language shown: the page of the
  // same name in the language's folder ("de/walkthrough/level1.html#step-2"), for each
  // language the player can choose; English, and any other language, the page itself.
  std::string page(const std::string& link) const;

 private:
  platform::Stage& stage_;
  platform::Languages* languages_;
  platform::Preferences& prefs_;
  platform::Owner owner_;
};

}  // namespace shell
