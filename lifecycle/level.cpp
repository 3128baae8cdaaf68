/*
 * Carries one level from its start page through play to its level-complete page. The constructor
 * attaches scripts to the clip's labels, and arriving at "PLAYPAGE" decides whether a saved game
 * can be continued. Both start buttons lead to INIT_FUN, which wires the level's clips and starts
 * two one-second timers. The exit door then leads to "FinalPage", either through the shell's
 * advert pause or directly. The shell's flags gate the clocks throughout, and the controller must
 * not be used once the shell has dropped it.
 */
#include "lifecycle/level.h"

#include <algorithm>

#include "engine/sounds.h"
#include "lifecycle/countdown.h"
#include "rooms/rooms.h"

namespace lifecycle {

using platform::Clip;
using platform::PointerKind;

LevelController::LevelController(const engine::RoomData& room, platform::ClipPtr levelClip,
                                 LevelContext ctx)
    : shell_(ctx.shell),
      rt_(ctx.runtime),
      svc_(ctx.services),
      room_(room, std::move(levelClip), *this, ctx.shell.mainTimeline(), ctx.runtime),
      GAME_SO(ctx.stores.open(room.storeName)),
      TIMECNT(kCountdownStart) {
  room_.navigation.GME_VIS_BTNARR = directionButtons();
  // Frame 2 stands for a save that can be continued: the store is not empty and checkSave finds no
  // fault. Anything else gives frame 1. The click is armed later, in CLIP_PLAY_FUN.
  if (Clip* load = clip().child("LOADBTN"))
    load->gotoAndStop(GAME_SO->size() > 0 && !checkSave() ? 2 : 1);
  CLIP_PROCESS_FUN();
}

LevelController::~LevelController() = default;

void LevelController::silence() { room_.silence(); }

void LevelController::reveal() {
  if (inPlay() && !shell_.flags().HOME_PRESSED && !shell_.flags().gameInterPause) room_.outlines.reveal();
}

// Entry 0 is left null so that the directions count from 1: right, left, up, down.
std::array<platform::ClipPtr, 5> LevelController::directionButtons() const {
  return {nullptr, clip().childPtr("RightBtn"), clip().childPtr("LeftBtn"),
          clip().childPtr("UpBtn"), clip().childPtr("DownBtn")};
}

void LevelController::give(int k) {
  engine::Inventory& inv = room_.inventory;
  // Numbers outside 1..GME_TOTAL and items already taken are ignored, so this call adds no item to
  // GME_ARRAY twice.
  if (k < 1 || k > inv.GME_TOTAL || inv.taken(k)) return;
  inv.OBJECTTAKE_ARR[k] = 1;
  inv.GME_ARRAY.push_back(k);
  inv.OBJ_ARRANGE_FUN();
}

void LevelController::CLIP_PROCESS_FUN() {
  Clip& c = clip();
  engine::Navigation& nav = room_.navigation;
  c.setLabelScript("PLAYPAGE", owner(), [this] { CLIP_PLAY_FUN(); });
  c.setLabelScript("a1", owner(), [&nav] { nav.CLIP_1_FUN(); });
  c.setLabelScript("a2", owner(), [&nav] { nav.CLIP_2_FUN(); });
  c.setLabelScript("a3", owner(), [&nav] { nav.CLIP_3_FUN(); });
  // Only arriving on the page sounds: the page's own handler runs again when it moves there.
  c.setLabelScript("FinalPage", owner(), [this] {
    shell_.playRoomSound(engine::sounds::Complete);
    FINAL_PAGE_FUN();
  });
}

// Returns null, with nothing armed, when the level has no such child. The handler name matters:
// disarm() is called with the same text to detach the click.
Clip* LevelController::levelButton(const char* name, const char* handler,
                                   std::function<void()> onClick) {
  Clip* b = room_.levelChild(name);
  if (!b) return nullptr;
  b->arm(owner(), handler, [fn = std::move(onClick)](const platform::PointerEvent&) { fn(); });
  return b;
}

// The save is loaded into the fields here, before any click, so LOADBTN_Fun only has to move to
// the restored frame. An empty store, a damaged save or a finished game falls to the second
// branch, which disarms the load button, clears the store and resets the level.
void LevelController::CLIP_PLAY_FUN() {
  clip().gotoAndStop("PLAYPAGE");
  bool holds = GAME_SO->size() > 0;
  if (holds) holds = LOAD_FUN();
  Clip* load = room_.levelChild("LOADBTN");
  if (holds && !GameComplete) {
    if (load) load->gotoAndStop(2);
    levelButton("LOADBTN", "LOADBTN_Fun", [this] { LOADBTN_Fun(); });
  } else {
    if (load) {
      load->gotoAndStop(1);
      load->disarm(owner(), "LOADBTN_Fun");
    }
    GAME_SO->clear();
    GAME_RESET_FUN();
  }
  levelButton("Play_level", "Play_level_Fun", [this] { Play_level_Fun(); });
  levelButton("rateBtn", "rateBtnFun", [this] { shell_.playSound("Button"); });
}

void LevelController::Play_level_Fun() {
  shell_.playSound("Button");
  shell_.flags().LevelCompletbg = false;
  if (Clip* b = clip().child("Play_level")) b->disarm(owner(), "Play_level_Fun");
  // CLIP_PLAY_FUN may already have loaded an old save into the fields, so a new game must reset
  // them as well as the store, and do so before "a1" runs its script.
  GAME_SO->clear();
  GAME_RESET_FUN();
  clip().gotoAndStop("a1");
  INIT_FUN();
  room_.inventory.OBJECT_PROC_FUN();
}

void LevelController::LOADBTN_Fun() {
  shell_.playSound("Button");
  if (Clip* b = clip().child("LOADBTN")) b->disarm(owner(), "LOADBTN_Fun");
  // GME_FRAME was restored by LOAD_FUN when the start page opened.
  clip().gotoAndStop(room_.navigation.GME_FRAME);
  INIT_FUN();
  room_.inventory.OBJ_ARRANGE_FUN();
}

// Runs after the clip has moved to the frame to be played, because the children are looked up as
// that frame holds them. That is also why the direction buttons taken in the constructor are
// fetched again.
void LevelController::INIT_FUN() {
  engine::Inventory& inv = room_.inventory;
  engine::InspectionWindow& win = room_.inspection;
  engine::Navigation& nav = room_.navigation;
  shell_.flags().GAME_STARTED = true;
  for (const char* name : {"watch_vid", "HomeMc", "popUp"})
    if (Clip* c = room_.levelChild(name)) c->setVisible(false);
  if (Clip* win = clip().child("IN_WIN_PAN")) win->gotoAndStop("empty");
  GME_STARTED = true;
  nav.GME_VIS_BTNARR = directionButtons();
  win.IN_WIN_PAN_FUN();
  nav.BTN_VISIBLE_FUN();
  nav.BTN_PROCESS_FUN();
  inv.SCROLL_FUN();
  HINT_HOME_FUN();
  if (Clip* pan = clip().child("PAN_MC")) inv.GME_PAN_CLIP = pan->childPtr("CONT_MC");
  inv.GME_CAL_CLIP = clip().childPtr("called");
  win.GME_IW_CLIP = clip().childPtr("IN_WIN_PAN");
  win.Z_IN_WIN_CLIP = win.GME_IW_CLIP;
  inv.OBJECT_DRAG_FUN();
  inv.OBJECT_INIT_FUN();
  room_.outlines.watchPresses();
  startTimers();
}

// Returns the room and the progress flags to the state of a new game and asks the shell to preload
// an interstitial. It leaves the store and TIMECNT alone, so callers deal with those themselves.
// With GME_STARTED false, inPlay() is false until INIT_FUN runs again.
void LevelController::GAME_RESET_FUN() {
  engine::Navigation& nav = room_.navigation;
  shell_.preloadInterstitialAd();
  shell_.flags().adIsshowed = false;
  GameComplete = room_.inventory.sameHit = GME_STARTED = GME_FINKEY = false;
  room_.inventory.SameCount = nav.GME_TOPCOUNT = nav.GME_ID = room_.inspection.GME_IN_WIN_NUM = 0;
  nav.GME_FRAME = 2;
  room_.resetRoomTables();
}

// The timers keep running during a pause; their ticks are simply not counted. Five ticks with the
// home prompt open change neither score nor countdown.
bool LevelController::tickCounts() const {
  const ShellFlags& f = shell_.flags();
  return f.GAME_STARTED && !f.HINT_PRESSED && !f.GAME_DEACTIVE && !f.HOME_PRESSED &&
         !f.gameInterPause;
}

void LevelController::startTimers() {
  // Without this, starting again would leave the old pair running beside the new one, and Score
  // would rise by 14 a second.
  stopTimers();
  gid = rt_.clock().every(owner(), 1000, [this] { gametimer(); });
  tInt = rt_.clock().every(owner(), 1000, [this] { timerFun(); });
}

// The ids are not set back to 0, so an id that has already been stopped can be passed to stop()
// again, as when a level is replayed.
void LevelController::stopTimers() {
  if (gid) rt_.clock().stop(gid);
  if (tInt) rt_.clock().stop(tInt);
}

void LevelController::gametimer() {
  if (!tickCounts()) return;
  // Seven points for each counted second, so 60 counted seconds give 420.
  Score += 7;
  if (Clip* t = clip().child("Scoretxt")) t->setText(std::to_string(Score));
}

void LevelController::timerFun() {
  if (!tickCounts()) return;
  TIMECNT -= 1;
  // Running out does not end the level. From 1, the tick reaches 0, is set back to 480 and shows
  // 480, so the text does not show 0.
  if (TIMECNT <= 0) {
    TIMECNT = kCountdownStart;
    // Started again from this moment, so the next tick is a full second away.
    rt_.clock().stop(tInt);
    tInt = rt_.clock().every(owner(), 1000, [this] { timerFun(); });
  }
  if (Clip* t = clip().child("TimeTxt")) t->setText(std::to_string(TIMECNT));
}

void LevelController::REMOVE_LIST() {
  stopTimers();
  shell_.flags().GAME_STARTED = false;
  engine::Inventory& inv = room_.inventory;
  // The panel clip is null until INIT_FUN has found it. Disarming needs the same handler name and
  // pointer kind that the icons were armed with.
  if (inv.GME_PAN_CLIP)
    for (int k = 1; k <= inv.GME_TOTAL; ++k)
      if (Clip* icon = inv.GME_PAN_CLIP->child("md" + std::to_string(k)))
        icon->disarm(owner(), "PAN_DOWN_FUN", PointerKind::Down);
  if (svc_.sound) svc_.sound->stopAll();
}

void LevelController::FINAL_PAGE_FUN() {
  clip().gotoAndStop("FinalPage");  // arriving runs this handler; staying runs nothing
  if (Clip* t = room_.levelChild("total_txt")) t->setText(std::to_string(Score));
  room_.EnabledFunc();
  GAME_RESET_FUN();
  shell_.readyAdvertPause();
  // GAME_RESET_FUN does not touch the countdown, so it is put back here.
  TIMECNT = kCountdownStart;
  // A finished level must not be offered for continuing: with the store empty, the start page
  // takes its new-game branch.
  GAME_SO->clear();
  levelButton("again_btn", "AGAINBTN_FUN", [this] { AGAINBTN_FUN(); });
  levelButton("rateBtn", "rateBtnFun", [this] { shell_.playSound("Button"); });
  levelButton("NextLevel", "NextLevelFun", [this] { NextLevelFun(); });
}

void LevelController::AGAINBTN_FUN() {
  GAME_RESET_FUN();
  GAME_SO->clear();
  rt_.clock().stop(gid);
  if (svc_.sound) svc_.sound->stopAll();
  // Arriving at this label runs CLIP_PLAY_FUN, which finds the store just cleared and offers only
  // a new game.
  clip().gotoAndStop("PLAYPAGE");
}

void LevelController::NextLevelFun() {
  GAME_RESET_FUN();
  GAME_SO->clear();
  rt_.clock().stop(gid);
  if (svc_.sound) svc_.sound->stopAll();
  // These flags belong to the shell and outlive this controller, so they are cleared for whatever
  // comes next.
  shell_.flags().HOME_PRESSED = false;
  shell_.flags().GAME_STARTED = false;
  ShellContract& shell = shell_;  // this controller is dropped by the next line
  shell.dropLevel(*this);
  shell.Level_next();
}

void LevelController::doorOpening(int doorOpenFlag) {
  room_.setFlag(doorOpenFlag);
  room_.DisabledFunc();
  auto& buttons = room_.navigation.GME_VIS_BTNARR;
  // Only right and left (entries 1 and 2) are hidden; either may be missing on the current frame.
  if (buttons[1]) buttons[1]->setVisible(false);
  if (buttons[2]) buttons[2]->setVisible(false);
  shell_.flags().LevelCompletbg = true;
}

void LevelController::doorOpen() {
  shell_.trace("ad here");
  // The level is not ended here: the shell does that after the pause, through REMOVE_LIST and then
  // FINAL_PAGE_FUN.
  shell_.startAdvertPause();
}

// No advert pause on this path. The timers are stopped first, then arriving at the label runs
// FINAL_PAGE_FUN through its script.
void LevelController::doorAlreadyOpen() {
  room_.EnabledFunc();
  REMOVE_LIST();
  clip().gotoAndStop("FinalPage");
}

nlohmann::json LevelController::dump() const {
  nlohmann::json o;
  // Some keys carry the level number, so level 2 writes "GAME_LEVEL_2" and "GAME_SO_2". Timers
  // appear as "running" or null, not as ids.
  std::string n = std::to_string(level());
  o["GAME_LEVEL_" + n] = clip().path();
  o["GAME_SO_" + n] = GAME_SO->name();
  o["gid"] = rt_.clock().running(gid) ? nlohmann::json("running") : nlohmann::json(nullptr);
  o["tInt"] = rt_.clock().running(tInt) ? nlohmann::json("running") : nlohmann::json(nullptr);
  o["hasWifi"] = hasWifi;
  room_.dumpRoom(o);
  dumpSaved(o);
  return o;
}

// Lists by name the labels and children the level expects on its clip. The two icon series count
// differently: with 3 items they are md1 to md3 and nn0 to nn2. The window labels run from "a1" to
// the number of inspection frames, followed by "empty".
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
  // The room's own bindings follow the ones common to all levels.
  for (auto& b : engine::roomBindings(room, p)) out.push_back(std::move(b));
  return out;
}

const engine::RoomList& shippedRooms() { return rooms::shipped(); }

}  // namespace lifecycle
