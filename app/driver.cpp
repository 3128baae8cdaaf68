#include "app/driver.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <iostream>
#include <utility>
#include <variant>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "app/icon.h"
#include "cairo/cairo_canvas.h"
#include "platform/renderer.h"
#include "platform/utf8.h"

namespace app {

using nlohmann::json;
using platform::Clip;

namespace {

// A command that cannot be carried out; its message becomes the answer's "error".
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr double kMaxWaitMs = 3'600'000;  // one hour of game time per command
constexpr size_t kExcerptBytes = 60;      // of a bad line, quoted in its answer
constexpr int kDragSteps = 8;             // pointer moves of a drag, one per frame
constexpr int kDragSettleFrames = 4;      // frames at the end point before the release

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

double number(const std::string& w, const char* what) {
  size_t used = 0;
  double v = 0;
  try {
    v = std::stod(w, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != w.size() || !std::isfinite(v))
    throw CommandError(std::string(what) + " must be a number, not \"" + w + "\"");
  return v;
}

int wholeNumber(const std::string& w, const char* what, int lo, int hi) {
  double v = number(w, what);
  if (v != std::floor(v) || v < lo || v > hi)
    throw CommandError(std::string(what) + " must be a whole number from " + std::to_string(lo) +
                       " to " + std::to_string(hi) + ", not \"" + w + "\"");
  return static_cast<int>(v);
}

void want(const std::vector<std::string>& w, size_t lo, size_t hi, const char* usage) {
  if (w.size() - 1 < lo || w.size() - 1 > hi) throw CommandError(std::string("usage: ") + usage);
}

json rectJson(const platform::Rect& r) { return json::array({r.x, r.y, r.w, r.h}); }


void collectNamed(Clip& c, const std::string& name, bool visibleOnly, std::vector<Clip*>& out) {
  for (Clip* ch : c.children()) {
    if (visibleOnly && !ch->visible()) continue;
    if (ch->name() == name) out.push_back(ch);
    collectNamed(*ch, name, visibleOnly, out);
  }
}

}  // namespace

Driver::Driver(Session& session, std::ostream& out) : s_(session), out_(out) {}

namespace {

// TARGET: an instance name searched among the visible clips, or a dot path whose first name
// is found the same way. A name that no visible clip has is looked for among hidden ones too,
// so that `find` can tell that it is hidden.
Clip* resolve(platform::Stage& stage, const std::string& target) {
  if (target.empty()) throw CommandError("no target given");
  auto dot = target.find('.');
  std::string head = target.substr(0, dot);
  std::vector<Clip*> found;
  collectNamed(stage.root(), head, true, found);
  if (found.empty()) collectNamed(stage.root(), head, false, found);
  if (found.empty()) throw CommandError("no clip named \"" + head + "\" on the stage");
  if (found.size() > 1) {
    std::string all;
    for (Clip* c : found) all += (all.empty() ? "" : ", ") + c->path();
    throw CommandError("\"" + head + "\" names " + std::to_string(found.size()) +
                       " visible clips: " + all);
  }
  Clip* c = found[0];
  if (dot != std::string::npos) {
    std::string rest = target.substr(dot + 1);
    Clip* d = c->descendant(rest);
    if (!d) throw CommandError("\"" + c->path() + "\" has no \"" + rest + "\" on its current frame");
    c = d;
  }
  return c;
}

platform::Rect stageRect(platform::Stage& stage) {
  return {0, 0, stage.width(), stage.height()};
}

std::string pointText(platform::Point p) {
  json j = json::array({p.x, p.y});
  return "(" + j[0].dump() + ", " + j[1].dump() + ")";
}

// A finger only touches the screen: a point off the stage is refused, not sent.
void onStage(platform::Stage& stage, double x, double y) {
  if (!stageRect(stage).contains({x, y}))
    throw CommandError("the point " + pointText({x, y}) + " lies outside the stage (" +
                       json(stage.width()).dump() + " x " + json(stage.height()).dump() +
                       "): no finger can press there");
}

bool within(const Clip* c, const Clip* ancestor) {
  for (; c; c = c->parent())
    if (c == ancestor) return true;
  return false;
}

// The point a finger would press (platform::pressPoint), or why there is none.
platform::Point pressPoint(platform::Stage& stage, Clip& c) {
  platform::PressPoint p = platform::pressPoint(stage, c);
  switch (p.why) {
    case platform::Unpressable::None:
      return p.at;
    case platform::Unpressable::Hidden:
      throw CommandError("\"" + c.path() + "\" is not visible");
    case platform::Unpressable::DrawsNothing:
      throw CommandError("\"" + c.path() + "\" draws nothing to press");
    case platform::Unpressable::OffStage:
      throw CommandError("\"" + c.path() + "\" lies outside the stage, at " + pointText(p.at) +
                         ": no finger can press there");
    case platform::Unpressable::NoDrawingToHit:
      break;
  }
  throw CommandError("\"" + c.path() + "\" has no drawing that the pointer can hit");
}

json pointerAnswer(const platform::HitResult& r, Clip* target) {
  json a;
  a["hit"] = r.target ? json(r.path) : json(nullptr);
  a["input"] = r.inputEnabled;
  if (target) a["reached"] = r.inputEnabled && within(r.target.get(), target);
  return a;
}

json treeOf(const Clip& c) {
  json j;
  j["name"] = c.name();
  if (c.isTextField()) {
    j["text"] = c.text();
    return j;
  }
  j["frame"] = c.currentFrame();
  j["label"] = c.currentLabel();
  if (!c.isPlaying()) j["stopped"] = true;
  json kids = json::array();
  for (Clip* ch : c.children())
    if (ch->visible()) kids.push_back(treeOf(*ch));
  if (!kids.empty()) j["children"] = kids;
  return j;
}

constexpr const char* kKeyUsage =
    "key back|menu|search|mute|reveal|escape|tab|shift+tab|left|right|up|down|enter";

// A key as the driver names it: one of the system keys (Escape is back), or one that moves or
// uses the focus.
std::variant<platform::SystemKey, platform::FocusKey> keyOf(const std::string& w) {
  using platform::FocusKey;
  using platform::SystemKey;
  static const std::pair<const char*, std::variant<SystemKey, FocusKey>> keys[] = {
      {"back", SystemKey::Back},       {"escape", SystemKey::Back},    {"menu", SystemKey::Menu},
      {"search", SystemKey::Search},   {"mute", SystemKey::Mute},      {"reveal", SystemKey::Reveal},
      {"tab", FocusKey::Next},         {"shift+tab", FocusKey::Previous},
      {"left", FocusKey::Left},        {"right", FocusKey::Right},     {"up", FocusKey::Up},
      {"down", FocusKey::Down},        {"enter", FocusKey::Press},
  };
  for (auto& [name, key] : keys)
    if (w == name) return key;
  throw CommandError(std::string("usage: ") + kKeyUsage);
}

platform::PadButton padOf(const std::string& w) {
  using platform::PadButton;
  static const std::pair<const char*, PadButton> buttons[] = {
      {"a", PadButton::A},   {"b", PadButton::B},         {"x", PadButton::X},
      {"y", PadButton::Y},   {"start", PadButton::Start}, {"up", PadButton::Up},
      {"down", PadButton::Down}, {"left", PadButton::Left}, {"right", PadButton::Right},
  };
  for (auto& [name, button] : buttons)
    if (w == name) return button;
  throw CommandError("usage: pad a|b|x|y|start|up|down|left|right");
}

// What the focus stands on: its path and name, or null while it is hidden.
json focusJson(platform::Focus& focus) {
  auto f = focus.focused();
  if (!f) return nullptr;
  return {{"path", f->clip->path()}, {"name", f->name}};
}

}  // namespace

// The bytes as a reader can see them: printable ASCII as it stands, anything else as \xNN.
std::string printableExcerpt(std::string_view text, size_t limit) {
  std::string out;
  for (size_t i = 0; i < text.size() && i < limit; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += char(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  if (text.size() > limit) out += "...";
  return out;
}

std::string badLine(std::string_view text) {
  auto refuse = [&](const std::string& why) {
    return "bad line: " + why + ": \"" + printableExcerpt(text, kExcerptBytes) + "\"";
  };
  if (text.size() > kMaxLineBytes)
    return refuse("it is " + std::to_string(text.size()) + " bytes, above the limit of " +
                  std::to_string(kMaxLineBytes));
  if (size_t nul = text.find('\0'); nul != std::string_view::npos)
    return refuse("a NUL byte at byte " + std::to_string(nul + 1));
  if (auto bad = platform::firstInvalidUtf8(text))
    return refuse("invalid UTF-8 at byte " + std::to_string(*bad + 1));
  return {};
}

// --- the commands, one entry each (docs/driver.md lists them; a test holds the two together) --

namespace {

using Words = std::vector<std::string>;

// What a command works on: the session, its words, the answer it fills in, and the driver's end.
struct Call {
  Session& s;
  const Words& w;
  json& a;
  bool& ended;
  platform::Runtime& rt() const { return s.runtime(); }
  platform::Stage& stage() const { return s.stage(); }
};

void waitCommand(const Call& c) {
  double ms = number(c.w[1], "MS");
  if (ms < 0 || ms > kMaxWaitMs) throw CommandError("MS must lie from 0 to 3600000");
  c.rt().advance(ms);
  c.a["time"] = double(c.rt().now()) / 1000.0;
}

void framesCommand(const Call& c) {
  c.rt().advanceFrames(wholeNumber(c.w[1], "N", 0, 100'000));
  c.a["time"] = double(c.rt().now()) / 1000.0;
}

void tapCommand(const Call& c) {
  platform::Stage& stage = c.stage();
  // Held, and named before the tap: its click may move a parent and take it off the stage.
  platform::ClipPtr target = resolve(stage, c.w[1])->shared_from_this();
  c.a["target"] = target->path();
  auto p = pressPoint(stage, *target);
  // Whether the press reaches TARGET is judged as it lands: the tap may rebuild the tree.
  auto landing = stage.pick(p.x, p.y);
  bool reached = landing.inputEnabled && within(landing.target.get(), target.get());
  stage.pointerDown(p.x, p.y);
  auto r = stage.pointerUp(p.x, p.y);
  c.a.update(pointerAnswer(r, nullptr));
  c.a["reached"] = reached;
  c.a["at"] = json::array({p.x, p.y});
}

void dragCommand(const Call& c) {
  platform::Stage& stage = c.stage();
  Clip* from = resolve(stage, c.w[1]);
  auto p = pressPoint(stage, *from);
  std::string fromPath = from->path();
  platform::Point q = pressPoint(stage, *resolve(stage, c.w[2]));
  auto down = stage.pointerDown(p.x, p.y);
  for (int i = 1; i <= kDragSteps; ++i) {
    double t = double(i) / kDragSteps;
    stage.pointerMove(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t);
    c.rt().advanceFrames(1);
  }
  c.rt().advanceFrames(kDragSettleFrames);
  auto up = stage.pointerUp(q.x, q.y);
  c.a["target"] = fromPath;
  c.a["down"] = pointerAnswer(down, nullptr);
  c.a["up"] = pointerAnswer(up, nullptr);
  c.a["input"] = down.inputEnabled;
}

// tapxy, down, move and up: one pointer event (two for tapxy) at a stage point.
void pointCommand(const Call& c) {
  const std::string& cmd = c.w[0];
  platform::Stage& stage = c.stage();
  double x = number(c.w[1], "X"), y = number(c.w[2], "Y");
  // A held pointer may be dragged past the edge, and the window still reports its moves;
  // no finger goes down or comes up there.
  if (cmd != "move") onStage(stage, x, y);
  platform::HitResult r;
  if (cmd == "tapxy") {
    stage.pointerDown(x, y);
    r = stage.pointerUp(x, y);
  } else if (cmd == "down") {
    r = stage.pointerDown(x, y);
  } else if (cmd == "move") {
    r = stage.pointerMove(x, y);
  } else {
    r = stage.pointerUp(x, y);
  }
  c.a.update(pointerAnswer(r, nullptr));
}

// The mouse wheel turned N notches at a stage point (positive: away from the player, up).
void wheelCommand(const Call& c) {
  platform::Stage& stage = c.stage();
  double x = number(c.w[1], "X"), y = number(c.w[2], "Y"), n = number(c.w[3], "N");
  onStage(stage, x, y);
  if (n == 0 || std::abs(n) > 100) throw CommandError("N must be a number of notches, -100..100 but not 0");
  c.a.update(pointerAnswer(stage.pointerWheel(x, y, n), nullptr));
}

// A system key as the device sends it, or a key of the focus.
void keyCommand(const Call& c) {
  platform::Focus& focus = c.rt().focus();
  auto key = keyOf(c.w[1]);
  if (auto* k = std::get_if<platform::SystemKey>(&key))
    c.a["suppressed"] = platform::deliverKey(focus, c.s.keys, *k);
  else
    focus.key(std::get<platform::FocusKey>(key));
  c.a["focus"] = focusJson(focus);
}

// A gamepad's button.
void padCommand(const Call& c) {
  platform::Focus& focus = c.rt().focus();
  platform::PadButton b = padOf(c.w[1]);
  bool suppressed = platform::deliverPad(focus, c.s.keys, b);
  if (platform::padIsSystemKey(b)) c.a["suppressed"] = suppressed;
  c.a["focus"] = focusJson(focus);
}
void backgroundCommand(const Call& c) { c.s.lifecycle.deactivated.emit(); }
void foregroundCommand(const Call& c) { c.s.lifecycle.activated.emit(); }

void networkCommand(const Call& c) {
  if (c.w[1] != "on" && c.w[1] != "off") throw CommandError("usage: network on|off");
  c.s.network.setOnline(c.w[1] == "on");
}

void adsCommand(const Call& c) {
  if (c.w[1] == "dismiss") {
    c.a["dismissed"] = c.s.ads().simulated().dismiss();
  } else if (!c.s.ads().setMode(c.w[1])) {
    throw CommandError("usage: ads unsupported|fill|nofill|dismiss");
  }
  c.a["mode"] = c.s.ads().mode();
  c.a["showing"] = c.s.ads().simulated().showing();
}

void findCommand(const Call& c) {
  Clip* clip = resolve(c.stage(), c.w[1]);
  c.a["path"] = clip->path();
  c.a["visible"] = clip->visibleOnStage();
  c.a["frame"] = clip->currentFrame();
  c.a["label"] = clip->currentLabel();
  c.a["bounds"] = rectJson(clip->stageBounds());
  if (clip->isTextField()) c.a["text"] = clip->text();
}

void treeCommand(const Call& c) {
  Clip* clip = c.w.size() > 1 ? resolve(c.stage(), c.w[1]) : &c.stage().root();
  c.a["tree"] = treeOf(*clip);
}

void dumpCommand(const Call& c) {
  platform::Stage& stage = c.stage();
  Session& s = c.s;
  c.a["main"] = {{"frame", stage.root().currentFrame()}, {"label", stage.root().currentLabel()}};
  c.a["input"] = stage.root().inputEnabled();
  c.a["language"] = stage.catalogue().code();
  c.a["shell"] = s.game() ? s.game()->dumpShell() : json::object();
  c.a["level"] = s.game() ? s.game()->dumpLevel() : json(nullptr);
  c.a["urls"] = s.browser.opened;
  c.a["refused"] = s.browser.refusals();
  c.a["sounds"] = s.sound.played;
  json outlines = json::array();
  for (const platform::Highlight& h : stage.highlights())
    outlines.push_back({{"box", rectJson(h.box)}, {"alpha", h.alpha}});
  c.a["highlights"] = outlines;
  c.a["focus"] = focusJson(c.rt().focus());
  c.a["spoken"] = s.speech.said;
  c.a["quit"] = s.lifecycle.quitRequested();
  c.a["time"] = double(c.rt().now()) / 1000.0;
}

void screenshotCommand(const Call& c) {
  platform::Stage& stage = c.stage();
  int width = int(stage.width()), height = int(stage.height());
  if (c.w.size() > 2) {
    auto x = c.w[2].find('x');
    if (x == std::string::npos) throw CommandError("size must be WxH, e.g. 800x480");
    width = wholeNumber(c.w[2].substr(0, x), "W", 1, 8192);
    height = wholeNumber(c.w[2].substr(x + 1), "H", 1, 8192);
  }
  cairo::PixelBuffer buffer(width, height);
  platform::Renderer renderer(stage);
  renderFullInto(renderer, buffer);
  std::string why;
  if (!buffer.writePng(c.w[1], &why)) throw CommandError(why);
  c.a["file"] = c.w[1];
  c.a["size"] = json::array({width, height});
}

void iconCommand(const Call& c) {
  if (c.w.size() > 3 && c.w[3] != "maskable")
    throw CommandError("icon: the third word may only be \"maskable\", not \"" + c.w[3] + "\"");
  auto icon = drawIcon(c.rt().assets(), wholeNumber(c.w[2], "SIZE", 1, 1024),
                       c.w.size() > 3 ? kMaskableIconSymbol : kIconSymbol);
  std::string why;
  if (!icon.writePng(c.w[1], &why)) throw CommandError(why);
  c.a["file"] = c.w[1];
  c.a["size"] = json::array({icon.width(), icon.height()});
}

void quitCommand(const Call& c) { c.ended = true; }

struct Command {
  Driver::CommandInfo info;
  void (*run)(const Call&);
};

// In the order docs/driver.md lists them.
const std::vector<Command>& commandTable() {
  static const std::vector<Command> table = {
      {{"wait", "wait MS", 1, 1}, waitCommand},
      {{"frames", "frames N", 1, 1}, framesCommand},
      {{"tap", "tap TARGET", 1, 1}, tapCommand},
      {{"drag", "drag FROM TO", 2, 2}, dragCommand},
      {{"tapxy", "tapxy X Y", 2, 2}, pointCommand},
      {{"down", "down X Y", 2, 2}, pointCommand},
      {{"move", "move X Y", 2, 2}, pointCommand},
      {{"up", "up X Y", 2, 2}, pointCommand},
      {{"wheel", "wheel X Y N", 3, 3}, wheelCommand},
      {{"key", kKeyUsage, 1, 1}, keyCommand},
      {{"pad", "pad a|b|x|y|start|up|down|left|right", 1, 1}, padCommand},
      {{"background", "background", 0, 0}, backgroundCommand},
      {{"foreground", "foreground", 0, 0}, foregroundCommand},
      {{"network", "network on|off", 1, 1}, networkCommand},
      {{"ads", "ads unsupported|fill|nofill|dismiss", 1, 1}, adsCommand},
      {{"find", "find TARGET", 1, 1}, findCommand},
      {{"tree", "tree [TARGET]", 0, 1}, treeCommand},
      {{"dump", "dump", 0, 0}, dumpCommand},
      {{"screenshot", "screenshot FILE [WxH]", 1, 2}, screenshotCommand},
      {{"icon", "icon FILE SIZE [maskable]", 2, 3}, iconCommand},
      {{"quit", "quit", 0, 0}, quitCommand},
  };
  return table;
}

}  // namespace

std::vector<Driver::CommandInfo> Driver::commands() {
  std::vector<CommandInfo> out;
  for (const Command& c : commandTable()) out.push_back(c.info);
  return out;
}

json Driver::command(const std::string& text) {
  if (std::string why = badLine(text); !why.empty())
    return {{"ok", false}, {"cmd", ""}, {"error", why}};
  auto w = words(text);
  json a;
  a["cmd"] = w.empty() ? "" : w[0];
  try {
    if (w.empty()) throw CommandError("empty command");
    const Command* found = nullptr;
    for (const Command& c : commandTable())
      if (w[0] == c.info.name) found = &c;
    if (!found) {
      std::string names;
      for (const Command& c : commandTable()) names += (names.empty() ? "" : " ") + c.info.name;
      throw CommandError("unknown command \"" + w[0] + "\" (commands: " + names + ")");
    }
    want(w, found->info.least, found->info.most, found->info.usage.c_str());
    found->run({s_, w, a, ended_});
    a["ok"] = true;
  } catch (const CommandError& e) {
    a["ok"] = false;
    a["error"] = e.what();
  } catch (const std::exception& e) {
    // A fault inside the game or a library is one failed answer, never the driver's end.
    a["ok"] = false;
    a["error"] = std::string("the command failed: ") + e.what();
  }
  return a;
}

bool Driver::line(const std::string& text) {
  auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos || text[first] == '#') return !ended_;
  answer(command(text.substr(first)));
  return !ended_;
}

void Driver::answer(json a) {
  // "ok" leads each answer so that a reader sees the outcome first.
  std::string answer = "{\"ok\":" + std::string(a["ok"].get<bool>() ? "true" : "false");
  a.erase("ok");
  std::string rest = a.dump(-1, ' ', false, json::error_handler_t::replace);
  answer += rest.size() > 2 ? "," + rest.substr(1) : "}";
  out_ << answer << "\n" << std::flush;
  if (!answer.starts_with("{\"ok\":true")) failed_ = true;
  if (!ended_ && s_.lifecycle.quitRequested()) {
    out_ << "{\"event\":\"quit\"}\n" << std::flush;
    ended_ = true;
  }
}

int Driver::run(std::istream& in) {
  std::string text;
  while (!ended_) {
    // Past the limit the rest of a line is counted, not kept: a huge line costs no memory.
    text.clear();
    size_t length = 0;
    int c = 0;
    while ((c = in.get()) != std::char_traits<char>::eof() && c != '\n') {
      if (text.size() <= kMaxLineBytes) text += char(c);
      ++length;
    }
    if (c == std::char_traits<char>::eof() && length == 0) break;
    if (length > kMaxLineBytes) {
      answer({{"ok", false},
              {"cmd", ""},
              {"error", "bad line: it is " + std::to_string(length) +
                            " bytes, above the limit of " + std::to_string(kMaxLineBytes) +
                            ": \"" + printableExcerpt(text.substr(0, kExcerptBytes), kExcerptBytes) +
                            "...\""}});
    } else {
      line(text);
    }
    if (c == std::char_traits<char>::eof()) break;
  }
  return failed_ ? 1 : 0;
}

}  // namespace app
