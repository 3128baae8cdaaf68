// Saving and resuming a level: the 17 keys of its store in one table that says, for each, its
// stored shape and the field it keeps. Saving, the save check, loading and the driver's dump
// all walk this table; a saved set is read back only once every key has been checked.
#include <set>
#include <variant>

#include "engine/tables.h"
#include "lifecycle/countdown.h"
#include "lifecycle/level.h"

namespace lifecycle {

using platform::Value;
using LC = LevelController;

namespace {

enum class Shape {
  Number,   // a number (whole or not), kept as a whole number
  Flag,     // true or false
  Whole,    // a whole number within the key's range
  Buttons,  // GME_BTNARR
  Order,    // the inventory order: distinct item numbers
  Table,    // ["", 0/1 ...] with the key's count of entries
  Rows,     // ["", ["", 0/1] ...] with the key's count of entries
};

// Where a key lives in the controller: a field of its room's parts or its own. The
// alternative matches the decoded value's.
template <class T>
using Get = T& (*)(LC&);
using Field = std::variant<Get<int>, Get<bool>, Get<std::vector<int>>, Get<std::vector<std::vector<int>>>>;
using Decoded = std::variant<int, bool, std::vector<int>, std::vector<std::vector<int>>>;
using Bound = int64_t (*)(const engine::RoomData&);

int64_t zero(const engine::RoomData&) { return 0; }
int64_t zooms(const engine::RoomData& d) { return d.zooms; }
int64_t items(const engine::RoomData& d) { return d.items; }
int64_t flags(const engine::RoomData& d) { return d.flags; }
template <int64_t N>
int64_t fixed(const engine::RoomData&) {
  return N;
}

}  // namespace

struct LevelController::SavedKey {
  const char* name;
  Shape shape;
  Field field;
  // Whole: the allowed range; Table and Rows: the entry count (both ends the same).
  Bound low = nullptr;
  Bound high = nullptr;
  // What a save writes in place of a Table field that the live game is about to change: the
  // value it shows once it settles, which is what Continue rebuilds.
  std::vector<int> (*settled)(const LC&) = nullptr;
};

// In the order they are written.
const std::vector<LevelController::SavedKey>& LevelController::savedKeys() {
  static const std::vector<SavedKey> keys = {
      {"SameCount", Shape::Number, [](LC& c) -> int& { return c.room_.inventory.SameCount; }, zero, fixed<100000>},
      {"SAME_HIT_ARR", Shape::Flag, [](LC& c) -> bool& { return c.room_.inventory.sameHit; }},
      {"GME_TOPCOUNT", Shape::Whole, [](LC& c) -> int& { return c.room_.navigation.GME_TOPCOUNT; }, zero, zooms},
      {"GME_TOTAL", Shape::Whole, [](LC& c) -> int& { return c.room_.inventory.GME_TOTAL; }, items, items},
      {"GME_FRAME", Shape::Whole, [](LC& c) -> int& { return c.room_.navigation.GME_FRAME; }, fixed<2>, fixed<4>},
      {"GME_ID", Shape::Whole, [](LC& c) -> int& { return c.room_.navigation.GME_ID; }, zero, fixed<100000>},
      {"GME_BTNARR", Shape::Buttons,
       [](LC& c) -> std::vector<std::vector<int>>& { return c.room_.navigation.GME_BTNARR; }},
      {"GME_ARRAY", Shape::Order, [](LC& c) -> std::vector<int>& { return c.room_.inventory.GME_ARRAY; }},
      {"COMPLETE_ARR", Shape::Table, [](LC& c) -> std::vector<int>& { return c.room_.navigation.COMPLETE_ARR; },
       zooms, zooms, [](const LC& c) { return c.room_.navigation.completionOnEntry(); }},
      {"OBJECTTAKE_ARR", Shape::Rows,
       [](LC& c) -> std::vector<int>& { return c.room_.inventory.OBJECTTAKE_ARR; }, items, items},
      {"HIT_ID_ARR", Shape::Table, [](LC& c) -> std::vector<int>& { return c.room_.flagTable(); }, flags, flags},
      {"ZOOM_COMPLETE_ARR", Shape::Rows,
       [](LC& c) -> std::vector<int>& { return c.room_.navigation.ZOOM_COMPLETE_ARR; }, zooms, zooms},
      {"GME_STARTED", Shape::Flag, [](LC& c) -> bool& { return c.GME_STARTED; }},
      {"GME_FINKEY", Shape::Flag, [](LC& c) -> bool& { return c.GME_FINKEY; }},
      {"Score", Shape::Whole, [](LC& c) -> int& { return c.Score; }, zero, fixed<2'000'000'000>},
      {"TIMECNT", Shape::Whole, [](LC& c) -> int& { return c.TIMECNT; }, fixed<1>, fixed<kCountdownStart>},
      {"GameComplete", Shape::Flag, [](LC& c) -> bool& { return c.GameComplete; }},
  };
  return keys;
}

namespace {

// Reads through the table's accessor, which is written once for reading and writing.
template <class T>
const T& fieldOf(const LC& lc, const LC::SavedKey& k) {
  return std::get<Get<T>>(k.field)(const_cast<LC&>(lc));
}

// `forSave`: the value a save writes (settled, where the key says so); else the field's own.
Value encode(const LC& lc, const LC::SavedKey& k, bool forSave = false) {
  switch (k.shape) {
    case Shape::Number:
      return double(fieldOf<int>(lc, k));
    case Shape::Flag:
      return fieldOf<bool>(lc, k);
    case Shape::Whole:
      return fieldOf<int>(lc, k);
    case Shape::Buttons:
      return engine::buttonTable(fieldOf<std::vector<std::vector<int>>>(lc, k));
    case Shape::Order:
      return engine::plainList(fieldOf<std::vector<int>>(lc, k));
    case Shape::Table:
      return engine::placeholderList(forSave && k.settled ? k.settled(lc)
                                                          : fieldOf<std::vector<int>>(lc, k));
    case Shape::Rows:
      return engine::placeholderRows(fieldOf<std::vector<int>>(lc, k));
  }
  return false;
}

std::string typed(const Value& v, const char* wanted) {
  return std::string("is ") + v.typeName() + ", not " + wanted;
}

// Checks one stored value; on success `out` holds it as its field keeps it.
engine::ShapeFault decode(const LC::SavedKey& k, const Value& v, const engine::RoomData& d, Decoded& out) {
  switch (k.shape) {
    case Shape::Number: {
      if (!v.isInt() && !v.isDouble()) return typed(v, "a number");
      // Checked as a double before it becomes an int: a conversion out of range is undefined.
      double x = v.isInt() ? double(v.asInt()) : v.asDouble();
      int64_t lo = k.low(d), hi = k.high(d);
      if (!(x >= double(lo) && x <= double(hi)))
        return "is " + (v.isInt() ? std::to_string(v.asInt()) : Value(x).toJson().dump()) +
               ", outside " + std::to_string(lo) + ".." + std::to_string(hi);
      return out = int(x), std::nullopt;
    }
    case Shape::Flag:
      if (!v.isBool()) return typed(v, "true or false");
      return out = v.asBool(), std::nullopt;
    case Shape::Whole: {
      if (!v.isInt()) return typed(v, "a whole number");
      int64_t lo = k.low(d), hi = k.high(d);
      if (v.asInt() < lo || v.asInt() > hi)
        return "is " + std::to_string(v.asInt()) + ", outside " + std::to_string(lo) + ".." +
               std::to_string(hi);
      return out = int(v.asInt()), std::nullopt;
    }
    case Shape::Buttons: {
      std::vector<std::vector<int>> rows;
      auto f = engine::readButtonTable(v, rows);
      if (!f) out = std::move(rows);
      return f;
    }
    case Shape::Order:
    case Shape::Table:
    case Shape::Rows: {
      std::vector<int> list;
      auto f = k.shape == Shape::Order
                   ? engine::readItemOrder(v, d.items, list)
                   : engine::readPlaceholderTable(v, size_t(k.low(d)), k.shape == Shape::Rows, list);
      if (!f) out = std::move(list);
      return f;
    }
  }
  return "has no known shape";
}

}  // namespace

struct LevelController::SavedState {
  std::vector<Decoded> values;  // one per saved key, in its order
};

void LevelController::SAVE_FUN() {
  platform::Store& so = *GAME_SO;
  for (const SavedKey& k : savedKeys()) so.set(k.name, encode(*this, k, true));
  so.flush();
}

// A tab or process killed at any moment must reopen with everything up to the last action:
// each action that changed what the store holds writes it out at once (the same atomic write);
// one that changed nothing (a flag set again, a pickup already kept) writes nothing.
void LevelController::progressMade() {
  if (inPlay() && saveIsBehind()) SAVE_FUN();  // a silenced room never calls
}

bool LevelController::saveIsBehind() const {
  const platform::Store& so = *GAME_SO;
  for (const SavedKey& k : savedKeys()) {
    if (std::string_view(k.name) == "Score" || std::string_view(k.name) == "TIMECNT") continue;
    const Value* v = so.get(k.name);
    if (!v || *v != encode(*this, k, true)) return true;  // as SAVE_FUN writes it
  }
  return false;
}

void LevelController::dumpSaved(nlohmann::json& out) const {
  for (const SavedKey& k : savedKeys())
    out[k.name] = k.shape == Shape::Number ? nlohmann::json(fieldOf<int>(*this, k))
                                           : nlohmann::json(encode(*this, k).toJson());
}

std::optional<std::string> LevelController::checkSave() const { return checkSave(nullptr); }

std::optional<std::string> LevelController::checkSave(SavedState* out) const {
  const engine::RoomData& d = room_.data();
  const platform::Store& so = *GAME_SO;
  std::set<std::string> known;
  for (const SavedKey& k : savedKeys()) known.insert(k.name);
  for (const std::string& k : so.keys())
    if (!known.count(k)) return k + " is not a key of a saved level";
  SavedState s;
  for (const SavedKey& k : savedKeys()) {
    const Value* v = so.get(k.name);
    if (!v) return std::string(k.name) + " is missing";
    Decoded value;
    if (auto fault = decode(k, *v, d, value)) return std::string(k.name) + " " + *fault;
    s.values.push_back(std::move(value));
  }
  // The one rule between keys: the open zoom view belongs to the scene the level is on.
  int frame = so.get("GME_FRAME")->asInt(), top = so.get("GME_TOPCOUNT")->asInt();
  auto [first, last] = d.scenes[frame - 2];
  if (top != 0 && (top < first || top > last))
    return "GME_TOPCOUNT is zoom " + std::to_string(top) + ", which is not in scene frame " +
           std::to_string(frame);
  if (out) *out = std::move(s);
  return std::nullopt;
}

bool LevelController::LOAD_FUN() {
  SavedState s;
  if (auto fault = checkSave(&s)) {
    // Nothing of a damaged save is used: the player gets the start of a new game and keeps
    // the file.
    GAME_SO->keepAside("level " + std::to_string(level()) + ": " + *fault);
    return false;
  }
  const auto& keys = savedKeys();
  for (size_t i = 0; i < keys.size(); ++i)
    std::visit(
        [&](auto get) {
          auto& field = get(*this);
          field = std::get<std::remove_reference_t<decltype(field)>>(s.values[i]);
        },
        keys[i].field);
  return true;
}

}  // namespace lifecycle
