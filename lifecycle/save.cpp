// Saving and resuming a level: the 17 keys of its store in one table that says, for each, its
// stored shape and the field it keeps. Saving, the save check, loading and the driver's dump
// all walk this table; a saved set is read back only once every key has been checked.
#include <set>
#include <variant>

#include "engine/tables.h"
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

// Where a key lives in the controller: a field of one of its parts. The alternative matches
// the decoded value's.
template <class T>
using Get = T& (*)(LC&);
using Field = std::variant<Get<int>, Get<bool>, Get<std::vector<int>>, Get<std::vector<std::vector<int>>>>;

template <auto Part, auto Member>
auto& in(LC& lc) {
  return (lc.*Part).*Member;
}
template <auto Member>
auto& own(LC& lc) {
  return lc.*Member;
}
using engine::Inventory;
using engine::Navigation;
using Decoded = std::variant<int, bool, std::vector<int>, std::vector<std::vector<int>>>;

struct SavedKey {
  const char* name;
  Shape shape;
  Field field;
  // Whole: the allowed range; Table and Rows: the entry count (both ends the same).
  int64_t (*low)(const engine::RoomData&) = nullptr;
  int64_t (*high)(const engine::RoomData&) = nullptr;
};

int64_t zero(const engine::RoomData&) { return 0; }
int64_t zooms(const engine::RoomData& d) { return d.zooms; }
int64_t items(const engine::RoomData& d) { return d.items; }
int64_t flags(const engine::RoomData& d) { return d.flags; }

// In the order they are written.
const SavedKey kKeys[] = {
    {"SameCount", Shape::Number, in<&LC::inventory, &Inventory::SameCount>, zero,
     [](const engine::RoomData&) -> int64_t { return 100000; }},
    {"SAME_HIT_ARR", Shape::Flag, in<&LC::inventory, &Inventory::SAME_HIT_ARR>},
    {"GME_TOPCOUNT", Shape::Whole, in<&LC::navigation, &Navigation::GME_TOPCOUNT>, zero, zooms},
    {"GME_TOTAL", Shape::Whole, in<&LC::inventory, &Inventory::GME_TOTAL>, items, items},
    {"GME_FRAME", Shape::Whole, in<&LC::navigation, &Navigation::GME_FRAME>, [](const engine::RoomData&) -> int64_t { return 2; },
     [](const engine::RoomData&) -> int64_t { return 4; }},
    {"GME_ID", Shape::Whole, in<&LC::navigation, &Navigation::GME_ID>, zero, [](const engine::RoomData&) -> int64_t { return 100000; }},
    {"GME_BTNARR", Shape::Buttons, in<&LC::navigation, &Navigation::GME_BTNARR>},
    {"GME_ARRAY", Shape::Order, in<&LC::inventory, &Inventory::GME_ARRAY>},
    {"COMPLETE_ARR", Shape::Table, in<&LC::navigation, &Navigation::COMPLETE_ARR>, zooms, zooms},
    {"OBJECTTAKE_ARR", Shape::Rows, in<&LC::inventory, &Inventory::OBJECTTAKE_ARR>, items, items},
    {"HIT_ID_ARR", Shape::Table, own<&LC::HIT_ID_ARR>, flags, flags},
    {"ZOOM_COMPLETE_ARR", Shape::Rows, in<&LC::navigation, &Navigation::ZOOM_COMPLETE_ARR>, zooms, zooms},
    {"GME_STARTED", Shape::Flag, own<&LC::GME_STARTED>},
    {"GME_FINKEY", Shape::Flag, own<&LC::GME_FINKEY>},
    {"Score", Shape::Whole, own<&LC::Score>, zero, [](const engine::RoomData&) -> int64_t { return 2'000'000'000; }},
    {"TIMECNT", Shape::Whole, own<&LC::TIMECNT>, [](const engine::RoomData&) -> int64_t { return 1; },
     [](const engine::RoomData&) -> int64_t { return 480; }},
    {"GameComplete", Shape::Flag, own<&LC::GameComplete>},
};

// Reads through the table's accessor, which is written once for reading and writing.
template <class T>
const T& fieldOf(const LC& lc, const SavedKey& k) {
  return std::get<Get<T>>(k.field)(const_cast<LC&>(lc));
}

Value encode(const LC& lc, const SavedKey& k) {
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
      return engine::placeholderList(fieldOf<std::vector<int>>(lc, k));
    case Shape::Rows:
      return engine::placeholderRows(fieldOf<std::vector<int>>(lc, k));
  }
  return false;
}

std::string typed(const Value& v, const char* wanted) {
  return std::string("is a ") + v.typeName() + ", not " + wanted;
}

// Checks one stored value; on success `out` holds it as its field keeps it.
engine::ShapeFault decode(const SavedKey& k, const Value& v, const engine::RoomData& d, Decoded& out) {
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
  std::vector<Decoded> values;  // one per key of kKeys, in its order
};

void LevelController::SAVE_FUN() {
  platform::Store& so = *GAME_SO;
  for (const SavedKey& k : kKeys) so.set(k.name, encode(*this, k));
  so.flush();
}

void LevelController::dumpSaved(nlohmann::json& out) const {
  for (const SavedKey& k : kKeys)
    out[k.name] = k.shape == Shape::Number ? nlohmann::json(fieldOf<int>(*this, k))
                                           : nlohmann::json(encode(*this, k).toJson());
}

std::optional<std::string> LevelController::checkSave(SavedState* out) const {
  const engine::RoomData& d = data();
  const platform::Store& so = *GAME_SO;
  std::set<std::string> known;
  for (const SavedKey& k : kKeys) known.insert(k.name);
  for (const std::string& k : so.keys())
    if (!known.count(k)) return k + " is not a key of a saved level";
  SavedState s;
  for (const SavedKey& k : kKeys) {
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
  for (size_t i = 0; i < std::size(kKeys); ++i)
    std::visit(
        [&](auto get) {
          auto& field = get(*this);
          field = std::get<std::remove_reference_t<decltype(field)>>(s.values[i]);
        },
        kKeys[i].field);
  return true;
}

}  // namespace lifecycle
