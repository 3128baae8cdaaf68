#include "platform/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/stage.h"

namespace platform {

namespace {

// The outline is the look's (the room's look at what reacts): a bright line over a dark one,
// which reads on light walls and dark close-ups alike, a little outside what it outlines. While
// something is picked up it takes the colour the look gives drop targets.
constexpr double kMargin = 4;
constexpr Color kUnder{0.08, 0.1, 0.14, 1};
constexpr Color kTap{1, 0.84, 0.2, 1};
constexpr Color kDrop{0.3, 0.86, 1, 1};

std::vector<Highlight> outlineAround(Rect box, bool holding) {
  Rect r{box.x - kMargin, box.y - kMargin, box.w + 2 * kMargin, box.h + 2 * kMargin};
  return {{r, kUnder, 7, 10, 0.6}, {r, holding ? kDrop : kTap, 3.5, 10, 1}};
}

Rect stageRect(const Stage& stage) { return {0, 0, stage.width(), stage.height()}; }

bool reacts(const Clip& c) {
  return c.hasAnyHandler(PointerKind::Click) || c.hasAnyHandler(PointerKind::Down);
}

bool within(const Clip* c, const Clip* ancestor) {
  for (; c; c = c->parent())
    if (c == ancestor) return true;
  return false;
}

// A tap at its press point lands on it (or on something inside it).
bool tapReaches(const Stage& stage, const Clip& c) {
  PressPoint p = pressPoint(stage, c);
  return p.ok() && within(stage.hitTest(p.at.x, p.at.y), &c);
}

// Below `c` (visible, input on), the clips that react and that a tap reaches. True when
// anything in the subtree reacts, reached or not: a clip holding such things is their ground.
bool collectReacting(const Stage& stage, const Clip& c, std::vector<const Clip*>& out) {
  bool below = false;
  for (const Clip* ch : c.children())
    if (ch->visible() && ch->inputEnabled() && !ch->isTextField())
      below = collectReacting(stage, *ch, out) || below;
  if (&c == &stage.root() || !reacts(c)) return below;
  if (!below && tapReaches(stage, c)) out.push_back(&c);
  return true;
}

std::string defaultName(const Clip& c) {
  return c.accessibleName().empty() ? c.name() : c.accessibleName();
}

// How far apart two spans are (0 when they overlap).
double gap(double a0, double a1, double b0, double b1) {
  return std::max({0.0, b0 - a1, a0 - b1});
}

// The nearest target that way from `from`: the way's distance between middles, with two parts
// of sideways distance for each part of gap beside the way and half a part of the middles'
// offset, so that a thing in line comes before one off to the side. -1 when none lies that way.
int nearestToward(const Stage& stage, FocusKey way, Rect from, const std::vector<FocusTarget>& ts,
                  const Clip* skip) {
  Point c = from.centre();
  int best = -1;
  double bestScore = std::numeric_limits<double>::max();
  for (size_t i = 0; i < ts.size(); ++i) {
    if (ts[i].clip.get() == skip) continue;
    Rect r = boxOnStage(stage, *ts[i].clip);
    Point t = r.centre();
    bool across = way == FocusKey::Left || way == FocusKey::Right;
    double along = way == FocusKey::Right  ? t.x - c.x
                   : way == FocusKey::Left ? c.x - t.x
                   : way == FocusKey::Down ? t.y - c.y
                                           : c.y - t.y;
    if (!(along > 0.5)) continue;
    double side = across ? gap(from.y, from.bottom(), r.y, r.bottom())
                         : gap(from.x, from.right(), r.x, r.right());
    double offset = across ? std::abs(t.y - c.y) : std::abs(t.x - c.x);
    double score = along + 2 * side + offset / 2;
    if (score < bestScore) bestScore = score, best = int(i);
  }
  return best;
}

// Sets a flag for as long as it lives.
struct Raised {
  bool& flag;
  explicit Raised(bool& f) : flag(f) { flag = true; }
  ~Raised() { flag = false; }
};

}  // namespace

PressPoint pressPoint(const Stage& stage, const Clip& c) {
  if (!c.visibleOnStage()) return {{}, Unpressable::Hidden};
  Rect all = c.stageBounds();
  if (all.empty()) return {{}, Unpressable::DrawsNothing};
  // Only the part on the stage can be touched.
  Rect b = all.intersected(stageRect(stage));
  if (b.empty()) return {all.centre(), Unpressable::OffStage};
  Point centre = b.centre();
  if (stage.hitTestIn(c, centre.x, centre.y)) return {centre};
  double step = std::max(1.0, std::min(b.w, b.h) / 32);
  double bestD = std::numeric_limits<double>::max();
  Point best{};
  for (double y = b.y + step / 2; y < b.bottom(); y += step)
    for (double x = b.x + step / 2; x < b.right(); x += step)
      if (stage.hitTestIn(c, x, y)) {
        double d = std::hypot(x - centre.x, y - centre.y);
        if (d < bestD) bestD = d, best = {x, y};
      }
  if (bestD == std::numeric_limits<double>::max()) return {{}, Unpressable::NoDrawingToHit};
  return {best};
}

Rect boxOnStage(const Stage& stage, const Clip& c) {
  return c.stageBounds().intersected(stageRect(stage));
}

void sortReadingOrder(const Stage& stage, std::vector<FocusTarget>& targets) {
  // Places, not targets, are sorted (with their first index last, so that equal places keep
  // their order): top to bottom first, then each row left to right.
  struct Place {
    Rect box;
    size_t index;
  };
  struct Order {
    bool inRow;
    bool operator()(const Place& a, const Place& b) const {
      if (!inRow && a.box.y != b.box.y) return a.box.y < b.box.y;
      if (a.box.x != b.box.x) return a.box.x < b.box.x;
      return a.index < b.index;
    }
  };
  std::vector<Place> places;
  for (size_t i = 0; i < targets.size(); ++i)
    places.push_back({targets[i].clip ? boxOnStage(stage, *targets[i].clip) : Rect{}, i});
  std::sort(places.begin(), places.end(), Order{false});
  auto sameRow = [](const Rect& a, const Rect& b) {
    double am = a.y + a.h / 2, bm = b.y + b.h / 2;
    return (am >= b.y && am < b.bottom()) || (bm >= a.y && bm < a.bottom());
  };
  for (size_t row = 0; row < places.size();) {
    size_t end = row + 1;
    while (end < places.size() && sameRow(places[row].box, places[end].box)) ++end;
    std::sort(places.begin() + long(row), places.begin() + long(end), Order{true});
    row = end;
  }
  std::vector<FocusTarget> sorted;
  sorted.reserve(targets.size());
  for (const Place& p : places) sorted.push_back(std::move(targets[p.index]));
  targets = std::move(sorted);
}

std::vector<FocusTarget> reactingTargets(const Stage& stage) {
  std::vector<const Clip*> found;
  collectReacting(stage, stage.root(), found);
  std::vector<FocusTarget> out;
  for (const Clip* c : found)
    out.push_back({const_cast<Clip*>(c)->shared_from_this(), defaultName(*c), FocusRole::Press, {}});
  sortReadingOrder(stage, out);
  return out;
}

Focus::Focus(Stage& stage) : stage_(stage) {
  stage_.setBeforePress([this] { beforePointerPress(); });
}

Focus::~Focus() { stage_.setBeforePress({}); }

void Focus::addSource(OwnerRef owner, FocusSource& source) {
  std::erase_if(sources_, [](const Source& s) { return !alive(s.owner); });
  for (const Source& s : sources_)
    if (s.source == &source && sameOwner(s.owner, owner)) return;
  sources_.push_back({std::move(owner), &source});
}

std::vector<FocusTarget> Focus::targets() {
  std::vector<FocusTarget> list = reactingTargets(stage_);
  auto sources = sources_;  // a source may add another while asked
  for (const Source& s : sources)
    if (alive(s.owner)) s.source->focusTargets(list);
  bool held = holding();
  std::erase_if(list, [&](const FocusTarget& t) {
    return !t.clip || !t.clip->visibleOnStage() || (t.role == FocusRole::Drop && !held);
  });
  return list;
}

std::string Focus::screenName() const {
  std::string name;
  for (const Source& s : sources_)
    if (alive(s.owner))
      if (std::string n = s.source->screenName(); !n.empty()) name = std::move(n);
  return name;
}

bool Focus::holding() const {
  return hold_ && stage_.pointerHeld() && stage_.pressCount() == hold_->press;
}

Clip* Focus::currentClip() {
  if (auto c = current_.lock(); c && c->visibleOnStage()) return c.get();
  // A clip that its parent made anew on entering a frame has the same path.
  if (path_.empty()) return nullptr;
  Clip* again = stage_.root().descendant(path_);
  if (!again || !again->visibleOnStage()) return nullptr;
  current_ = again->shared_from_this();
  return again;
}

std::optional<FocusTarget> Focus::focused() {
  if (!shown_) return std::nullopt;
  Clip* c = currentClip();
  if (!c) return std::nullopt;
  return FocusTarget{c->shared_from_this(), name_, role_, {}};
}

void Focus::say(const std::string& line) {
  if (speech_ && !line.empty()) speech_->say(line);
}

void Focus::moveTo(const FocusTarget& t) {
  shown_ = true;
  current_ = t.clip;
  path_ = t.clip->path();
  name_ = t.name;
  role_ = t.role;
  say(t.description.empty() ? t.name : t.name + ", " + t.description);
}

void Focus::key(FocusKey k) {
  if (hold_ && !holding()) hold_.reset();  // let go of by the game or a pointer meanwhile
  noticeScreen();
  std::vector<FocusTarget> list = targets();
  if (list.empty()) return;
  Clip* cur = currentClip();  // also while hidden: where the focus comes back
  int at = -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].clip.get() == cur) at = int(i);
  int n = int(list.size());
  int first = k == FocusKey::Previous ? n - 1 : 0;
  bool way = k != FocusKey::Next && k != FocusKey::Previous && k != FocusKey::Press;
  if (!shown_) {
    // The first key shows where the focus is; it moves nothing and presses nothing.
    moveTo(list[at >= 0 ? at : first]);
  } else if (at < 0) {
    // What it stood on went (another screen came): the nearest that way, or the first.
    int near = way ? nearestToward(stage_, k, lastBox_, list, nullptr) : -1;
    moveTo(list[near >= 0 ? near : first]);
  } else if (k == FocusKey::Next) {
    moveTo(list[(at + 1) % n]);
  } else if (k == FocusKey::Previous) {
    moveTo(list[(at + n - 1) % n]);
  } else if (k == FocusKey::Press) {
    use(list[at]);
  } else if (int near = nearestToward(stage_, k, boxOnStage(stage_, *cur), list, cur); near >= 0) {
    moveTo(list[near]);
  }
  refreshOutline();
}

// Enter on what the focus stands on, through the pointer's path.
void Focus::use(const FocusTarget& t) {
  PressPoint p = pressPoint(stage_, *t.clip);
  if (!p.ok()) return;
  if (holding()) {
    letGoAt(p.at);
    return;
  }
  if (t.role == FocusRole::Drop) return;
  Raised own(pressing_);
  stage_.pointerDown(p.at.x, p.at.y);
  if (t.role == FocusRole::Pick) {
    hold_ = Hold{p.at, stage_.pressCount()};
    return;
  }
  stage_.pointerUp(p.at.x, p.at.y);
}

// What was picked up is let go at `p`, as a finger lifted there: dropped where it lies.
void Focus::letGoAt(Point p) {
  hold_.reset();
  stage_.pointerMove(p.x, p.y);
  stage_.pointerUp(p.x, p.y);
}

bool Focus::back() {
  if (!holding()) return false;
  letGoAt(hold_->at);
  refreshOutline();
  return true;
}

// A pointer is pressed: what the focus held goes back first (one pointer cannot press twice),
// and the focus hides until a key brings it back.
void Focus::beforePointerPress() {
  if (pressing_) return;
  if (holding()) letGoAt(hold_->at);
  hold_.reset();
  if (!shown_) return;
  shown_ = false;
  refreshOutline();
}

void Focus::frame() {
  noticeScreen();
  if (shown_) refreshOutline();
}

// A new screen is said once, before anything on it.
void Focus::noticeScreen() {
  if (std::string screen = screenName(); screen != screen_) {
    screen_ = screen;
    say(screen);
  }
}

void Focus::refreshOutline() {
  Clip* c = shown_ ? currentClip() : nullptr;
  Rect box = c ? boxOnStage(stage_, *c) : Rect{};
  if (c) lastBox_ = box;
  stage_.setFocusOutline(box.empty() ? std::vector<Highlight>{} : outlineAround(box, holding()));
}

bool deliverKey(Focus& focus, Keys& keys, SystemKey key, int code) {
  if (key == SystemKey::Back && focus.back()) return true;
  KeyEvent e{key, code, false};
  keys.keyDown.emit(e);
  return e.suppressed;
}

bool padIsSystemKey(PadButton button) {
  return button == PadButton::B || button == PadButton::X || button == PadButton::Start;
}

bool deliverPad(Focus& focus, Keys& keys, PadButton button) {
  switch (button) {
    case PadButton::A:
      focus.key(FocusKey::Press);
      return false;
    case PadButton::B:
      return deliverKey(focus, keys, SystemKey::Back);
    case PadButton::X:
      return deliverKey(focus, keys, SystemKey::Reveal);
    case PadButton::Y:
      focus.key(FocusKey::Next);
      return false;
    case PadButton::Start:
      return deliverKey(focus, keys, SystemKey::Menu);
    case PadButton::Up:
      focus.key(FocusKey::Up);
      return false;
    case PadButton::Down:
      focus.key(FocusKey::Down);
      return false;
    case PadButton::Left:
      focus.key(FocusKey::Left);
      return false;
    case PadButton::Right:
      focus.key(FocusKey::Right);
      return false;
  }
  return false;
}

}  // namespace platform
