#include "lifecycle/level.h"

#include "rooms/rooms.h"

namespace lifecycle {

using platform::Clip;
using platform::PointerKind;

LevelController::LevelController(const engine::RoomData& room, platform::ClipPtr levelClip,
                                 LevelContext ctx)
    : engine::Room(room, std::move(levelClip), *this, ctx.runtime, ctx.services), ctx_(ctx) {
  GAME_SO = ctx_.stores.open(room.storeName);
  navigation.GME_VIS_BTNARR = directionButtons();
  if (Clip* load = levelClip_->child("LOADBTN"))
    load->gotoAndStop(GAME_SO->size() > 0 && !checkSave() ? 2 : 1);
  CLIP_PROCESS_FUN();
}

LevelController::~LevelController() = default;

std::array<platform::ClipPtr, 5> LevelController::directionButtons() const {
  return {nullptr, levelClip_->childPtr("RightBtn"), levelClip_->childPtr("LeftBtn"),
          levelClip_->childPtr("UpBtn"), levelClip_->childPtr("DownBtn")};
}

void LevelController::CLIP_PROCESS_FUN() {
  Clip& c = *levelClip_;
  c.setLabelScript("PLAYPAGE", owner_, [this] { CLIP_PLAY_FUN(); });
  c.setLabelScript("a1", owner_, [this] { navigation.CLIP_1_FUN(); });
  c.setLabelScript("a2", owner_, [this] { navigation.CLIP_2_FUN(); });
  c.setLabelScript("a3", owner_, [this] { navigation.CLIP_3_FUN(); });
  c.setLabelScript("FinalPage", owner_, [this] { FINAL_PAGE_FUN(); });
}

Clip* LevelController::levelButton(const char* name, const char* handler,
                                   std::function<void()> onClick) {
  Clip* b = levelChild(name);
  if (!b) return nullptr;
  b->arm(owner_, handler, [fn = std::move(onClick)](const platform::PointerEvent&) { fn(); });
  return b;
}

void LevelController::CLIP_PLAY_FUN() {
  levelClip_->gotoAndStop("PLAYPAGE");
  bool holds = GAME_SO->size() > 0;
  if (holds) holds = LOAD_FUN();
  Clip* load = levelChild("LOADBTN");
  if (holds && !GameComplete) {
    if (load) load->gotoAndStop(2);
    levelButton("LOADBTN", "LOADBTN_Fun", [this] { LOADBTN_Fun(); });
  } else {
    if (load) {
      load->gotoAndStop(1);
      load->disarm(owner_, "LOADBTN_Fun");
    }
    GAME_SO->clear();
    GAME_RESET_FUN();
  }
  levelButton("Play_level", "Play_level_Fun", [this] { Play_level_Fun(); });
  levelButton("rateBtn", "rateBtnFun", [this] { ctx_.shell.playSound("Button"); });
}

void LevelController::Play_level_Fun() {
  ctx_.shell.playSound("Button");
  ctx_.shell.LevelCompletbg = false;
  if (Clip* b = levelClip_->child("Play_level")) {
    b->disarm(owner_, "Play_level_Fun");
  }
  GAME_SO->clear();
  GAME_RESET_FUN();
  levelClip_->gotoAndStop("a1");
  INIT_FUN();
  inventory.OBJECT_PROC_FUN();
}

void LevelController::LOADBTN_Fun() {
  ctx_.shell.playSound("Button");
  if (Clip* b = levelClip_->child("LOADBTN")) {
    b->disarm(owner_, "LOADBTN_Fun");
  }
  levelClip_->gotoAndStop(navigation.GME_FRAME);
  INIT_FUN();
  inventory.OBJ_ARRANGE_FUN();
}

void LevelController::INIT_FUN() {
  ctx_.shell.GAME_STARTED = true;
  for (const char* name : {"watch_vid", "HomeMc", "popUp"})
    if (Clip* c = levelChild(name)) c->setVisible(false);
  if (Clip* win = levelClip_->child("IN_WIN_PAN")) win->gotoAndStop("empty");
  GME_STARTED = true;
  navigation.GME_VIS_BTNARR = directionButtons();
  inspection.IN_WIN_PAN_FUN();
  navigation.BTN_VISIBLE_FUN();
  navigation.BTN_PROCESS_FUN();
  inventory.SCROLL_FUN();
  HINT_HOME_FUN();
  if (Clip* pan = levelClip_->child("PAN_MC")) inventory.GME_PAN_CLIP = pan->childPtr("CONT_MC");
  inventory.GME_CAL_CLIP = levelClip_->childPtr("called");
  inspection.GME_IW_CLIP = levelClip_->childPtr("IN_WIN_PAN");
  inspection.Z_IN_WIN_CLIP = inspection.GME_IW_CLIP;
  inventory.OBJECT_DRAG_FUN();
  inventory.OBJECT_INIT_FUN();
  startTimers();
}

void LevelController::GAME_RESET_FUN() {
  ctx_.shell.preloadInterstitialAd();
  ctx_.shell.adIsshowed = false;
  GameComplete = inventory.SAME_HIT_ARR = GME_STARTED = GME_FINKEY = false;
  inventory.SameCount = navigation.GME_TOPCOUNT = navigation.GME_ID = inspection.GME_IN_WIN_NUM = 0;
  navigation.GME_FRAME = 2;
  resetRoomTables();
}

bool LevelController::tickCounts() const {
  return ctx_.shell.GAME_STARTED && !ctx_.shell.HINT_PRESSED && !ctx_.shell.GAME_DEACTIVE &&
         !ctx_.shell.HOME_PRESSED && !ctx_.shell.gameInterPause;
}

void LevelController::startTimers() {
  stopTimers();
  gid = rt_.clock().every(owner_, 1000, [this] { gametimer(); });
  tInt = rt_.clock().every(owner_, 1000, [this] { timerFun(); });
}

void LevelController::stopTimers() {
  if (gid) rt_.clock().stop(gid);
  if (tInt) rt_.clock().stop(tInt);
}

void LevelController::gametimer() {
  if (!tickCounts()) return;
  Score += 7;
  if (Clip* t = levelClip_->child("Scoretxt")) t->setText(std::to_string(Score));
}

void LevelController::timerFun() {
  if (!tickCounts()) return;
  TIMECNT -= 1;
  if (TIMECNT <= 0) {
    TIMECNT = 480;
    // Started again from this moment, so the next tick is a full second away.
    rt_.clock().stop(tInt);
    tInt = rt_.clock().every(owner_, 1000, [this] { timerFun(); });
  }
  if (Clip* t = levelClip_->child("TimeTxt")) t->setText(std::to_string(TIMECNT));
}

void LevelController::REMOVE_LIST() {
  stopTimers();
  ctx_.shell.GAME_STARTED = false;
  if (inventory.GME_PAN_CLIP)
    for (int k = 1; k <= inventory.GME_TOTAL; ++k)
      if (Clip* icon = inventory.GME_PAN_CLIP->child("md" + std::to_string(k))) {
        icon->disarm(owner_, "PAN_DOWN_FUN", PointerKind::Down);
      }
  if (svc_.sound) svc_.sound->stopAll();
}

void LevelController::FINAL_PAGE_FUN() {
  levelClip_->gotoAndStop("FinalPage");  // arriving runs this handler; staying runs nothing
  if (Clip* t = levelChild("total_txt")) t->setText(std::to_string(Score));
  EnabledFunc();
  GAME_RESET_FUN();
  if (ctx_.shell.ADSCLIP) {
    ctx_.shell.ADSCLIP->gotoAndStop("a1");
    ctx_.shell.ADSCLIP->setVisible(true);
  }
  TIMECNT = 480;
  GAME_SO->clear();
  levelButton("again_btn", "AGAINBTN_FUN", [this] { AGAINBTN_FUN(); });
  levelButton("rateBtn", "rateBtnFun", [this] { ctx_.shell.playSound("Button"); });
  levelButton("NextLevel", "NextLevelFun", [this] { NextLevelFun(); });
}

void LevelController::AGAINBTN_FUN() {
  GAME_RESET_FUN();
  GAME_SO->clear();
  rt_.clock().stop(gid);
  if (svc_.sound) svc_.sound->stopAll();
  levelClip_->gotoAndStop("PLAYPAGE");
}

void LevelController::NextLevelFun() {
  GAME_RESET_FUN();
  GAME_SO->clear();
  rt_.clock().stop(gid);
  if (svc_.sound) svc_.sound->stopAll();
  ctx_.shell.HOME_PRESSED = false;
  ctx_.shell.GAME_STARTED = false;
  ShellContract& shell = ctx_.shell;  // this controller is dropped by the next line
  shell.dropLevel(*this);
  shell.Level_next();
}

void LevelController::doorOpening(int doorOpenFlag) {
  if (doorOpenFlag > 0 && doorOpenFlag < int(HIT_ID_ARR.size())) HIT_ID_ARR[doorOpenFlag] = 1;
  DisabledFunc();
  if (navigation.GME_VIS_BTNARR[1]) navigation.GME_VIS_BTNARR[1]->setVisible(false);
  if (navigation.GME_VIS_BTNARR[2]) navigation.GME_VIS_BTNARR[2]->setVisible(false);
  ctx_.shell.LevelCompletbg = true;
}

void LevelController::doorOpen() {
  ctx_.shell.trace("ad here");
  if (!ctx_.shell.ADSCLIP) return;
  ctx_.shell.ADSCLIP->setVisible(true);
  ctx_.shell.ADSCLIP->gotoAndStop("a2");  // its script binds the inner clip as ADS_SUBCLIP
  if (ctx_.shell.ADS_SUBCLIP) ctx_.shell.ADS_SUBCLIP->gotoAndPlay("a2");
}

void LevelController::trace(const std::string& line) { ctx_.shell.trace(line); }

void LevelController::doorAlreadyOpen() {
  EnabledFunc();
  REMOVE_LIST();
  levelClip_->gotoAndStop("FinalPage");
}

nlohmann::json LevelController::dump() const {
  nlohmann::json o;
  std::string n = std::to_string(level());
  o["GAME_LEVEL_" + n] = levelClip_->path();
  o["GAME_SO_" + n] = GAME_SO->name();
  o["gid"] = rt_.clock().running(gid) ? nlohmann::json("running") : nlohmann::json(nullptr);
  o["tInt"] = rt_.clock().running(tInt) ? nlohmann::json("running") : nlohmann::json(nullptr);
  o["hasWifi"] = hasWifi;
  dumpRoom(o);
  dumpSaved(o);
  return o;
}

Level1::Level1(platform::ClipPtr clip, LevelContext ctx)
    : LevelController(rooms::level1(), std::move(clip), ctx) {}
Level2::Level2(platform::ClipPtr clip, LevelContext ctx)
    : LevelController(rooms::level2(), std::move(clip), ctx) {}
Level3::Level3(platform::ClipPtr clip, LevelContext ctx)
    : LevelController(rooms::level3(), std::move(clip), ctx) {}

}  // namespace lifecycle

namespace lifecycle {

const engine::RoomData& roomOf(int level) {
  switch (level) {
    case 2:
      return rooms::level2();
    case 3:
      return rooms::level3();
    default:
      return rooms::level1();
  }
}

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

}  // namespace lifecycle
