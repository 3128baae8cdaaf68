// Clip: one instance of a symbol in the display tree. It has a playhead over the symbol's
// frames, children created by its timeline, a transform, frame scripts and pointer handlers.
// The rules of the playhead, scripts and children are written down in docs/runtime.md.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/owner.h"
#include "platform/symbol.h"

namespace platform {

class Clip;
class Stage;
using ClipPtr = std::shared_ptr<Clip>;
using Script = std::function<void()>;

enum class PointerKind { Down, Up, Click, Wheel };

struct PointerEvent {
  PointerKind kind = PointerKind::Click;
  double x = 0, y = 0;      // stage units
  Clip* target = nullptr;   // the clip whose drawing was hit
  Clip* current = nullptr;  // the clip whose handler runs (the target or an ancestor)
  double notches = 0;       // Wheel: how far the mouse wheel turned, positive up
};
using PointerHandler = std::function<void(const PointerEvent&)>;

// Outer or inner glow drawn around a clip's drawing.
struct Glow {
  Color color{0, 1, 0, 1};
  double alpha = 1;  // values above 1 saturate, as a stronger glow does
  double blurX = 8, blurY = 8;
  double strength = 5;
  int quality = 2;
  bool inner = false;
  bool knockout = false;
  bool operator==(const Glow&) const = default;
};

class Clip : public std::enable_shared_from_this<Clip> {
 public:
  Clip(Stage& stage, const Symbol* symbol, const Placement* placement);
  ~Clip();
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  // --- identity and tree -------------------------------------------------------------
  const std::string& name() const { return name_; }
  const Symbol* symbol() const { return symbol_; }  // null for a text field
  Clip* parent() const { return parent_; }
  Stage& stage() const { return stage_; }
  bool onStage() const;  // attached below the stage's root (or the root itself)
  std::string path() const;  // dot path of instance names below the root

  // Named child on the current frame, or null. The first match in child order.
  Clip* child(std::string_view name) const;
  ClipPtr childPtr(std::string_view name) const;
  // Follows a dot path of names ("PAN_MC.CONT_MC").
  Clip* descendant(std::string_view dotPath) const;
  std::vector<Clip*> children() const;  // child clips (and text fields) in child order

  // Child index counts every display entry of the current frame (drawings and clips), in
  // drawing order, bottom first.
  int numChildren() const { return static_cast<int>(entries_.size()); }
  int childIndex(const Clip* c) const;  // -1 if not a child
  void setChildIndex(Clip* c, int index);
  void bringToFront(Clip* c) { setChildIndex(c, numChildren() - 1); }

  // --- playhead ----------------------------------------------------------------------
  int currentFrame() const { return frame_; }
  int totalFrames() const;
  bool isPlaying() const { return playing_; }
  // The label on the current frame or the nearest labelled frame before it; "" if none.
  std::string currentLabel() const;
  // The label on exactly the current frame; "" if none.
  std::string currentFrameLabel() const;
  const std::vector<FrameLabel>& labels() const;
  std::optional<int> frameOf(std::string_view label) const;
  bool standsAt(std::string_view label) const { return currentLabel() == label; }

  void play();
  void stop();
  void gotoAndStop(int frame);
  void gotoAndPlay(int frame);
  // A label the symbol lacks is an asset fault: reported through the stage, nothing moves.
  void gotoAndStop(std::string_view label);
  void gotoAndPlay(std::string_view label);
  void nextFrame();  // one frame on and stop; on the last frame it stays
  void prevFrame();  // one frame back and stop; on frame 1 it stays

  // --- frame scripts -----------------------------------------------------------------
  // One script per frame; attaching again replaces it. Attached to the frame the clip stands
  // on, it runs once on the next tick (see docs/runtime.md).
  void setFrameScript(int frame, OwnerRef owner, Script fn);
  // The same by label; false (and an asset fault reported) when the label is missing.
  bool setLabelScript(std::string_view label, OwnerRef owner, Script fn);
  void clearFrameScript(int frame);
  bool hasFrameScript(int frame) const;
  // A script (of a live owner) waits on some frame.
  bool hasFrameScripts() const;

  // --- transform and look ------------------------------------------------------------
  double x() const { return t_.x; }
  double y() const { return t_.y; }
  double rotation() const { return t_.rotation; }
  double scaleX() const { return t_.scaleX; }
  double scaleY() const { return t_.scaleY; }
  double alpha() const { return t_.alpha; }
  bool visible() const { return t_.visible; }
  const Transform& transform() const { return t_; }
  void setX(double v);
  void setY(double v);
  void setPosition(double x, double y);
  void setRotation(double v);
  void setScale(double sx, double sy);
  void setAlpha(double v);
  void setVisible(bool v);
  bool visibleOnStage() const;  // this clip and every ancestor visible, and on stage
  // Code set its x, y, rotation or scale: its timeline keys no longer drive it.
  bool movedByCode() const { return scripted_; }

  Matrix localMatrix() const { return t_.matrix(); }
  // The stage's change serial when this clip or anything below it last changed in a way
  // that can alter the picture (its own transform included): a renderer may reuse what it
  // drew of a subtree whose serial stands still.
  uint64_t subtreeSerial() const { return subtreeSerial_; }
  Matrix globalMatrix() const;  // local to stage units
  Point globalToLocal(Point stagePoint) const;
  // Bounds of the visible drawing of this clip and its visible children.
  Rect localBounds() const;
  Rect stageBounds() const;
  // Bounding-box overlap in stage space of the two clips' visible drawing.
  bool hitTestObject(const Clip& other) const;

  const std::optional<Glow>& glow() const { return glow_; }
  void setGlow(std::optional<Glow> g);

  // --- text fields -------------------------------------------------------------------
  bool isTextField() const { return textField_ != nullptr; }
  // The field's text: the art's start text (English, shown through the player's catalogue)
  // until the code sets one, which is in the player's language already and shown as it is.
  const std::string& text() const;
  void setText(std::string s);
  const TextSpec* textSpec() const { return textField_.get(); }

  // --- input -------------------------------------------------------------------------
  // Button mode: only the hand cursor; whether a clip reacts is up to its handlers.
  bool buttonMode() const { return buttonMode_; }
  void setButtonMode(bool on);
  // The input switch: when off, the clip and everything below it receive no pointer events
  // (and are transparent to hit-testing).
  bool inputEnabled() const { return inputEnabled_; }
  void setInputEnabled(bool on);

  // Handlers are known by owner and name: attaching the same pair again changes nothing.
  void on(PointerKind kind, OwnerRef owner, std::string name, PointerHandler fn);
  bool off(PointerKind kind, const OwnerRef& owner, std::string_view name);
  bool hasHandler(PointerKind kind, const OwnerRef& owner, std::string_view name) const;
  bool hasAnyHandler(PointerKind kind) const;
  // Arming a clip: button mode on and a named handler (a click unless said), as every button
  // and tap target of the game is made to react; disarming undoes both.
  void arm(OwnerRef owner, std::string name, PointerHandler fn, PointerKind kind = PointerKind::Click);
  void disarm(const OwnerRef& owner, std::string_view name, PointerKind kind = PointerKind::Click);
  void onEnterFrame(OwnerRef owner, std::string name, Script fn);
  bool offEnterFrame(const OwnerRef& owner, std::string_view name);
  bool hasEnterFrame() const { return !enterFrame_.empty(); }

  // What a player who cannot see the clip hears it called when the focus comes to it
  // (platform/focus.h); empty: its instance name is said.
  const std::string& accessibleName() const { return accessibleName_; }
  void setAccessibleName(std::string name) { accessibleName_ = std::move(name); }

  // --- dynamic attributes (num, ind, dx, dy, ...) -----------------------------------
  void setAttr(const std::string& key, double v) { attrs_[key] = v; }
  double attr(const std::string& key, double fallback = 0) const;

  // --- drawing entries (for renderers and hit-testing) -------------------------------
  struct Entry {
    const Placement* placement = nullptr;  // null for nothing; every entry comes from one
    ClipPtr clip;                          // null for a graphics run
  };
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  friend class Stage;
  struct Handler {
    OwnerRef owner;
    std::string name;
    PointerHandler fn;
    uint64_t id;
  };
  struct FrameHook {
    OwnerRef owner;
    std::string name;
    Script fn;
    uint64_t id;
  };
  struct FrameScript {
    OwnerRef owner;
    Script fn;
  };

  void moveTo(int frame, bool play);
  void enterFrame(int frame);  // set frame, rebuild children (no script)
  void syncChildren();
  void runScript(int frame);
  void applyTimelineTransforms();
  void touch();
  void dispatch(const PointerEvent& e);
  void runEnterFrame();
  Rect boundsIn(const Matrix& m) const;

  Stage& stage_;
  const Symbol* symbol_;
  const Placement* placement_;
  std::string name_;
  Clip* parent_ = nullptr;
  std::vector<Entry> entries_;
  int frame_ = 1;
  bool playing_ = true;
  bool pending_ = false;
  bool scripted_ = false;  // code moved it: the timeline no longer drives its transform
  uint64_t movedInTick_ = 0;
  uint64_t subtreeSerial_ = 0;
  Transform t_;
  std::optional<Glow> glow_;
  std::unique_ptr<TextSpec> textField_;
  bool buttonMode_ = false;
  bool inputEnabled_ = true;
  std::map<int, FrameScript> scripts_;
  std::vector<Handler> handlers_[4];
  std::vector<FrameHook> enterFrame_;
  std::map<std::string, double> attrs_;
  std::string accessibleName_;
};

}  // namespace platform
