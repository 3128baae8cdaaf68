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
#include "platform/commands.h"
#include "platform/renderer.h"

namespace app {

using nlohmann::json;
using platform::Clip;
namespace commands = platform::commands;

namespace {

// A command that cannot be carried out; its message becomes the answer's "error".
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr int kDragSteps = 8;             // pointer moves of a drag, one per frame
constexpr int kDragSettleFrames = 4;      // frames at the end point before the release

json rectJson(const platform::Rect& r) { return json::array({r.x, r.y, r.w, r.h}); }


// Walks the tree depth first, parents before children. With visibleOnly a hidden clip is skipped
// with its whole subtree, since nothing under it can be seen. The search goes on below a match, so
// a clip nested in another of the same name is collected too and resolve sees the ambiguity.
void collectNamed(Clip& c, const std::string& name, bool visibleOnly, std::vector<Clip*>& out) {
  for (Clip* ch : c.children()) {
    if (visibleOnly && !ch->visible()) continue;
    if (ch->name() == name) out.push_back(ch);
    collectNamed(*ch, name, visibleOnly, out);
  }
}

}  // namespace

// Both arguments are kept by reference, so the session and the stream must outlive the driver.
Driver::Driver(Session& session, std::ostream& out) : s_(session), out_(out) {}

namespace {

// TARGET: an instance name searched among the visible clips, or a dot path whose first name
// is found the same way. A name that no visible clip has is looked for among hidden ones too,
// so that `find` can tell that it is hidden.
Clip* resolve(platform::Stage& stage, const std::string& target) {
  if (target.empty()) throw CommandError("no target given");
  // For "panel.door.knob" the head "panel" is searched through the tree and the rest, "door.knob",
  // goes to descendant. Without a dot, substr takes the whole target as the head.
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

// Numbers go through json's dump to be spelled as in the answers: 12.5 and 40 give "(12.5, 40.0)",
// where std::to_string would print six decimals.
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

// A clip counts as within itself. A null c, as when a hit test finds no target, gives false, so
// callers need no check of their own.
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

// The "reached" field appears only when a target is passed. tap passes none and adds its own
// value, judged before the press, because r there describes the stage at the release.
json pointerAnswer(const platform::HitResult& r, Clip* target) {
  json a;
  a["hit"] = r.target ? json(r.path) : json(nullptr);
  a["input"] = r.inputEnabled;
  if (target) a["reached"] = r.inputEnabled && within(r.target.get(), target);
  return a;
}

// Hidden children are left out, though c itself is described even when hidden. A text field ends
// its branch with its text. "stopped" and "children" are written only when they apply, so a reader
// must take their absence as playing and as no visible children.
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

// What the focus stands on: its path and name, or null while it is hidden.
json focusJson(platform::Focus& focus) {
  auto f = focus.focused();
  if (!f) return nullptr;
  return {{"path", f->clip->path()}, {"name", f->name}};
}

}  // namespace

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
  c.rt().advance(commands::waitMs(c.w[1]));
  c.a["time"] = double(c.rt().now()) / 1000.0;
}

void framesCommand(const Call& c) {
  c.rt().advanceFrames(commands::frameCount(c.w[1]));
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
  double x = commands::number(c.w[1], "X"), y = commands::number(c.w[2], "Y");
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
  double x = commands::number(c.w[1], "X"), y = commands::number(c.w[2], "Y");
  double n = commands::notches(c.w[3]);
  onStage(stage, x, y);
  c.a.update(pointerAnswer(stage.pointerWheel(x, y, n), nullptr));
}

// A system key as the device sends it, or a key of the focus.
void keyCommand(const Call& c) {
  platform::Focus& focus = c.rt().focus();
  auto key = commands::key(c.w[1]);
  if (auto* k = std::get_if<platform::SystemKey>(&key))
    c.a["suppressed"] = platform::deliverKey(focus, c.s.keys, *k);
  else
    focus.key(std::get<platform::FocusKey>(key));
  c.a["focus"] = focusJson(focus);
}

// A gamepad's button.
void padCommand(const Call& c) {
  platform::Focus& focus = c.rt().focus();
  platform::PadButton b = commands::pad(c.w[1]);
  bool suppressed = platform::deliverPad(focus, c.s.keys, b);
  if (platform::padIsSystemKey(b)) c.a["suppressed"] = suppressed;
  c.a["focus"] = focusJson(focus);
}
void backgroundCommand(const Call& c) { c.s.lifecycle.deactivated.emit(); }
void foregroundCommand(const Call& c) { c.s.lifecycle.activated.emit(); }

void networkCommand(const Call& c) {
  c.s.network.setOnline(commands::networkOn(c.w[1]));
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
    auto size = commands::pictureSize(c.w[2]);
    width = size.width;
    height = size.height;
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
  auto icon = drawIcon(c.rt().assets(), commands::iconSize(c.w[2]),
                       c.w.size() > 3 ? kMaskableIconSymbol : kIconSymbol);
  std::string why;
  if (!icon.writePng(c.w[1], &why)) throw CommandError(why);
  c.a["file"] = c.w[1];
  c.a["size"] = json::array({icon.width(), icon.height()});
}

void quitCommand(const Call& c) { c.ended = true; }

// What the driver does for each command of the shared table (platform/commands.h), which has
// already checked the line's words by the time one of these runs.
const std::vector<std::pair<std::string_view, void (*)(const Call&)>>& runners() {
  static const std::vector<std::pair<std::string_view, void (*)(const Call&)>> table = {
      {"wait", waitCommand},         {"frames", framesCommand},
      {"tap", tapCommand},           {"drag", dragCommand},
      {"tapxy", pointCommand},       {"down", pointCommand},
      {"move", pointCommand},        {"up", pointCommand},
      {"wheel", wheelCommand},
      {"key", keyCommand},           {"pad", padCommand},
      {"background", backgroundCommand}, {"foreground", foregroundCommand},
      {"network", networkCommand},   {"ads", adsCommand},
      {"find", findCommand},         {"tree", treeCommand},
      {"dump", dumpCommand},         {"screenshot", screenshotCommand},
      {"icon", iconCommand},         {"quit", quitCommand},
  };
  return table;
}

void (*runnerOf(std::string_view name))(const Call&) {
  for (const auto& [n, run] : runners())
    if (n == name) return run;
  return nullptr;
}

}  // namespace

std::vector<Driver::CommandInfo> Driver::commands() {
  // Only the commands this driver runs: a row of the table it cannot run is seen missing
  // against docs/driver.md.
  std::vector<CommandInfo> out;
  for (const commands::Command& c : commands::table())
    if (runnerOf(c.name)) out.push_back({std::string(c.name), std::string(c.usage), c.least, c.most});
  return out;
}

json Driver::command(const std::string& text) {
  if (std::string why = commands::badLine(text); !why.empty())
    return {{"ok", false}, {"cmd", ""}, {"error", why}};
  auto first = commands::words(text);
  json a;
  a["cmd"] = first.empty() ? "" : first[0];
  try {
    commands::Words w = commands::check(text);
    auto run = runnerOf(w[0]);
    if (!run) throw CommandError("the driver cannot run \"" + w[0] + "\"");
    run({s_, w, a, ended_});
    a["ok"] = true;
  } catch (const commands::Error& e) {
    a["ok"] = false;
    a["error"] = e.what();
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
  // Tests the first character that is not blank, so an indented # starts a comment too, and the
  // lone \r of an empty CRLF line counts as blank.
  if (first == std::string::npos || text[first] == '#') return !ended_;
  answer(command(text.substr(first)));
  return !ended_;
}

void Driver::answer(json a) {
  // "ok" leads each answer so that a reader sees the outcome first.
  std::string answer = "{\"ok\":" + std::string(a["ok"].get<bool>() ? "true" : "false");
  a.erase("ok");
  // The replace handler substitutes U+FFFD for invalid UTF-8 in a string from the game or an
  // exception. The default handler would throw here, outside command's try block.
  std::string rest = a.dump(-1, ' ', false, json::error_handler_t::replace);
  // rest has its own opening brace, which substr(1) drops: {"cmd":"tap"} is appended as
  // ,"cmd":"tap"}. An empty object is just two characters and needs only the closing brace.
  answer += rest.size() > 2 ? "," + rest.substr(1) : "}";
  out_ << answer << "\n" << std::flush;
  // One failure sets the flag for good; later successes do not change the exit code that run
  // returns.
  if (!answer.starts_with("{\"ok\":true")) failed_ = true;
  // The game may ask to quit during a command, so the request is checked after each answer. The
  // event follows that answer and is written once, because ended_ is then set.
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
      if (text.size() <= commands::kMaxLineBytes) text += char(c);
      ++length;
    }
    if (c == std::char_traits<char>::eof() && length == 0) break;
    if (length > commands::kMaxLineBytes) {
      answer({{"ok", false},
              {"cmd", ""},
              {"error", "bad line: it is " + std::to_string(length) +
                            " bytes, above the limit of " + std::to_string(commands::kMaxLineBytes) +
                            ": \"" + commands::printableExcerpt(text.substr(0, commands::kExcerptBytes)) +
                            "...\""}});
    } else {
      line(text);
    }
    if (c == std::char_traits<char>::eof()) break;
  }
  return failed_ ? 1 : 0;
}

}  // namespace app
