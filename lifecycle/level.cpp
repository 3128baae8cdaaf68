/*
 * Drives a level from its start page through play to its complete page, mostly by moving the level
 * clip and letting the label scripts react. PLAYPAGE decides between a saved and a new game, a1 to
 * a3 enter the room's walls, and FinalPage shows the result and empties the store. Both ways into
 * play end in setUp(), which needs the room already reset or loaded and the clip already on its
 * scene. The run data in the room is shared by the timers, the pages and the dump, and the store
 * outlasts a visit to the level.
 */
#include "lifecycle/level.h"

#include "engine/sounds.h"
#include "rooms/rooms.h"

namespace lifecycle {

using platform::Clip;

// The room receives this object as its host while the controller is still being built, so the
// store opens after it and the buttons and labels are bound only in the body.
LevelController::LevelController(const engine::RoomData& room, platform::ClipPtr levelClip,
                                 LevelContext ctx)
    : shell_(ctx.shell),
      rt_(ctx.runtime),
      svc_(ctx.services),
      room_(room, std::move(levelClip), *this, ctx.shell.mainTimeline(), ctx.runtime),
      store_(ctx.stores.open(room.storeName)) {
  room_.bindButtons();
  // Frame 2 marks a game to continue: the store has values and checkSave() returns no fault. An
  // empty or faulty store gives frame 1.
  if (Clip* load = clip().child("LOADBTN"))
    load->gotoAndStop(store_->size() > 0 && !checkSave() ? 2 : 1);
  bindLevelLabels();
}

LevelController::~LevelController() = default;

void LevelController::silence() { room_.silence(); }

// Outlines appear only during active play, so an open home prompt or an offline pause holds them
// back.
void LevelController::reveal() {
  if (inPlay() && !shell_.homePromptOpen() && !shell_.offlinePaused()) room_.reveal();
}

void LevelController::bindLevelLabels() {
  Clip& c = clip();
  c.setLabelScript("PLAYPAGE", owner(), [this] { showStartPage(); });
  for (int s = 1; s <= 3; ++s)
    c.setLabelScript("a" + std::to_string(s), owner(), [this, s] { room_.enterWall(s); });
  // Only arriving on the page sounds: the page's own handler runs again when it moves there.
  c.setLabelScript("FinalPage", owner(), [this] {
    shell_.playRoomSound(engine::sounds::Complete);
    showCompletePage();
  });
}

// Returns null and arms nothing when the level has no child of that name, so callers can ask for
// buttons a level may lack.
Clip* LevelController::levelButton(const char* name, const char* handler,
                                   std::function<void()> onClick) {
  Clip* b = room_.levelChild(name);
  if (!b) return nullptr;
  b->arm(owner(), handler, [fn = std::move(onClick)](const platform::PointerEvent&) { fn(); });
  return b;
}

// A saved game is offered only if it loads and its run is not complete. A store holding a finished
// run loads, yet still takes the else branch: the store is emptied and the room reset, as for an
// empty or damaged one.
void LevelController::showStartPage() {
  clip().gotoAndStop("PLAYPAGE");
  bool holds = store_->size() > 0;
  if (holds) holds = load();
  Clip* load = room_.levelChild("LOADBTN");
  holdsAGame_ = holds && !run().complete;
  if (holdsAGame_) {
    if (load) load->gotoAndStop(2);
    levelButton("LOADBTN", "LOADBTN_Fun", [this] { continueGame(); });
  } else {
    if (load) {
      load->gotoAndStop(1);
      load->disarm(owner(), "LOADBTN_Fun");
    }
    store_->clear();
    reset();
  }
  levelButton("Play_level", "Play_level_Fun", [this] { newGame(); });
  levelButton("rateBtn", "rateBtnFun", [this] { shell_.playSound("Button"); });
}

// The reset must precede the move to a1, whose label script enters wall 1 and should find a fresh
// room. holdsAGame_ is set first too, so a save made from then on is written.
void LevelController::newGame() {
  shell_.playSound("Button");
  shell_.newGameStarted();
  if (Clip* b = clip().child("Play_level")) b->disarm(owner(), "Play_level_Fun");
  store_->clear();
  reset();
  holdsAGame_ = true;
  clip().gotoAndStop("a1");
  setUp();
  room_.rebuildPanel();
}

// The start page has already loaded the fields into the room, so this only moves to the saved
// scene; a reset here would lose them.
void LevelController::continueGame() {
  shell_.playSound("Button");
  if (Clip* b = clip().child("LOADBTN")) b->disarm(owner(), "LOADBTN_Fun");
  holdsAGame_ = true;
  clip().gotoAndStop(room_.state().sceneFrame);
  setUp();
  room_.arrangePanel();
}

void LevelController::setUp() {
  shell_.levelInPlay(true);
  for (const char* name : {"watch_vid", "HomeMc", "popUp"})
    if (Clip* c = room_.levelChild(name)) c->setVisible(false);
  // From here inPlay() is true, until the run is marked complete.
  run().started = true;
  room_.prepareForPlay();
  wireHintAndHome();
  room_.bindPanel();
  startTimers();
}

// Leaves holdsAGame_ and the store alone; callers clear the store themselves where the saved game
// must go too.
void LevelController::reset() {
  shell_.levelReset();
  engine::LevelRun& r = run();
  r.complete = r.sameHit = r.started = r.finishKey = false;
  r.sameCount = 0;
  room_.reset();
}

// Stopping first keeps one ticker of each kind. A second pair would score 14 a second and count
// down twice as fast.
void LevelController::startTimers() {
  stopTimers();
  scoreTimer_ = rt_.clock().every(owner(), 1000, [this] { scoreTick(); });
  countdownTimer_ = rt_.clock().every(owner(), 1000, [this] { countdownTick(); });
}

void LevelController::stopTimers() {
  if (scoreTimer_) rt_.clock().stop(scoreTimer_);
  if (countdownTimer_) rt_.clock().stop(countdownTimer_);
}

// Ten seconds with the clocks running add 70 points; ticks while the shell holds the clocks add
// nothing and are not made up later.
void LevelController::scoreTick() {
  if (!shell_.clocksRun()) return;
  run().score += 7;
  if (Clip* t = clip().child("Scoretxt")) t->setText(std::to_string(run().score));
}

// left refers to the run's own field, so the change is kept. At 1 the tick reaches 0 and refills
// before the text is set, so the player never sees 0.
void LevelController::countdownTick() {
  if (!shell_.clocksRun()) return;
  int& left = run().timeLeft;
  left -= 1;
  if (left <= 0) {
    left = engine::kCountdownStart;
    // Started again from this moment, so the next tick is a full second away.
    rt_.clock().stop(countdownTimer_);
    countdownTimer_ = rt_.clock().every(owner(), 1000, [this] { countdownTick(); });
  }
  if (Clip* t = clip().child("TimeTxt")) t->setText(std::to_string(left));
}

// Leaves the page and the run as they are; moving to the complete page is a separate step for the
// caller.
void LevelController::stop() {
  stopTimers();
  shell_.levelInPlay(false);
  room_.disarmPanel();
  if (svc_.sound) svc_.sound->stopAll();
}

void LevelController::showCompletePage() {
  clip().gotoAndStop("FinalPage");  // arriving runs this handler; staying runs nothing
  // The score is written out before reset() runs, so the page shows the finished run whatever the
  // reset clears.
  if (Clip* t = room_.levelChild("total_txt")) t->setText(std::to_string(run().score));
  room_.restoreInput();
  reset();
  shell_.readyAdvertPause();
  run().timeLeft = engine::kCountdownStart;
  // With the store empty, the next start page finds no game to continue.
  store_->clear();
  levelButton("again_btn", "AGAINBTN_FUN", [this] { again(); });
  levelButton("rateBtn", "rateBtnFun", [this] { shell_.playSound("Button"); });
  levelButton("NextLevel", "NextLevelFun", [this] { nextLevel(); });
}

// The store is emptied before the move to PLAYPAGE, because that label's script reads it and would
// otherwise look for a game to load.
void LevelController::again() {
  reset();
  store_->clear();
  rt_.clock().stop(scoreTimer_);
  if (svc_.sound) svc_.sound->stopAll();
  clip().gotoAndStop("PLAYPAGE");
}

void LevelController::nextLevel() {
  reset();
  store_->clear();
  rt_.clock().stop(scoreTimer_);
  if (svc_.sound) svc_.sound->stopAll();
  shell_.backToLevelSelect(*this);  // this controller is dropped
}

// First of the exit's steps: input stays blocked from here until showCompletePage() or
// doorAlreadyOpen() restores it.
void LevelController::doorOpening(int doorOpenFlag) {
  room_.setFlag(doorOpenFlag);
  room_.blockInput();
  room_.hideSideButtons();
  shell_.exitDoorOpened();
}

void LevelController::doorOpen() {
  shell_.trace("ad here");
  shell_.startAdvertPause();
}

// No advert pause runs on this path, so the level is stopped here rather than by the shell, and
// the FinalPage script then builds the page.
void LevelController::doorAlreadyOpen() {
  room_.restoreInput();
  stop();
  clip().gotoAndStop("FinalPage");
}

nlohmann::json LevelController::dump() const {
  nlohmann::json o;
  std::string n = std::to_string(level());
  o["GAME_LEVEL_" + n] = clip().path();
  o["GAME_SO_" + n] = store_->name();
  // A timer is told by asking the clock, since the stored id stays non-zero after a stop.
  auto timer = [&](platform::Clock::TaskId t) {
    return rt_.clock().running(t) ? nlohmann::json("running") : nlohmann::json(nullptr);
  };
  o["gid"] = timer(scoreTimer_);
  o["tInt"] = timer(countdownTimer_);
  o["hasWifi"] = online_;
  room_.dump(o);
  return o;
}

// The names depend on the room's item count, with two numberings: 3 items give md1 to md3 but nn0
// to nn2. Nested clips are listed by their full path from p, and the room's own bindings follow at
// the end.
std::vector<platform::Binding> levelBindings(const engine::RoomData& room, const std::string& p) {
  std::string who = "Level" + std::to_string(room.level);
  std::vector<std::string> icons, winLabels;
  for (int k = 1; k <= room.items; ++k) icons.push_back("md" + std::to_string(k));
  for (int s = 0; s < room.items; ++s) icons.push_back("nn" + std::to_string(s));
  for (int i = 1; i <= room.inspectionFrames(); ++i) winLabels.push_back("a" + std::to_string(i));
  winLabels.push_back("empty");
  std::vector<platform::Binding> out = {
      {p,
       {"PLAYPAGE", "a1", "a2", "a3", "FinalPage"},
       {"Play_level", "LOADBTN",  "rateBtn",  "RightBtn",  "LeftBtn",   "UpBtn",
        "DownBtn",    "Clip1",    "Clip2",    "Clip3",     "PAN_MC",    "called",
        "IN_WIN_PAN", "CloseBtn", "HOME_BTN", "HINT_BTN",  "HomeMc",    "popUp",
        "watch_vid",  "Scoretxt", "TimeTxt",  "total_txt", "again_btn", "NextLevel"},
       who},
      {p + ".PAN_MC", {}, {"CONT_MC", "Up_Arr", "Down_Arr"}, who},
      {p + ".PAN_MC.CONT_MC", {}, icons, who},
      {p + ".HomeMc", {}, {"hmeYesBtn", "hmeNoBtn"}, who},
      {p + ".popUp", {}, {"okBtn"}, who},
      {p + ".IN_WIN_PAN", winLabels, {}, who},
  };
  for (auto& b : engine::roomBindings(room, p)) out.push_back(std::move(b));
  return out;
}

const engine::RoomList& shippedRooms() { return rooms::shipped(); }

}  // namespace lifecycle
