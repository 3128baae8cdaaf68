// Stage: the root of the display tree (the main timeline), one tick of the timeline, pointer
// input with hit-testing, and the place where asset faults met at run time are reported.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/catalogue.h"
#include "platform/clip.h"
#include "platform/symbol.h"

namespace platform {

// An outline drawn over the whole display tree, in stage units: a rounded rectangle stroked in
// the colour at the alpha. It is not part of any clip and is never hit by the pointer (a game
// shows with it, for a moment, what would react).
struct Highlight {
  Rect box;
  Color color{1, 1, 1, 1};
  double width = 3;   // of the stroke, centred on the box's edge
  double radius = 6;  // of the corners
  double alpha = 1;
  bool operator==(const Highlight&) const = default;
};

class PlayReach;

struct HitResult {
  // Topmost clip whose visible drawing is under the point, held: a handler may take it off
  // the stage. `path` is its dot path at the moment it was hit.
  ClipPtr target;
  std::string path;
  bool inputEnabled = true;  // false: the input switch kept the event from being delivered
};

class Stage {
 public:
  // Instantiates the library's main symbol as the root.
  explicit Stage(std::shared_ptr<const AssetLibrary> assets);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  const AssetLibrary& assets() const { return *assets_; }
  Clip& root() const { return *root_; }
  double width() const { return assets_->stageWidth; }
  double height() const { return assets_->stageHeight; }

  // One frame of the timeline: per-frame handlers, then playheads and frame scripts.
  void tick();
  // True when ticks from now on would run no script and change nothing shown, for as long as
  // no task, tween or input comes: no clip on the stage has a per-frame handler or waits to
  // run a newly attached frame script, and every clip that plays through frames does so
  // unseen (hidden, or off the stage on all of its frames) with no script on any frame. A
  // backend on real time may then sleep until the next task or input, and catch the frames
  // of the wait up when it wakes (docs/runtime.md).
  bool idle() const;

  // Pointer input in stage units. Down and Up go to the hit clip and its ancestors; Up is
  // followed by Click for every clip that was under the pointer at both Down and Up.
  HitResult pointerDown(double x, double y);
  HitResult pointerMove(double x, double y);
  HitResult pointerUp(double x, double y);
  // The mouse wheel turned at a point: Wheel goes to the hit clip and its ancestors.
  HitResult pointerWheel(double x, double y, double notches);
  double pointerX() const { return pointerX_; }
  double pointerY() const { return pointerY_; }
  // Between a pointer down and its up, whether or not the input switch let either through.
  bool pointerHeld() const { return held_; }
  // Counts the downs: a press is known by its number.
  uint64_t pressCount() const { return presses_; }
  // Topmost visible drawing under the point, ignoring the input switch.
  Clip* hitTest(double x, double y) const;
  // Topmost visible drawing under the point within one subtree only (the driver uses it to
  // find a point on a clip's own drawing).
  Clip* hitTestIn(const Clip& subtree, double x, double y) const;
  // Same, but nothing when the input switch is off for the clip that was hit.
  HitResult pick(double x, double y) const;

  // Asset faults met while running (a missing label, a bad frame number). The default sink
  // writes one line to stderr; tests replace it to check the message.
  using ErrorSink = std::function<void(const std::string&)>;
  void setErrorSink(ErrorSink sink) { errorSink_ = std::move(sink); }
  void reportError(const std::string& message) const;

  // Bumped by every change that can alter the picture: a renderer skips work when unchanged.
  uint64_t changeSerial() const { return changeSerial_; }
  void touch() { ++changeSerial_; }

  uint64_t nextId() { return ++ids_; }

  // The player's language: the art's texts are shown through it. Setting another one changes
  // every text's picture at once; `languageSerial` counts the changes, so that a renderer
  // knows to lay every text out again.
  void setCatalogue(std::shared_ptr<const Catalogue> words);
  const Catalogue& catalogue() const { return *catalogue_; }
  uint64_t languageSerial() const { return languageSerial_; }

  // The outlines drawn over everything (drawn last, in this order). Setting the same list
  // again changes nothing, so an unchanged picture is still not drawn again.
  void setHighlights(std::vector<Highlight> highlights);
  // The focus's outline (platform/focus.h), kept apart so that each of the two owners sets
  // its own list whole; drawn after the others.
  void setFocusOutline(std::vector<Highlight> outline);
  // Everything outlined now: the highlights, then the focus's outline.
  const std::vector<Highlight>& highlights() const { return drawnOutlines_; }

  // Runs before each pointer down is delivered (the focus hides at a press, and lets go of
  // what it holds first). One hook; setting another replaces it.
  void setBeforePress(std::function<void()> hook) { beforePress_ = std::move(hook); }

 private:
  friend class Clip;
  // The subtree's part of idle(); `shown`: nothing above it hides it or plays unseen.
  bool still(const Clip& c, bool shown) const;
  bool showsWhilePlaying(const Clip& c) const;
  void outlinesChanged();
  std::shared_ptr<const AssetLibrary> assets_;
  ClipPtr root_;
  uint64_t tick_ = 0;
  uint64_t changeSerial_ = 1;
  uint64_t ids_ = 0;
  int scriptDepth_ = 0;
  double pointerX_ = 0, pointerY_ = 0;
  bool held_ = false;
  uint64_t presses_ = 0;
  std::vector<Highlight> highlights_;
  std::shared_ptr<const Catalogue> catalogue_ = std::make_shared<const Catalogue>();
  uint64_t languageSerial_ = 0;
  std::vector<Highlight> focusOutline_;
  std::vector<Highlight> drawnOutlines_;  // both, as drawn
  std::function<void()> beforePress_;
  std::vector<std::weak_ptr<Clip>> downChain_;
  std::vector<std::weak_ptr<Clip>> order_;  // tick()'s walk, kept so that a tick allocates nothing
  mutable std::unique_ptr<PlayReach> reach_;
  ErrorSink errorSink_;
};

}  // namespace platform
