/*
 * Moves a clip's playhead over its symbol's frames and keeps children, transforms, scripts and
 * handlers in step with it. A frame change runs from moveTo through enterFrame, which rebuilds the
 * child list in syncChildren and reapplies timeline keys, to runScript, so a script finds the new
 * frame's children in place. Parents own children through shared pointers while children hold a
 * bare pointer back, which has to be cleared when a child leaves. Changes to the picture go
 * through touch, which carries the stage's change serial up to the top ancestor. Script depth,
 * tick, serial and handler ids live in the stage and are shared by its clips.
 */
#include "platform/clip.h"

#include <algorithm>

#include "platform/stage.h"

namespace platform {

namespace {
// A frame script that keeps moving clips into frames whose scripts move them again would
// never return; past this depth the move still happens but its script is skipped.
constexpr int kMaxScriptDepth = 64;
}  // namespace

// Builds the clip on frame 1 with that frame's children already present. No frame script can run
// here, and nothing called from here may use shared_from_this, since no shared pointer owns the
// clip until construction ends.
Clip::Clip(Stage& stage, const Symbol* symbol, const Placement* placement)
    : stage_(stage), symbol_(symbol), placement_(placement) {
  // A serial of its own from the start: a new clip never passes for one drawn before it.
  subtreeSerial_ = ++stage_.changeSerial_;
  if (placement_) {
    name_ = placement_->name;
    t_ = placement_->transformAt(1);
    if (placement_->kind == PlacementKind::TextField) {
      textField_ = std::make_unique<TextSpec>(placement_->fieldText());
      // A text field takes the placement's base transform in place of the one computed for frame
      // 1.
      t_ = placement_->base;
    }
  }
  if (symbol_) syncChildren();
}

// Children may outlive this clip when other code holds a ClipPtr to them; clearing their back
// pointer turns them into detached tops instead of leaving it dangling.
Clip::~Clip() {
  for (auto& e : entries_)
    if (e.clip) e.clip->parent_ = nullptr;
}

bool Clip::onStage() const {
  const Clip* c = this;
  while (c->parent_) c = c->parent_;
  return c == &stage_.root();
}

// Climbs from the clip to the top and then joins the names in reverse. The topmost clip is left
// out, so the root gives an empty path, and so does a clip without a parent. An unnamed clip shows
// as "?", which keeps the number of levels readable.
std::string Clip::path() const {
  std::vector<const Clip*> chain;
  for (const Clip* c = this; c && c->parent_; c = c->parent_) chain.push_back(c);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '.';
    out += (*it)->name_.empty() ? "?" : (*it)->name_;
  }
  return out;
}

Clip* Clip::child(std::string_view name) const {
  for (auto& e : entries_)
    if (e.clip && e.clip->name_ == name) return e.clip.get();
  return nullptr;
}

ClipPtr Clip::childPtr(std::string_view name) const {
  for (auto& e : entries_)
    if (e.clip && e.clip->name_ == name) return e.clip;
  return nullptr;
}

// Takes one name off the front per round: "A.B" looks up A here, then B in A. An empty path
// returns this clip, and a name not found ends the walk with null. Only children on the current
// frames can be found.
Clip* Clip::descendant(std::string_view dotPath) const {
  const Clip* c = this;
  while (c && !dotPath.empty()) {
    auto dot = dotPath.find('.');
    auto head = dotPath.substr(0, dot);
    c = c->child(head);
    dotPath = dot == std::string_view::npos ? std::string_view{} : dotPath.substr(dot + 1);
  }
  return const_cast<Clip*>(c);
}

std::vector<Clip*> Clip::children() const {
  std::vector<Clip*> out;
  for (auto& e : entries_)
    if (e.clip) out.push_back(e.clip.get());
  return out;
}

int Clip::childIndex(const Clip* c) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].clip.get() == c) return static_cast<int>(i);
  return -1;
}

// The index is the final position, counted after the clip is taken out: moving A to 2 in A B C D
// leaves B C A D. Placement orders stay as they were; only the list changes.
void Clip::setChildIndex(Clip* c, int index) {
  int from = childIndex(c);
  if (from < 0) {
    stage_.reportError("setChildIndex: '" + (c ? c->path() : std::string("null")) +
                       "' is not a child of '" + path() + "'");
    return;
  }
  // An index out of range goes to the nearest end. The upper bound is at least 0, because a child
  // was found above.
  index = std::clamp(index, 0, numChildren() - 1);
  if (index == from) return;
  // The copy holds a reference to the clip, so it survives the erase.
  Entry e = entries_[from];
  entries_.erase(entries_.begin() + from);
  entries_.insert(entries_.begin() + index, e);
  touch();
}

int Clip::totalFrames() const { return symbol_ ? symbol_->frames : 1; }

const std::vector<FrameLabel>& Clip::labels() const {
  // The shared empty list lets a clip without a symbol return a reference that stays valid.
  static const std::vector<FrameLabel> none;
  return symbol_ ? symbol_->labels : none;
}

std::optional<int> Clip::frameOf(std::string_view label) const {
  for (auto& l : labels())
    if (l.name == label) return l.frame;
  return std::nullopt;
}

// Relies on labels sorted by rising frame, since the search stops at the first one past the
// playhead. With labels on 1, 10 and 20, frame 12 gives the one on 10.
std::string Clip::currentLabel() const {
  std::string best;
  for (auto& l : labels()) {
    if (l.frame > frame_) break;
    best = l.name;
  }
  return best;
}

std::string Clip::currentFrameLabel() const {
  for (auto& l : labels())
    if (l.frame == frame_) return l.name;
  return {};
}

void Clip::play() {
  playing_ = true;
}

void Clip::stop() { playing_ = false; }

void Clip::gotoAndStop(int frame) { moveTo(frame, false); }
void Clip::gotoAndPlay(int frame) { moveTo(frame, true); }

void Clip::gotoAndStop(std::string_view label) {
  if (auto f = frameOf(label)) {
    moveTo(*f, false);
  } else {
    stage_.reportError("'" + path() + "' (" + (symbol_ ? symbol_->name : "text") +
                       ") has no label \"" + std::string(label) + "\"");
  }
}

void Clip::gotoAndPlay(std::string_view label) {
  if (auto f = frameOf(label)) {
    moveTo(*f, true);
  } else {
    stage_.reportError("'" + path() + "' (" + (symbol_ ? symbol_->name : "text") +
                       ") has no label \"" + std::string(label) + "\"");
  }
}

void Clip::nextFrame() {
  if (frame_ < totalFrames())
    moveTo(frame_ + 1, false);
  else
    playing_ = false;
}

void Clip::prevFrame() {
  if (frame_ > 1)
    moveTo(frame_ - 1, false);
  else
    playing_ = false;
}

// Common path of the goto and step methods. A frame out of range is reported and leaves the
// playing flag untouched as well. The flag and the tick mark are set before the same-frame test,
// so gotoAndStop on the current frame still stops the clip.
void Clip::moveTo(int frame, bool play) {
  if (frame < 1 || frame > totalFrames()) {
    stage_.reportError("'" + path() + "': frame " + std::to_string(frame) + " is outside 1.." +
                       std::to_string(totalFrames()));
    return;
  }
  playing_ = play;
  movedInTick_ = stage_.tick_;
  // Moving to the frame the clip stands on runs nothing (and keeps a pending script pending).
  if (frame == frame_) return;
  auto keep = shared_from_this();  // the script may drop the last other reference
  // The children must be rebuilt before the script runs, as it may look them up by name. The
  // script may itself move this clip, so frame_ can differ from the argument afterwards.
  enterFrame(frame);
  runScript(frame);
}

void Clip::enterFrame(int frame) {
  frame_ = frame;
  // A pending script belonged to the frame just left; moveTo runs the new frame's script directly.
  pending_ = false;
  syncChildren();
  touch();
}

// Brings the entries in line with frame_. An entry is recognised by the address of its placement,
// so a child whose span covers both the old and the new frame keeps its clip, with its playhead,
// handlers and attributes. One that left and comes back is a new clip. Adding or removing entries
// does not touch this clip; enterFrame does that afterwards.
void Clip::syncChildren() {
  if (!symbol_) return;
  // Remove timeline children whose span no longer covers the frame.
  for (size_t i = 0; i < entries_.size();) {
    if (!entries_[i].placement->onFrame(frame_)) {
      // Whoever still holds the removed clip must see it as detached, so onStage turns false for
      // it.
      if (entries_[i].clip) entries_[i].clip->parent_ = nullptr;
      // The index stays put after an erase, because the next entry has slid into this slot.
      entries_.erase(entries_.begin() + i);
    } else {
      ++i;
    }
  }
  // Create those whose span begins to cover it, each at the place its order calls for.
  for (const Placement& p : symbol_->items) {
    if (!p.onFrame(frame_)) continue;
    bool present = std::any_of(entries_.begin(), entries_.end(),
                               [&](const Entry& e) { return e.placement == &p; });
    if (present) continue;
    Entry e{&p, nullptr};
    if (p.kind == PlacementKind::Clip) {
      const Symbol* s = stage_.assets().find(p.symbol);
      if (!s) {
        stage_.reportError("'" + path() + "': symbol \"" + p.symbol + "\" is missing");
        // No entry is made, so the symbol is looked up and reported again at the next sync on a
        // frame of this span.
        continue;
      }
      e.clip = std::make_shared<Clip>(stage_, s, &p);
      // Texts given by the placement are filled in once, at creation, and only into text fields
      // that the new clip has on its frame 1.
      for (auto& [field, text] : p.texts_set)
        if (Clip* f = e.clip->child(field); f && f->isTextField()) f->textField_->text = text;
    } else if (p.kind == PlacementKind::TextField) {
      e.clip = std::make_shared<Clip>(stage_, nullptr, &p);
    }
    if (e.clip) {
      e.clip->parent_ = this;
      e.clip->movedInTick_ = stage_.tick_;
    }
    // The new entry goes before the first one with a higher order, and so after equals: order 5
    // joins 1, 5, 9 just before 9. If setChildIndex has reshuffled the list, the first higher
    // order still decides.
    auto at = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& x) { return x.placement->order > p.order; });
    entries_.insert(at, e);
  }
  applyTimelineTransforms();
}

// Applies the keys for the current frame to children that code has not moved. Drawings and
// placements without keys are passed over.
void Clip::applyTimelineTransforms() {
  for (auto& e : entries_) {
    if (!e.clip || e.clip->scripted_ || e.placement->keys.empty()) continue;
    Transform t = e.placement->transformAt(frame_);
    // Visibility belongs to the code, so a hidden child stays hidden while its keys go on moving
    // it.
    t.visible = e.clip->t_.visible;
    // Touching only on a real difference keeps the serial of an unmoved subtree still, so its
    // drawing can be reused.
    if (!(t == e.clip->t_)) {
      e.clip->t_ = t;
      e.clip->touch();
    }
  }
}

// Runs the script of a frame if it has one with a live owner. The depth counter is the stage's, so
// a chain running through several clips counts as one: scripts start at depths 0 to 63, and one
// reached at 64 is reported and skipped.
void Clip::runScript(int frame) {
  auto it = scripts_.find(frame);
  if (it == scripts_.end() || !alive(it->second.owner)) return;
  if (stage_.scriptDepth_ >= kMaxScriptDepth) {
    stage_.reportError("'" + path() + "': frame scripts moved clips " +
                       std::to_string(kMaxScriptDepth) + " deep; the script of frame " +
                       std::to_string(frame) + " was skipped");
    return;
  }
  Script fn = it->second.fn;  // the script may replace itself while it runs
  // The script may release the last outside reference to this clip.
  auto keep = shared_from_this();
  ++stage_.scriptDepth_;
  fn();
  --stage_.scriptDepth_;
}

void Clip::setFrameScript(int frame, OwnerRef owner, Script fn) {
  if (frame < 1 || frame > totalFrames()) {
    stage_.reportError("'" + path() + "': cannot attach a script to frame " +
                       std::to_string(frame) + " of " + std::to_string(totalFrames()));
    return;
  }
  scripts_[frame] = FrameScript{std::move(owner), std::move(fn)};
  // A script attached to the current frame is only marked as waiting, not run inside this call.
  // Leaving the frame or clearing the script drops the mark.
  if (frame == frame_) pending_ = true;
}

bool Clip::setLabelScript(std::string_view label, OwnerRef owner, Script fn) {
  auto f = frameOf(label);
  if (!f) {
    stage_.reportError("'" + path() + "' (" + (symbol_ ? symbol_->name : "text") +
                       ") has no label \"" + std::string(label) + "\" to attach a script to");
    return false;
  }
  setFrameScript(*f, std::move(owner), std::move(fn));
  return true;
}

void Clip::clearFrameScript(int frame) {
  scripts_.erase(frame);
  if (frame == frame_) pending_ = false;
}

bool Clip::hasFrameScript(int frame) const {
  auto it = scripts_.find(frame);
  // A script whose owner is gone stays in the map but counts as absent, here as in runScript.
  return it != scripts_.end() && alive(it->second.owner);
}

bool Clip::hasFrameScripts() const {
  return std::any_of(scripts_.begin(), scripts_.end(),
                     [](const auto& s) { return alive(s.second.owner); });
}

// The clip leaves its timeline keys even when the value is unchanged, so setX(x()) is enough to
// pin it. Only a real change touches the serial. The setters for y, rotation and scale work the
// same way.
void Clip::setX(double v) {
  scripted_ = true;
  if (t_.x != v) t_.x = v, touch();
}
void Clip::setY(double v) {
  scripted_ = true;
  if (t_.y != v) t_.y = v, touch();
}
void Clip::setPosition(double x, double y) {
  setX(x);
  setY(y);
}
void Clip::setRotation(double v) {
  scripted_ = true;
  if (t_.rotation != v) t_.rotation = v, touch();
}
void Clip::setScale(double sx, double sy) {
  scripted_ = true;
  if (t_.scaleX != sx || t_.scaleY != sy) t_.scaleX = sx, t_.scaleY = sy, touch();
}
// Alpha and visibility leave scripted_ alone, so the timeline keys go on moving the clip.
void Clip::setAlpha(double v) {
  if (t_.alpha != v) t_.alpha = v, touch();
}
void Clip::setVisible(bool v) {
  if (t_.visible != v) t_.visible = v, touch();
}

bool Clip::visibleOnStage() const {
  for (const Clip* c = this; c; c = c->parent_)
    if (!c->t_.visible) return false;
  return onStage();
}

// Each ancestor's matrix is multiplied on the left, so a point goes through the clip's own
// transform first and the top ancestor's last.
Matrix Clip::globalMatrix() const {
  Matrix m = t_.matrix();
  for (const Clip* c = parent_; c; c = c->parent_) m = c->t_.matrix() * m;
  return m;
}

Point Clip::globalToLocal(Point p) const { return globalMatrix().inverted().apply(p); }

// Gathers bounds in the space m maps to, extending m by each child's transform on the way down.
// Hidden children are skipped with all they hold, but the clip's own visible flag is not
// consulted. A text field answers with its box, whatever its text.
Rect Clip::boundsIn(const Matrix& m) const {
  Rect r;
  if (textField_) return m.mapRect(textField_->box);
  for (auto& e : entries_) {
    if (e.clip) {
      if (e.clip->t_.visible) r = r.united(e.clip->boundsIn(m * e.clip->t_.matrix()));
    } else {
      r = r.united(m.mapRect(e.placement->graphicsBounds()));
    }
  }
  return r;
}

// The identity matrix leaves out the clip's own transform, so the result is in its own
// coordinates.
Rect Clip::localBounds() const { return boundsIn(Matrix{}); }

Rect Clip::stageBounds() const {
  Matrix parentM;
  for (const Clip* c = parent_; c; c = c->parent_) parentM = c->t_.matrix() * parentM;
  return boundsIn(parentM * t_.matrix());
}

bool Clip::hitTestObject(const Clip& other) const {
  return stageBounds().intersects(other.stageBounds());
}

void Clip::setGlow(std::optional<Glow> g) {
  if (glow_ != g) glow_ = std::move(g), touch();
}

const std::string& Clip::text() const {
  static const std::string none;
  return textField_ ? textField_->text : none;
}

void Clip::setText(std::string s) {
  if (!textField_) {
    stage_.reportError("'" + path() + "' is not a text field");
    return;
  }
  // Setting the very text the art started with is still a change: fromArt has to turn false so
  // that the text counts as set by code.
  if (textField_->text == s && !textField_->fromArt) return;
  textField_->text = std::move(s);
  textField_->fromArt = false;
  touch();
}

void Clip::setButtonMode(bool on) { buttonMode_ = on; }
void Clip::setInputEnabled(bool on) { inputEnabled_ = on; }

// A second attach with the same owner and name keeps the first function, even if a different one
// is passed; call off first to replace it. Handlers of dead owners are dropped here, before the
// search.
void Clip::on(PointerKind kind, OwnerRef owner, std::string name, PointerHandler fn) {
  auto& list = handlers_[static_cast<int>(kind)];
  std::erase_if(list, [](const Handler& h) { return !alive(h.owner); });
  for (auto& h : list)
    if (h.name == name && sameOwner(h.owner, owner)) return;
  // The fresh id tells a handler attached again from the one removed before it, which dispatch
  // depends on.
  list.push_back(Handler{std::move(owner), std::move(name), std::move(fn), stage_.nextId()});
}

bool Clip::off(PointerKind kind, const OwnerRef& owner, std::string_view name) {
  auto& list = handlers_[static_cast<int>(kind)];
  return std::erase_if(list, [&](const Handler& h) {
           return h.name == name && sameOwner(h.owner, owner);
         }) > 0;
}

bool Clip::hasHandler(PointerKind kind, const OwnerRef& owner, std::string_view name) const {
  for (auto& h : handlers_[static_cast<int>(kind)])
    if (h.name == name && sameOwner(h.owner, owner) && alive(h.owner)) return true;
  return false;
}

bool Clip::hasAnyHandler(PointerKind kind) const {
  for (auto& h : handlers_[static_cast<int>(kind)])
    if (alive(h.owner)) return true;
  return false;
}

void Clip::arm(OwnerRef owner, std::string name, PointerHandler fn, PointerKind kind) {
  setButtonMode(true);
  on(kind, std::move(owner), std::move(name), std::move(fn));
}

// Handlers under other names or owners stay attached, though button mode goes off for the whole
// clip.
void Clip::disarm(const OwnerRef& owner, std::string_view name, PointerKind kind) {
  setButtonMode(false);
  off(kind, owner, name);
}

void Clip::onEnterFrame(OwnerRef owner, std::string name, Script fn) {
  std::erase_if(enterFrame_, [](const FrameHook& h) { return !alive(h.owner); });
  for (auto& h : enterFrame_)
    if (h.name == name && sameOwner(h.owner, owner)) return;
  enterFrame_.push_back(FrameHook{std::move(owner), std::move(name), std::move(fn), stage_.nextId()});
}

bool Clip::offEnterFrame(const OwnerRef& owner, std::string_view name) {
  return std::erase_if(enterFrame_, [&](const FrameHook& h) {
           return h.name == name && sameOwner(h.owner, owner);
         }) > 0;
}

double Clip::attr(const std::string& key, double fallback) const {
  auto it = attrs_.find(key);
  return it == attrs_.end() ? fallback : it->second;
}

// The stage goes first, so that the serial copied up the chain is the one in force after this
// change. Ancestors get it too, since their pictures contain this clip.
void Clip::touch() {
  stage_.touch();
  for (Clip* c = this; c; c = c->parent_) c->subtreeSerial_ = stage_.changeSerial_;
}

void Clip::dispatch(const PointerEvent& e) {
  // Copy first: a handler may attach or detach handlers (its own included) while it runs.
  auto list = handlers_[static_cast<int>(e.kind)];
  auto keep = shared_from_this();
  for (auto& h : list) {
    if (!alive(h.owner)) continue;
    auto& live = handlers_[static_cast<int>(e.kind)];
    // A handler detached by an earlier one in the same round is skipped. One attached during the
    // round is not in the copy and waits for the next event, even if it reuses an old name.
    bool still = std::any_of(live.begin(), live.end(), [&](const Handler& x) { return x.id == h.id; });
    if (still) h.fn(e);
  }
}

// Follows the same rules as dispatch: hooks run from a copy, and the id check skips those removed
// meanwhile.
void Clip::runEnterFrame() {
  auto list = enterFrame_;
  auto keep = shared_from_this();
  for (auto& h : list) {
    if (!alive(h.owner)) continue;
    bool still = std::any_of(enterFrame_.begin(), enterFrame_.end(),
                             [&](const FrameHook& x) { return x.id == h.id; });
    if (still) h.fn();
  }
}

}  // namespace platform
