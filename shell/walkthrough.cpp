/*
 * Turns a room's step list from JSON into a checked Walkthrough and works out from a room's state
 * which steps are done. Parsing stops at the first fault with a WalkthroughError that names the
 * file and, inside a step, its number. Each step ends in a flag or an item of the room, so a room
 * view alone tells where the player stands; pageState() puts that into the query and fragment of
 * the page's address. Loading a folder runs the same parse on each level file.
 */
#include "shell/walkthrough.h"

#include <algorithm>
#include <set>

#include "engine/room.h"
#include "platform/commands.h"
#include "platform/json_reader.h"

namespace shell {

namespace {

using nlohmann::json;
namespace reader = platform::reader;
namespace commands = platform::commands;

// A step list is some tens of KB nested 4 deep.
constexpr reader::Limits kLimits{1u << 20, 8};
// A title is read at a glance, in a list of every step: a few words.
constexpr size_t kMaxTitleChars = 60;

// Steps are numbered from 1, so step 0 means the fault concerns the file as a whole and the
// message leaves the step out.
[[noreturn]] void fail(const std::string& file, int step, const std::string& what) {
  throw WalkthroughError("walkthrough " + file + ": " +
                         (step ? "step " + std::to_string(step) + ": " : "") + what);
}

// A value as an error quotes it: a text or a list of any length by its first bytes, as the
// driver quotes a bad line.
std::string shown(const json& v) {
  if (v.is_string()) return "the string " + commands::inQuotes(v.get_ref<const std::string&>());
  if (v.is_structured()) return commands::printableExcerpt(v.dump());
  return reader::describe(v);
}

// A whole number in lo..hi, or the fault named.
int wholeIn(const json& v, const std::string& file, int step, const std::string& key, int lo, int hi,
            const std::string& range) {
  // A number written with a fraction, such as 2.0, is refused too, since the JSON library stores
  // it as a float. The type test comes first because get would throw on a text.
  if (!v.is_number_integer() || v.get<int64_t>() < lo || v.get<int64_t>() > hi)
    fail(file, step, "\"" + key + "\" must be " + range + ", not " + shown(v));
  // The cast loses nothing, as the value lies between two ints.
  return int(v.get<int64_t>());
}

// One line of text that a page shows as it is: no control characters, nothing empty.
const std::string& line(const json& v, const std::string& file, int step, const std::string& key) {
  // The result refers into the JSON value, so it lasts only as long as that document; callers copy
  // what they keep.
  if (!v.is_string() || v.get_ref<const std::string&>().empty())
    fail(file, step, "\"" + key + "\" must be a non-empty text, not " + reader::describe(v));
  const std::string& s = v.get_ref<const std::string&>();
  for (unsigned char c : s)
    if (c < ' ' || c == 0x7f) fail(file, step, "\"" + key + "\" must be one line without control characters");
  return s;
}

// Characters, not bytes: a UTF-8 continuation byte starts none.
size_t characters(const std::string& s) {
  // For example "é" is the bytes C3 A9: A9 masked with C0 gives 80 and is skipped, so the count is
  // 1.
  return size_t(std::count_if(s.begin(), s.end(),
                              [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

void knownKeys(const json& v, const std::string& file, int step, const std::set<std::string>& keys) {
  // The key "//" is let through as a note wherever this check runs. Keys that are absent are not
  // noticed here; parse() looks for those itself.
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it.key() != "//" && !keys.count(it.key())) {
      std::string list;
      for (const auto& k : keys) list += (list.empty() ? "" : ", ") + k;
      fail(file, step, "unknown field \"" + it.key() + "\" (allowed: " + list + ")");
    }
}

StepDone doneOf(const json& v, const std::string& file, int step, const engine::RoomData& room) {
  // Exactly one key is allowed, so a step cannot name both a flag and an item, and a "//" note is
  // refused here as well. In a room with no flags the range is 1..0, which no number meets.
  if (!v.is_object() || v.size() != 1 || !(v.contains("flag") || v.contains("taken")))
    fail(file, step, "\"done\" must be {\"flag\": F} or {\"taken\": K}, not " + shown(v));
  if (v.contains("flag"))
    return {StepDone::Flag, wholeIn(v["flag"], file, step, "done.flag", 1, room.flags,
                                    "one of the room's flags 1.." + std::to_string(room.flags))};
  return {StepDone::Taken, wholeIn(v["taken"], file, step, "done.taken", 1, room.items,
                                   "one of the room's items 1.." + std::to_string(room.items))};
}

std::vector<std::string> actionsOf(const json& v, const std::string& file, int step) {
  if (!v.is_array() || v.empty())
    fail(file, step, "\"actions\" must be a non-empty list of driver command lines");
  std::vector<std::string> out;
  for (size_t i = 0; i < v.size(); ++i) {
    std::string key = "actions[" + std::to_string(i) + "]";
    const std::string& a = line(v[i], file, step, key);
    // Read as the driver reads it: a line it would refuse fails here, naming the step.
    if (std::string why = commands::badLine(a); !why.empty()) fail(file, step, "\"" + key + "\": " + why);
    // The words are kept because the first one, the command's name, is checked against the step
    // commands below.
    commands::Words words;
    try {
      words = commands::check(a);
    } catch (const commands::Error& e) {
      fail(file, step, "\"" + key + "\" is " + commands::inQuotes(a) + ": " + e.what());
    }
    const auto& allowed = stepCommands();
    // A line can be a valid driver command and still fail here, as steps are held to a shorter
    // list.
    if (std::find(allowed.begin(), allowed.end(), words[0]) == allowed.end()) {
      std::string list;
      for (const auto& c : allowed) list += (list.empty() ? "" : " ") + c;
      fail(file, step, "\"" + key + "\" is " + commands::inQuotes(a) + ": a step may use only " + list);
    }
    out.push_back(a);
  }
  return out;
}

}  // namespace

const std::vector<std::string>& stepCommands() {
  // Built on the first call and kept for the whole run, so the reference stays valid. Error
  // messages list the commands in this order.
  static const std::vector<std::string> commands = {"wait", "frames", "tap",  "drag", "tapxy",
                                                    "down", "move",   "up",   "key"};
  return commands;
}

bool StepDone::holds(const engine::RoomView& room) const {
  // A flag counts only at exactly 1; with any other value the step is still to do.
  return kind == Flag ? room.flag(n) == 1 : room.taken(n);
}

std::string describe(const StepDone& done, const engine::RoomData& room) {
  if (done.kind == StepDone::Flag) return "flag " + std::to_string(done.n);
  // Item names are looked up by the item's own number, so entry 0 is passed over. An item without
  // an entry, or with an empty name, is told by its number alone.
  std::string name = done.n > 0 && done.n < int(room.itemNames.size()) ? room.itemNames[done.n] : "";
  return "item " + std::to_string(done.n) + (name.empty() ? "" : " (" + name + ")");
}

int Walkthrough::currentStep(const engine::RoomView& room) const {
  // The first step not done wins, even when later ones are: with steps 1, 2 and 4 done the answer
  // is 3. 0 means that no step is left.
  for (size_t i = 0; i < steps.size(); ++i)
    if (!steps[i].done.holds(room)) return int(i) + 1;
  return 0;
}

std::string Walkthrough::pageState(const engine::RoomView& room) const {
  // Runs of steps done, as "first-last", or "n" for a run of one.
  std::string done;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (!steps[i].done.holds(room)) continue;
    // last runs to the end of the stretch of done steps that starts at i.
    size_t last = i;
    while (last + 1 < steps.size() && steps[last + 1].done.holds(room)) ++last;
    done += (done.empty() ? "" : ",") + std::to_string(i + 1) +
            (last > i ? "-" + std::to_string(last + 1) : "");
    // Continues after the run; without this, steps 1 to 3 would be written as "1-3,2-3,3".
    i = last;
  }
  int next = currentStep(room);
  // With steps 1, 2, 3 and 5 of 6 done this gives "?done=1-3,5#step-4". With none done it is
  // "#step-1", and with all six "?done=1-6" without a fragment.
  return (done.empty() ? "" : "?done=" + done) + (next ? "#" + stepAnchor(next) : "");
}

Walkthrough Walkthrough::parse(const std::string& text, const std::string& file,
                               const engine::RoomData& room) {
  json j;
  try {
    j = reader::parse(file, text, {}, kLimits);
  } catch (const std::exception& e) {
    fail(file, 0, std::string("not valid JSON: ") + e.what());
  }
  // The key checks below rely on having an object.
  if (!j.is_object()) fail(file, 0, "must hold one JSON object");
  knownKeys(j, file, 0, {"format", "level", "steps"});
  for (const char* k : {"format", "level", "steps"})
    if (!j.contains(k)) fail(file, 0, std::string("\"") + k + "\" is missing");
  wholeIn(j["format"], file, 0, "format", 1, 1, "1");
  Walkthrough w;
  // Both bounds are the room's level, so a list copied from another room is refused before its
  // flags and items are checked against the wrong room.
  w.level = wholeIn(j["level"], file, 0, "level", room.level, room.level,
                    std::to_string(room.level) + ", the room's level");
  const json& steps = j["steps"];
  if (!steps.is_array() || steps.empty()) fail(file, 0, "\"steps\" must be a non-empty list");
  std::vector<StepDone> seen;
  for (size_t i = 0; i < steps.size(); ++i) {
    int n = int(i) + 1;
    const json& s = steps[i];
    if (!s.is_object()) fail(file, n, "must be an object, not " + reader::describe(s));
    knownKeys(s, file, n, {"title", "nudge", "answer", "done", "at", "actions"});
    for (const char* k : {"title", "nudge", "answer", "done", "at", "actions"})
      if (!s.contains(k)) fail(file, n, std::string("\"") + k + "\" is missing");
    WalkStep step;
    step.title = line(s["title"], file, n, "title");
    if (characters(step.title) > kMaxTitleChars)
      fail(file, n, "\"title\" must be short, at most " + std::to_string(kMaxTitleChars) +
                        " characters, not " + std::to_string(characters(step.title)));
    step.nudge = line(s["nudge"], file, n, "nudge");
    step.answer = line(s["answer"], file, n, "answer");
    step.done = doneOf(s["done"], file, n, room);
    // Two steps done by the same thing: Hint could never point at the second.
    if (auto it = std::find(seen.begin(), seen.end(), step.done); it != seen.end())
      fail(file, n, "is done by " + describe(step.done, room) + ", as step " +
                        std::to_string(it - seen.begin() + 1) + " already is");
    // Grows by one per step, so an entry's index plus 1 is the number of the step that a duplicate
    // is reported against.
    seen.push_back(step.done);
    step.at = wholeIn(s["at"], file, n, "at", 0, room.zooms,
                      "0 (a wall) or one of the room's zoom views 1.." + std::to_string(room.zooms));
    step.actions = actionsOf(s["actions"], file, n);
    w.steps.push_back(std::move(step));
  }
  return w;
}

Walkthrough Walkthrough::load(const std::filesystem::path& file, const engine::RoomData& room) {
  std::string text;
  // The size limit applies while reading as well as in the parse.
  if (std::string err = reader::readFile(file, kLimits.maxBytes, text); !err.empty())
    fail(file.string(), 0, err);
  return parse(text, file.string(), room);
}

Walkthroughs loadWalkthroughs(const std::filesystem::path& dir, const engine::RoomList& rooms) {
  Walkthroughs out;
  std::error_code ec;
  // No folder means no lists, which is not a fault.
  if (!std::filesystem::is_directory(dir, ec)) return out;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = e.path().filename().string();
    if (e.path().extension() != ".json") continue;
    // The expected name is rebuilt from each level number, so "level01.json" matches no row and is
    // refused instead of being silently ignored.
    const engine::RoomEntry* row = nullptr;
    for (const auto& r : rooms.rows())
      if (name == "level" + std::to_string(r.level) + ".json") row = &r;
    if (!row) fail(e.path().string(), 0, "names no level of the game (level1.json .. level" +
                                             std::to_string(rooms.size()) + ".json)");
    // Rooms without a file get no entry in the map.
    out[row->level] = Walkthrough::load(e.path(), row->room());
  }
  // A folder that exists but cannot be opened yields an empty iteration, so the error has to be
  // told here or it would look like a folder without lists.
  if (ec) fail(dir.string(), 0, "cannot be read: " + ec.message());
  return out;
}

std::string walkthroughPage(int level) { return "walkthrough/level" + std::to_string(level) + ".html"; }

std::string stepAnchor(int step) { return "step-" + std::to_string(step); }

}  // namespace shell
