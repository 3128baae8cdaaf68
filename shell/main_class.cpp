#include "shell/main_class.h"

#include "shell/layout.h"

namespace shell {

using platform::Clip;

namespace {
constexpr const char* kMutedKey = "muted";  // in the preferences store
}  // namespace

MainClass::MainClass(platform::Runtime& rt, platform::Services services,
                     platform::StoreFolder& stores, const Settings& settings,
                     const engine::RoomList& rooms, Walkthroughs walkthroughs, Trace trace)
    : rt_(rt),
      svc_(services),
      stores_(stores),
      rooms_(rooms),
      trace_(std::move(trace)),
      ads_(services, settings, trace_),
      _privacyPolicyUrl(settings.privacyPolicyUrl),
      WalkIdArr(settings.walkthroughUrls),
      walkthroughs_(std::move(walkthroughs)) {
  GAME_MC = &rt_.stage().root();
  GAME_MC->stop();
  GAME_MC->setPosition(0, 0);
  stores_.onWriteFailed([this](const platform::Store&, const std::string&) { showSaveNotice(); });
  stores_.onKeptAside([this](const platform::Store& s, const std::filesystem::path& aside) {
    tellKeptAside(s.name(), s.file(), aside);
  });
  // Opened once the notices are wired: a damaged file is told on screen, not only on stderr.
  prefs_.emplace(stores_);
  muted_ = prefs_->flag(kMutedKey, false);
  // The kept language before anything is said or drawn.
  language_.emplace(rt_.stage(), svc_.languages, *prefs_);
  language_->start();
  // The main timeline is the stage's root, so it is on the stage from the start.
  StageInit();
  // Found now, while the player can still choose, not at the first save (which may be the
  // last, as the window closes).
  if (std::string why = stores_.probeWrite(); !why.empty()) tellUnwritableStore(why);
}

MainClass::~MainClass() {
  stores_.onWriteFailed({});
  stores_.onKeptAside({});
  owner_.revoke();
  live_.reset();
  dropped_.clear();
}

Clip* MainClass::child(const char* name) const {
  Clip* c = GAME_MC->child(name);
  if (!c && trace_) trace_(std::string("main timeline has no ") + name + " on " + GAME_MC->currentLabel());
  return c;
}

Clip* MainClass::button(Clip* c, const char* handler, std::function<void()> onClick) {
  if (!c) return nullptr;
  c->arm(owner_, handler, [fn = std::move(onClick)](const platform::PointerEvent&) { fn(); });
  return c;
}

void MainClass::unbutton(Clip* c, const char* handler) {
  if (c) c->disarm(owner_, handler);
}

// Once per run of failed saves (the store says when): the player learns that progress is not
// being kept, and plays on.
void MainClass::showSaveNotice() {
  Clip* notice = child("saveNotice");
  if (!notice) return;
  notice->setY(0);
  saveNoticeShown = true;
  rt_.clock().after(owner_, kSaveNoticeMs, [this] {
    if (Clip* n = child("saveNotice")) n->setY(kHiddenY);
    saveNoticeShown = false;
  });
}

namespace {

// A path short enough for one line of the notice: its file name whole, the folders before it
// cut from the left.
std::string shortPath(const std::filesystem::path& p, size_t most) {
  std::string s = p.string();
  if (s.size() <= most) return s;
  std::string name = p.filename().string();
  if (name.size() + 2 >= most) return "…" + name.substr(name.size() - std::min(name.size(), most - 1));
  return "…" + s.substr(s.size() - (most - 1));
}

// One line of the notice holds this many characters of a path in any font the game draws.
constexpr size_t kNoticePath = 64;
// The notice stands left of a level start page's Rate button; elsewhere it is centred.
constexpr double kCentredNoticeX = 82;

}  // namespace

void MainClass::showStoreNotice(const std::string& text, double x, std::function<bool()> stays) {
  Clip* notice = child("storeNotice");
  if (!notice) return;
  if (Clip* msg = notice->child("msg")) msg->setText(text);
  notice->setPosition(x, 0);
  storeNotice = text;
  if (!stays()) {
    rt_.clock().after(owner_, kSaveNoticeMs, [this, text] {
      if (storeNotice == text) hideStoreNotice();
    });
    return;
  }
  notice->onEnterFrame(owner_, "storeNoticeStays", [this, stays = std::move(stays)] {
    if (!stays()) hideStoreNotice();
  });
}

void MainClass::hideStoreNotice() {
  storeNotice.clear();
  if (Clip* notice = GAME_MC->child("storeNotice")) {
    notice->setY(kHiddenY);
    notice->offEnterFrame(owner_, "storeNoticeStays");
  }
}

void MainClass::tellUnwritableStore(const std::string& why) {
  size_t colon = why.find(": ");
  const platform::Catalogue& words = rt_.stage().catalogue();
  // TRANSLATORS: {reason} is the system's own words (in English), {path} a folder's path.
  showStoreNotice(platform::fill(words.tr("Nothing can be saved in the game's folder ({reason}):\n"
                                          "{path}\n"
                                          "Play on without saving, or quit and make that folder writable."),
                                 {{"reason", why.substr(colon == std::string::npos ? 0 : colon + 2)},
                                  {"path", shortPath(stores_.dir(), kNoticePath)}}),
                  kCentredNoticeX, [this] { return !on("a5"); });
}

void MainClass::tellKeptAside(const std::string& store, const std::filesystem::path& file,
                              const std::filesystem::path& aside) {
  // The player's choices are read as the game starts: told from then until a level is entered,
  // as an unwritable folder is.
  const platform::Catalogue& words = rt_.stage().catalogue();
  if (store == platform::Preferences::kStoreName) {
    showStoreNotice(
        platform::fill(aside.empty() ? words.tr("Your preferences could not be read, nor moved out of the way:\n"
                                                "{path}\n"
                                                "stays as it is, and your choices are not kept.")
                                     : words.tr("Your preferences could not be read, so they were kept aside as\n"
                                                "{path}\n"
                                                "for you to look at. The game starts with its usual choices."),
                       {{"path", shortPath(aside.empty() ? file : aside, kNoticePath)}}),
        kCentredNoticeX, [this] { return !on("a5"); });
    return;
  }
  const engine::RoomEntry* row = nullptr;
  for (const engine::RoomEntry& r : rooms_.rows())
    if (r.room().storeName == store) row = &r;
  // TRANSLATORS: {path} is a file's path, on a line of its own.
  std::string text = platform::fill(
      aside.empty() ? words.tr("Your saved game could not be read, nor moved out of the way:\n"
                               "{path}\n"
                               "stays as it is, and nothing is saved over it.")
                    : words.tr("Your saved game could not be read, so it was kept aside as\n"
                               "{path}\n"
                               "for you to look at. A new game starts the level afresh."),
      {{"path", shortPath(aside.empty() ? file : aside, kNoticePath)}});
  // Told on the level's start page, which is being set up now: shown once it stands, and for
  // as long as it does.
  rt_.clock().after(owner_, 0, [this, text, level = row ? row->level : 0] {
    showStoreNotice(text, 0, [this, level] {
      return on("a5") && live_ && live_->level() == level &&
             live_->levelClip().currentLabel() == "PLAYPAGE";
    });
  });
}

void MainClass::trace(const std::string& line) {
  if (trace_) trace_(line);
}

// --- start-up ----------------------------------------------------------------------------

void MainClass::StageInit() {
  if (svc_.lifecycle) {
    svc_.lifecycle->activated.connect(owner_, "onResume", [this] { onResume(); });
    svc_.lifecycle->activated.connect(owner_, "handleActivate", [this] { handleActivate(); });
    svc_.lifecycle->deactivated.connect(owner_, "handleDeactivate", [this] { handleDeactivate(); });
    svc_.lifecycle->closeRequested.connect(owner_, "handleCloseRequest",
                                           [this] { handleCloseRequest(); });
  }
  if (svc_.keys)
    svc_.keys->keyDown.connect(owner_, "handleKeys",
                               [this](platform::KeyEvent& e) { handleKeys(e); });
  handleActivate();
  ads_.start();
  GAME_START_FUN();
}

void MainClass::bindLabels(Clip& clip,
                           std::initializer_list<std::pair<const char*, Handler>> labels) {
  for (auto& [label, handler] : labels)
    clip.setLabelScript(label, owner_, [this, h = handler] { (this->*h)(); });
}

void MainClass::GAME_START_FUN() {
  bindLabels(*GAME_MC, {{"a1", &MainClass::MAIN_LOADER_FUN},
                        {"a2", &MainClass::PLAY_PAGE_FUN},
                        {"a3", &MainClass::INSTRUCTION_PAGE_FUN},
                        {"a4", &MainClass::LEVEL_SELECT_PAGE_FUN},
                        {"a5", &MainClass::GAME_PROCESS_FUN}});
}

void MainClass::MAIN_LOADER_FUN() {
  GAME_MC->gotoAndStop("a1");
  Clip* loader = child("mainloadmc");
  if (!loader) return;
  bindLabels(*loader, {{"a1", &MainClass::loader_FUN1},
                       {"a2", &MainClass::loader_FUN2},
                       {"a3", &MainClass::loader_FUN3},
                       {"a4", &MainClass::loader_FUN4},
                       {"a5", &MainClass::loader_FUN5}});
}

void MainClass::loader_FUN1() {
  Clip* loader = GAME_MC->child("mainloadmc");
  if (!loader) return;
  loader->gotoAndStop("a1");
  if (!onLoaderStart)
    rt_.clock().after(owner_, 1000, [this] {
      // The loader belongs to "a1": once the player has left it, there is nothing to play.
      if (Clip* l = GAME_MC->child("mainloadmc")) l->gotoAndPlay("a2");
    });
}

void MainClass::loader_FUN2() {
  Main_DisabledFunc();
  if (ads_.network()) ads_.loadInterstitial();
}

void MainClass::loader_FUN3() { onLoaderStart = true; }

void MainClass::loader_FUN4() {
  if (!isBackground && !BackPressed && !flags_.GAME_DEACTIVE) showPendingInterstitial();
}

void MainClass::loader_FUN5() {
  Main_EnabledFunc();
  disposeInterstitial();
  GAME_MC->gotoAndStop("a2");
  InterstitialAdFun();
}

// --- screens -----------------------------------------------------------------------------

void MainClass::PLAY_PAGE_FUN() {
  GAME_MC->gotoAndStop("a2");
  disposeInterstitial();
  Main_EnabledFunc();
  SOUND_BTN_FUN();
  language_->show();
  button(child("langBtn"), "LANGUAGE_BTN_FUN", [this] {
    playSound("Button");
    language_->next();
  });
  button(child("play_btn"), "PLAY_FUN", [this] { PLAY_FUN(); });
  button(child("rateBtn"), "rateBtnFun", [this] { rateBtnFun(); });
}

void MainClass::INSTRUCTION_PAGE_FUN() {
  GAME_MC->gotoAndStop("a3");
  SOUND_BTN_FUN();
  button(child("PrivacyClip"), "PrivacyBtnFun", [this] { PrivacyBtnFun(); });
  button(child("next_btns"), "nextBtnFun", [this] { nextBtnFun(); });
  button(child("rateBtn"), "rateBtnFun", [this] { rateBtnFun(); });
}

void MainClass::PLAY_FUN() {
  playSound("Button");
  unbutton(GAME_MC->child("play_btn"), "PLAY_FUN");
  GAME_MC->gotoAndStop("a3");
}

void MainClass::PrivacyBtnFun() {
  playSound("Button");
  openLink(_privacyPolicyUrl);
}

void MainClass::openLink(const std::string& link) {
  if (!svc_.browser || link.empty()) return;
  if (platform::isWebAddress(link))
    svc_.browser->open(link);
  else
    svc_.browser->openPage(language_->page(link));
}

void MainClass::nextBtnFun() {
  playSound("Button");
  unbutton(GAME_MC->child("next_btns"), "nextBtnFun");
  GAME_MC->gotoAndStop("a4");
}

void MainClass::rateBtnFun() { playSound("Button"); }

// Not one of the buttons that click: switching the sound on says so by the sound itself.
void MainClass::SOUND_BTN_FUN() {
  Clip* b = GAME_MC->child("soundBtn");
  if (!b) return;
  b->gotoAndStop(muted_ ? "off" : "on");
  button(b, "SOUND_BTN_FUN", [this] { setMuted(!muted_); });
}

void MainClass::setMuted(bool on) {
  muted_ = on;
  if (on && svc_.sound) svc_.sound->stopAll();
  prefs_->set(kMutedKey, on);
  if (Clip* b = GAME_MC->child("soundBtn")) b->gotoAndStop(on ? "off" : "on");
}

bool MainClass::audible() const { return svc_.sound && !muted_ && !flags_.GAME_DEACTIVE; }

// --- the level select and the game screen --------------------------------------------------

bool MainClass::unlocked(int n) const {
  const engine::RoomEntry* row = rooms_.find(n);
  if (!row) return false;
  if (row->unlock == engine::Unlock::Open) return true;
  auto it = unlocked_.find(n);
  return it != unlocked_.end() && it->second;
}

void MainClass::LEVEL_SELECT_PAGE_FUN() {
  GAME_MC->gotoAndStop("a4");
  SOUND_BTN_FUN();
  flags_.GAME_STARTED = false;
  if (!GAME_ONCE) {
    GAME_ONCE = true;
    banner_new();
  }
  ads_.reloadIfDisposed();
  preloadRewardAd();
  for (const engine::RoomEntry& row : rooms_.rows()) {
    int n = row.level;
    Clip* b = child(("L" + std::to_string(n)).c_str());
    if (!b) continue;
    b->arm(owner_, "SELECT_LEVEL_FUN",
           [this, n](const platform::PointerEvent& e) { SELECT_LEVEL_FUN(n, *e.current); });
    b->gotoAndStop(unlocked(n) ? 1 : 2);
  }
}

void MainClass::SELECT_LEVEL_FUN(int n, platform::Clip& button) {
  SELECT_CLIP = button.shared_from_this();
  flags_.LEVEL_NUM = n;
  if (unlocked(n))
    GAME_MC->gotoAndStop("a5");
  else
    Ad_Show_Func();
}

void MainClass::GAME_PROCESS_FUN() {
  GAME_MC->gotoAndStop("a5");
  SOUND_BTN_FUN();
  LOADPANCLIP = GAME_MC->childPtr("Loadpan_mc");
  if (LOADPANCLIP) {
    LOADPANCLIP->gotoAndStop("a1");
    bindLabels(*LOADPANCLIP, {{"a1", &MainClass::LOADPANCLIP_1},
                              {"a2", &MainClass::LOADPANCLIP_2},
                              {"a3", &MainClass::LOADPANCLIP_3},
                              {"a4", &MainClass::LOADPANCLIP_4}});
    LOADPANCLIP->gotoAndPlay("a2");
  } else {
    trace("main timeline has no Loadpan_mc on a5");
  }
  GAME_MC_SUB = GAME_MC->childPtr("StartGameMc");
  GAMELEVEL_START_FUN();
  GAME_AD_FUN();
}

void MainClass::LOADPANCLIP_1() { LOADPANCLIP->gotoAndStop("a1"); }
void MainClass::LOADPANCLIP_2() { Main_DisabledFunc(); }
void MainClass::LOADPANCLIP_3() { Main_EnabledFunc(); }
void MainClass::LOADPANCLIP_4() {
  LOADPANCLIP->gotoAndStop("a4");
  LOADPANCLIP->gotoAndStop("a1");
}

// The level holder StartGameMc shows frame LEVEL_NUM; its label "a<n>" starts level n.
void MainClass::GAMELEVEL_START_FUN() {
  if (!GAME_MC_SUB) {
    trace("main timeline has no StartGameMc on a5");
    return;
  }
  for (const engine::RoomEntry& row : rooms_.rows())
    GAME_MC_SUB->setLabelScript("a" + std::to_string(row.level), owner_,
                                [this, n = row.level] { startLevel(n); });
  GAME_MC_SUB->gotoAndStop(flags_.LEVEL_NUM);
}

// LEVEL_<n>_FUN: a fresh controller for level n on its level clip MainGameMc<n>.
void MainClass::startLevel(int n) {
  const engine::RoomEntry* row = rooms_.find(n);
  if (!row) return;
  std::string id = std::to_string(n);
  GAME_MC_SUB->gotoAndStop("a" + id);
  platform::ClipPtr& field = levelClips_[n];
  field = GAME_MC_SUB->childPtr("MainGameMc" + id);
  if (live_) dropLevel(*live_);
  if (!field) {
    trace("StartGameMc has no MainGameMc" + id);
    return;
  }
  live_ = std::make_unique<lifecycle::LevelController>(
      row->room(), field, lifecycle::LevelContext{*this, rt_, svc_, stores_});
}

void MainClass::dropLevel(lifecycle::LevelController& lvl) {
  if (live_.get() != &lvl) return;
  live_->silence();
  dropped_.push_back(std::move(live_));
  // The controller may be the caller: free it once the code now running has returned.
  rt_.clock().after(owner_, 0, [this] { dropped_.clear(); });
}

void MainClass::Level_next() { GAME_MC->gotoAndStop("a4"); }

void MainClass::playSound(const std::string& name) {
  subSoundClass = name;
  subSoundChannel = audible() ? svc_.sound->play(name) : 0;
}

void MainClass::playRoomSound(const std::string& name) {
  if (audible()) svc_.sound->play(name);
}

void MainClass::Main_DisabledFunc() { GAME_MC->setInputEnabled(false); }
void MainClass::Main_EnabledFunc() { GAME_MC->setInputEnabled(true); }

void MainClass::HINT_CHECK_FUN() {
  if (!flags_.HINT_PRESSED) return;
  flags_.HINT_PRESSED = false;
  openLink(hintLink());
}

std::string MainClass::hintLink() const {
  int n = flags_.LEVEL_NUM;
  if (n < 1 || n >= int(WalkIdArr.size())) return "";
  const std::string& link = WalkIdArr[n];
  // A settings file may name any page or address: only the level's own walkthrough page has
  // the level's steps on it.
  auto w = walkthroughs_.find(n);
  if (link != walkthroughPage(n) || w == walkthroughs_.end() || !live_ || live_->level() != n)
    return link;
  return link + w->second.pageState(live_->room());
}

// --- what the code binds, and the dump -------------------------------------------------------

std::vector<platform::Binding> MainClass::bindings(const engine::RoomList& rooms) {
  std::vector<std::string> screenChildren = {"mainloadmc", "play_btn",   "rateBtn",    "PrivacyClip",
                                             "next_btns",  "level_ad",   "Loadpan_mc", "StartGameMc",
                                             "nMc",        "ext_level",  "soundBtn",   "storeNotice",
                                             "langBtn"};
  std::vector<std::string> holderLabels, levelClips;
  for (const engine::RoomEntry& row : rooms.rows()) {
    std::string id = std::to_string(row.level);
    screenChildren.push_back("L" + id);
    holderLabels.push_back("a" + id);
    levelClips.push_back("MainGameMc" + id);
  }
  std::vector<platform::Binding> b = {
      {"", {"a1", "a2", "a3", "a4", "a5"}, screenChildren, "MainClass"},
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

nlohmann::json MainClass::dump() const {
  const auto& clip = engine::clipPath;
  nlohmann::json o;
  o["GAME_MC"] = "main";
  o["GAME_MC_SUB"] = clip(GAME_MC_SUB);
  o["LOADPANCLIP"] = clip(LOADPANCLIP);
  o["SELECT_CLIP"] = clip(SELECT_CLIP);
  o["LEVEL_NUM"] = flags_.LEVEL_NUM;
  for (const engine::RoomEntry& row : rooms_.rows()) {
    int n = row.level;
    std::string id = std::to_string(n);
    auto it = levelClips_.find(n);
    o["GAME_MC_SUB_LEVEL" + id] = clip(it == levelClips_.end() ? nullptr : it->second);
    o["Obj" + id] = live_ && live_->level() == n ? nlohmann::json("Level" + id) : nlohmann::json(nullptr);
    if (row.unlock != engine::Unlock::Open) o["LevelAdShow" + id] = unlocked(n);
  }
  o["GAME_ONCE"] = GAME_ONCE;
  o["GAME_STARTED"] = flags_.GAME_STARTED;
  o["subSoundClass"] = subSoundClass;
  o["subSoundChannel"] = subSoundChannel;
  o["muted"] = muted_;
  o["HOME_PRESSED"] = flags_.HOME_PRESSED;
  o["HINT_PRESSED"] = flags_.HINT_PRESSED;
  o["GAME_DEACTIVE"] = flags_.GAME_DEACTIVE;
  o["gameInterPause"] = flags_.gameInterPause;
  o["LevelCompletbg"] = flags_.LevelCompletbg;
  o["adIsshowed"] = flags_.adIsshowed;
  o["isBackground"] = isBackground;
  o["saveNoticeShown"] = saveNoticeShown;
  o["storeNotice"] = storeNotice.empty() ? nlohmann::json(nullptr) : nlohmann::json(storeNotice);
  o["BackPressed"] = BackPressed;
  o["onLoaderStart"] = onLoaderStart;
  o["LoadOnce"] = LoadOnce;
  o["OnLoaderComplete"] = OnLoaderComplete;
  o["FinalAdShow"] = FinalAdShow;
  o["ExitAdShow"] = ExitAdShow;
  o["ADSCLIP"] = clip(ADSCLIP);
  o["ADS_SUBCLIP"] = clip(ADS_SUBCLIP);
  o["_privacyPolicyUrl"] = _privacyPolicyUrl;
  o["WalkIdArr"] = WalkIdArr;
  ads_.dump(o);
  return o;
}

}  // namespace shell
