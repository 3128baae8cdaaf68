/*
 * Wires the shell's parts together, relays interstitial requests between them and the adverts, and
 * gathers their state into one JSON object. The parts share one context and hold references to
 * each other. Start-up is ordered: store notices listen before the preferences are opened, and the
 * language starts before the screens are bound. From then on label scripts, buttons and timers
 * drive the parts.
 */
#include "shell/main_class.h"

#include "engine/room_data.h"
#include "lifecycle/level.h"

namespace shell {

// Members are built in the order the class declares them, so sound_ receives keys_ before keys_
// exists. A part's constructor may store such a reference but must not call through it.
MainClass::MainClass(platform::Runtime& rt, platform::Services services,
                     platform::StoreFolder& stores, const Settings& settings,
                     const engine::RoomList& rooms, StepLists walkthroughs, Trace trace)
    : ads_(services, settings, trace),
      ctx_(rt, services, ads_, trace),
      sound_(ctx_, keys_),
      select_(ctx_, rooms, game_, sound_),
      pause_(ctx_, game_, screens_, keys_),
      game_(ctx_, stores, rooms, settings.walkthroughUrls, std::move(walkthroughs), select_, pause_, sound_, keys_),
      screens_(ctx_, sound_, keys_, select_, game_, pause_, settings.privacyPolicyUrl),
      keys_(ctx_, screens_, game_, pause_, sound_),
      notices_(ctx_, stores, rooms, game_) {
  ctx_.setInterstitialRequest([this] { return requestInterstitial(); });
  ctx_.main().stop();
  ctx_.main().setPosition(0, 0);
  notices_.listen();
  prefs_.emplace(stores);
  sound_.usePreferences(*prefs_);
  // The kept language before anything is said or drawn.
  language_.emplace(rt.stage(), services.languages, *prefs_);
  language_->start();
  ctx_.setLanguage(*language_);
  // The main timeline is the stage's root, so it is on the stage from the start.
  keys_.connect();
  keys_.activate();
  ads_.start();
  screens_.bind();
  notices_.probe();
}

// This body runs before any member is destroyed, so the context is revoked while the parts its
// callbacks reach still exist.
MainClass::~MainClass() { ctx_.revoke(); }

bool MainClass::requestInterstitial() {
  // On false no follow-up is scheduled, so the caller has to carry on by itself.
  if (!ads_.network() || keys_.dialogOpen() || keys_.inBackground()) {
    ctx_.trace("showPendingInterstitial: not asked");
    return false;
  }
  ads_.showInterstitial();
  // All three parts are told, whoever asked, and each must check its own state. The loader's part
  // waits another 700 ms, so it leads to the play page 1400 ms after the request.
  ctx_.clock().after(ctx_.owner(), 700, [this] {
    screens_.followUp();
    keys_.followUp();
    pause_.followUp();
  });
  return true;
}

// --- what the code binds, and the dump -------------------------------------------------------

std::vector<platform::Binding> MainClass::bindings(const engine::RoomList& rooms) {
  std::vector<std::string> screenChildren = {"mainloadmc", "play_btn",   "rateBtn",    "PrivacyClip",
                                             "next_btns",  "level_ad",   "Loadpan_mc", "StartGameMc",
                                             "nMc",        "ext_level",  "soundBtn",   "storeNotice",
                                             "langBtn"};
  std::vector<std::string> holderLabels, levelClips;
  for (const engine::RoomEntry& row : rooms.rows()) {
    // Level 3, for example, gives the button L3, the holder label a3 and the level clip
    // MainGameMc3.
    std::string id = std::to_string(row.level);
    screenChildren.push_back("L" + id);
    holderLabels.push_back("a" + id);
    levelClips.push_back("MainGameMc" + id);
  }
  std::vector<platform::Binding> b = {
      {"", screenLabels(), screenChildren, "MainClass"},
      {"mainloadmc", {"a1", "a2", "a3", "a4", "a5"}, {}, "MainClass"},
      {"level_ad", {}, {"levelYes", "levelNo"}, "MainClass"},
      {"ext_level", {}, {"exYes", "exNo"}, "MainClass"},
      {"soundBtn", {"on", "off"}, {}, "MainClass"},
      {"storeNotice", {}, {"msg"}, "MainClass"},
      {"langBtn", {}, {"name"}, "MainClass"},
      {"Loadpan_mc", {"a1", "a2", "a3", "a4"}, {}, "MainClass"},
      {"StartGameMc", holderLabels, levelClips, "MainClass"},
      {"nMc", {"a1", "a2"}, {"ins"}, "MainClass"},
      {"nMc.ins", {"a1", "a2", "a3", "a4"}, {}, "MainClass"},
  };
  for (const engine::RoomEntry& row : rooms.rows()) {
    b.push_back({"L" + std::to_string(row.level), {}, {}, "MainClass"});
    for (auto& x : lifecycle::levelBindings(row.room(), "StartGameMc.MainGameMc" + std::to_string(row.level)))
      b.push_back(std::move(x));
  }
  return b;
}

// The parts write into one object, so a key used by two of them would keep only the later value.
nlohmann::json MainClass::dump() const {
  nlohmann::json o;
  o["GAME_MC"] = "main";
  screens_.dump(o);
  select_.dump(o);
  game_.dump(o);
  pause_.dump(o);
  keys_.dump(o);
  sound_.dump(o);
  notices_.dump(o);
  ads_.dump(o);
  return o;
}

}  // namespace shell
