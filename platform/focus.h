// The focus: one thing on the stage that the keyboard and a gamepad move between and press, for
// a player who does not point. It stands on what reacts (by default every visible clip with a
// click or press handler that a tap can reach; a layer above may change that set), moves in
// reading order (Tab, Shift+Tab) and by direction (the arrows, the D-pad: the nearest that way),
// is outlined as the look at what reacts outlines, and presses through the pointer's own path:
// Enter is a pointer down and up at the point a tap presses, so every rule of a tap holds. A
// thing that is picked up (a drag's start) is held down until a place is chosen, then let go
// there; Back gives it back. Nothing changes for a pointer: the focus shows only once a key
// moves it, and hides at the next pointer press.
//
// It says, through the speech service, the screen entered and the name of what it comes to.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clip.h"
#include "platform/input.h"
#include "platform/owner.h"
#include "platform/services.h"

namespace platform {

class Stage;

// What Enter does with a focus target.
enum class FocusRole {
  Press,  // a tap on it
  Pick,   // picks it up: the pointer goes down on it and stays down until a place is chosen
  Drop,   // a place to let go of what is picked up; reached only while something is
};

struct FocusTarget {
  ClipPtr clip;
  std::string name;  // said when the focus comes to it
  FocusRole role = FocusRole::Press;
  std::string description{};  // said after the name: what it shows now ("shows 5")
};

// A layer above that knows more than the stage does (the room: its hotspots, pieces, items and
// drop targets, with their names).
class FocusSource {
 public:
  virtual ~FocusSource() = default;
  // `targets` holds the stage's own, in reading order (the clips a tap reaches that react,
  // named by their accessible or instance names); a source may add, remove, rename, give
  // roles to and reorder them. The order it leaves is the order of Tab.
  virtual void focusTargets(std::vector<FocusTarget>& targets) = 0;
  // The screen or view shown now, said when it changes; empty where the source does not know.
  virtual std::string screenName() const { return {}; }
};

// Where a finger presses a clip: the centre of the part of its visible bounds that lies on the
// stage, or, where that centre is not on the clip's own drawing, the nearest point that is.
enum class Unpressable { None, Hidden, DrawsNothing, OffStage, NoDrawingToHit };
struct PressPoint {
  Point at;
  Unpressable why = Unpressable::None;
  bool ok() const { return why == Unpressable::None; }
};
PressPoint pressPoint(const Stage& stage, const Clip& c);

// The part of the clip's visible drawing that lies on the stage (what the focus outlines).
Rect boxOnStage(const Stage& stage, const Clip& c);

// Left to right, top to bottom: things whose boxes share a row (one's middle lies within the
// other's height) go left to right; the rows go down the stage. Stable for equal places.
void sortReadingOrder(const Stage& stage, std::vector<FocusTarget>& targets);

// The stage's own targets, in reading order: every clip with a click or press handler that a
// tap at its press point reaches, ignoring the game's one input switch on the stage's root
// (it blocks input only for a moment) but not a clip switched off below it. A clip holding
// others that react is the ground they lie on (the room's long press), not a target.
std::vector<FocusTarget> reactingTargets(const Stage& stage);

class Focus {
 public:
  explicit Focus(Stage& stage);
  ~Focus();
  Focus(const Focus&) = delete;
  Focus& operator=(const Focus&) = delete;

  void setSpeech(Speech* speech) { speech_ = speech; }
  // A source is asked while its owner lives, in the order added; the same one again adds nothing.
  void addSource(OwnerRef owner, FocusSource& source);

  // A key or button that moves or uses the focus. While it is hidden, the first one only
  // shows it: on the thing it stood on, if still there, else the first (Previous: the last).
  void key(FocusKey k);
  // Back (Escape, the gamepad's B): true when it gave back what was picked up, and then the
  // game does not hear the key.
  bool back();
  // Each frame: the screen entered is said, and the outline follows what it stands on.
  void frame();

  // What it stands on, while it shows and that thing is on the stage.
  std::optional<FocusTarget> focused();
  // Something is picked up and held until a place is chosen.
  bool holding() const;
  // What it moves between now, in order.
  std::vector<FocusTarget> targets();

  // One line through the speech service (nothing without one).
  void say(const std::string& line);

 private:
  Clip* currentClip();
  void moveTo(const FocusTarget& t);
  void use(const FocusTarget& t);
  void letGoAt(Point p);
  void beforePointerPress();
  void refreshOutline();
  void noticeScreen();
  std::string screenName() const;

  Stage& stage_;
  Speech* speech_ = nullptr;
  struct Source {
    OwnerRef owner;
    FocusSource* source;
  };
  std::vector<Source> sources_;

  bool shown_ = false;
  std::weak_ptr<Clip> current_;
  std::string path_;  // of what it stands on: found again when its parent makes it anew
  std::string name_;
  FocusRole role_ = FocusRole::Press;
  Rect lastBox_;           // where that was, for a move from a thing that went
  bool pressing_ = false;  // its own press is under way, not a pointer's
  struct Hold {
    Point at;           // where the picked-up thing was pressed
    uint64_t press = 0;  // that press, as the stage counts them
  };
  std::optional<Hold> hold_;
  std::string screen_;  // the screen said last
};

// A system key as the device sends it: Back first gives back what the focus holds; the game
// hears the rest. True when the system's own handling of the key is to be suppressed.
bool deliverKey(Focus& focus, Keys& keys, SystemKey key, int code = 0);
// A gamepad's button: A presses, B is back, X the look at what reacts, Y the next in reading
// order, Start the menu key, the D-pad and the stick move. As deliverKey for the keys.
bool deliverPad(Focus& focus, Keys& keys, PadButton button);
// B, X and Start stand for system keys; the others move or use the focus.
bool padIsSystemKey(PadButton button);

}  // namespace platform
