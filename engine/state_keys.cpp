// The level's keys, each with the field it keeps, and how each shape is written, checked, read
// back and dumped. A stored set is read back only once every key has been checked.
#include "engine/state_keys.h"

#include <algorithm>
#include <set>

#include "engine/navigation.h"
#include "engine/tables.h"

namespace engine {

using nlohmann::json;
using platform::Value;
using Shape = KeyShape;

namespace {

// The field M of the state, or field N of its field M.
template <auto M>
auto& at(RoomState& s) {
  // Each choice of M makes a separate plain function, so a row of the table can hold its address
  // as a constant, and the field's type picks the alternative of StateField. The second form goes
  // one level deeper: at<&S::run, &R::score> reaches s.run.score.
  return s.*M;
}
template <auto M, auto N>
auto& at(RoomState& s) {
  return (s.*M).*N;
}

// Bounds share one signature so that a row can name a size of the room or a constant alike: zooms
// reads the room, fixed<4> ignores it.
int64_t zero(const RoomData&) { return 0; }
int64_t zooms(const RoomData& d) { return d.zooms; }
int64_t items(const RoomData& d) { return d.items; }
int64_t flags(const RoomData& d) { return d.flags; }
template <int64_t N>
int64_t fixed(const RoomData&) {
  return N;
}

using S = RoomState;
using R = LevelRun;

}  // namespace

// A table of constants, made when the program is compiled.
constexpr StateKey kKeys[] = {
      // Stored, in the order a save writes them.
      {"SameCount", Shape::Number, true, &at<&S::run, &R::sameCount>, zero, fixed<100000>},
      {"SAME_HIT_ARR", Shape::Flag, true, &at<&S::run, &R::sameHit>},
      {"GME_TOPCOUNT", Shape::Whole, true, &at<&S::openZoom>, zero, zooms},
      {"GME_TOTAL", Shape::Whole, true, &at<&S::itemCount>, items, items},
      {"GME_FRAME", Shape::Whole, true, &at<&S::sceneFrame>, fixed<2>, fixed<4>},
      {"GME_ID", Shape::Whole, true, &at<&S::openHotspotIndex>, zero, fixed<100000>},
      {"GME_BTNARR", Shape::Buttons, true, &at<&S::buttonsShown>},
      {"GME_ARRAY", Shape::Order, true, &at<&S::held>},
      {"COMPLETE_ARR", Shape::Table, true, &at<&S::finished>, zooms, zooms, finishedOnEntry},
      {"OBJECTTAKE_ARR", Shape::Rows, true, &at<&S::taken>, items, items},
      {"HIT_ID_ARR", Shape::Table, true, &at<&S::flags>, flags, flags},
      {"ZOOM_COMPLETE_ARR", Shape::Rows, true, &at<&S::finishedAtReset>, zooms, zooms},
      {"GME_STARTED", Shape::Flag, true, &at<&S::run, &R::started>},
      {"GME_FINKEY", Shape::Flag, true, &at<&S::run, &R::finishKey>},
      {"Score", Shape::Whole, true, &at<&S::run, &R::score>, zero, fixed<2'000'000'000>},
      {"TIMECNT", Shape::Whole, true, &at<&S::run, &R::timeLeft>, fixed<1>, fixed<kCountdownStart>},
      {"GameComplete", Shape::Flag, true, &at<&S::run, &R::complete>},
      // Only dumped.
      {"GME_CLIP", Shape::Clip, false, &at<&S::openHotspot>},
      {"DOWN_CLIP", Shape::Clip, false, &at<&S::subView>},
      {"DOWN_PRESS", Shape::Flag, false, &at<&S::downPressed>},
      {"GME_LBLARR", Shape::Labels, false, &at<&S::buttonTargets>},
      {"OBJECT_PROC_ARR", Shape::UseRecords, false, &at<&S::uses>},
      {"GME_DRAG_CLIP", Shape::Clip, false, &at<&S::pressedIcon>},
      {"PAN_PRESSED", Shape::Flag, false, &at<&S::dragging>},
      {"GME_IN_WIN_ARR", Shape::Table, false, &at<&S::windowItems>},
      {"GME_IN_WIN_OBJ_ARR", Shape::WindowUses, false, &at<&S::windowUses>},
      {"GME_IN_WIN_PRESSED", Shape::Flag, false, &at<&S::windowPressed>},
      {"GME_IN_WIN_NUM", Shape::Whole, false, &at<&S::windowFrame>},
      {"puzzles", Shape::Puzzles, false, &at<&S::puzzles>},
};

std::span<const StateKey> stateKeys() { return kKeys; }

std::pair<const void*, size_t> StateKey::fieldIn(const RoomState& s) const {
  return std::visit(
      [&](auto get) -> std::pair<const void*, size_t> {
        // The cast only lets the read-write accessor be called; nothing is written through it
        // here.
        const auto& f = get(const_cast<RoomState&>(s));
        // The size is that of the member itself, for a vector its header and not its elements, so
        // the pair describes a stretch of RoomState.
        return {&f, sizeof f};
      },
      field);
}

namespace {

// Reads through the table's accessor, which is written once for reading and writing.
template <class T>
const T& fieldOf(const RoomState& s, const StateKey& k) {
  // std::get throws if T is not the type of the row's field, so a row's shape and its field type
  // have to change together.
  return std::get<FieldOf<T>>(k.field)(const_cast<RoomState&>(s));
}

// A stored key's value; `forSave`: as a save writes it (settled, where the key says so).
Value encode(const RoomState& s, const RoomData& room, const StateKey& k, bool forSave) {
  switch (k.shape) {
    case Shape::Number:
      // Goes out as a double, while decode accepts a whole number here as well.
      return double(fieldOf<int>(s, k));
    case Shape::Flag:
      return fieldOf<bool>(s, k);
    case Shape::Whole:
      return fieldOf<int>(s, k);
    case Shape::Buttons:
      return buttonTable(fieldOf<std::vector<std::vector<int>>>(s, k));
    case Shape::Order:
      return plainList(fieldOf<std::vector<int>>(s, k));
    case Shape::Table:
      // Only a save takes the settled values; the dump passes false and shows the field as it
      // stands. COMPLETE_ARR is the one row that names such a function.
      return placeholderList(forSave && k.settled ? k.settled(s, room) : fieldOf<std::vector<int>>(s, k));
    case Shape::Rows:
      return placeholderRows(fieldOf<std::vector<int>>(s, k));
    default:
      return false;  // not a stored shape
  }
}

// Fault texts leave out their subject, because readSaved puts the key's name in front: a stored
// time of 0 gives "TIMECNT is 0, outside 1..480".
std::string typed(const Value& v, const char* wanted) {
  return std::string("is ") + v.typeName() + ", not " + wanted;
}

using Decoded = std::variant<int, bool, std::vector<int>, std::vector<std::vector<int>>>;

// Checks one stored value; on success `out` holds it as its field keeps it.
ShapeFault decode(const StateKey& k, const Value& v, const RoomData& d, Decoded& out) {
  switch (k.shape) {
    case Shape::Number: {
      if (!v.isInt() && !v.isDouble()) return typed(v, "a number");
      // Checked as a double before it becomes an int: a conversion out of range is undefined.
      double x = v.isInt() ? double(v.asInt()) : v.asDouble();
      int64_t lo = k.low(d), hi = k.high(d);
      // Phrased as "not within" because NaN fails both comparisons and is refused this way; a test
      // for x < lo or x > hi would let it through to the cast.
      if (!(x >= double(lo) && x <= double(hi)))
        return "is " + (v.isInt() ? std::to_string(v.asInt()) : Value(x).toJson().dump()) +
               ", outside " + std::to_string(lo) + ".." + std::to_string(hi);
      // The cast drops a fraction, so 3.7 is kept as 3. The comma operator then returns "no fault"
      // after the assignment.
      return out = int(x), std::nullopt;
    }
    case Shape::Flag:
      if (!v.isBool()) return typed(v, "true or false");
      return out = v.asBool(), std::nullopt;
    case Shape::Whole: {
      if (!v.isInt()) return typed(v, "a whole number");
      int64_t lo = k.low(d), hi = k.high(d);
      // Checked before the value is narrowed to int; the largest constant bound, 2'000'000'000,
      // still fits in 32 bits.
      if (v.asInt() < lo || v.asInt() > hi)
        return "is " + std::to_string(v.asInt()) + ", outside " + std::to_string(lo) + ".." +
               std::to_string(hi);
      return out = int(v.asInt()), std::nullopt;
    }
    case Shape::Buttons: {
      std::vector<std::vector<int>> rows;
      auto f = readButtonTable(v, rows);
      if (!f) out = std::move(rows);
      return f;
    }
    case Shape::Order:
    case Shape::Table:
    case Shape::Rows: {
      std::vector<int> list;
      // An Order row carries no bounds, so k.low is null there and is called only on the other
      // branch. For Table and Rows it gives the entry count: in a room of 12 zooms COMPLETE_ARR
      // must hold 13 cells, the placeholder included.
      auto f = k.shape == Shape::Order
                   ? readItemOrder(v, d.items, list)
                   : readPlaceholderTable(v, size_t(k.low(d)), k.shape == Shape::Rows, list);
      if (!f) out = std::move(list);
      return f;
    }
    default:
      return "has no stored shape";
  }
}

// The state's field set from a decoded value of the same type.
void assign(RoomState& s, const StateKey& k, Decoded value) {
  // Visiting the accessor gives T as the member's exact type, and the value is then taken out of
  // the variant by that same type.
  std::visit(
      [&](auto get) {
        auto& field = get(s);
        using T = std::remove_reference_t<decltype(field)>;
        // Field types that Decoded cannot hold, such as use records, compile to no assignment;
        // without this test std::get would not compile for them.
        if constexpr (std::is_constructible_v<Decoded, T>) field = std::get<T>(std::move(value));
      },
      k.field);
}

json labelTable(const std::vector<std::vector<std::string>>& rows) {
  // Two placeholders keep the row's index equal to the scene frame.
  json lbl = json::array({"", ""});
  for (size_t f = 2; f < rows.size(); ++f) {
    json l = json::array({""});
    // A direction that leads nowhere becomes the number 0: "a", "", "", "b" is dumped as ["", "a",
    // 0, 0, "b"].
    for (auto& label : rows[f]) l.push_back(label.empty() ? json(0) : json(label));
    lbl.push_back(l);
  }
  return lbl;
}

// OBJECT_PROC_ARR[k]: ["", kind, 1, 1(, 1), ["", flags...], ["", targets...], ["", labels...]].
json useRecordTable(const UseRecord& r) {
  json j = json::array({""});
  // An item without a use is still pushed, as [""], so later items keep their index.
  if (r.kind == UseRecord::Empty) return j;
  auto list = [](const auto& v) {
    json l = json::array({""});
    for (auto& x : v) l.push_back(x);
    return l;
  };
  j.push_back(int(r.kind));
  // ZoomPlay has one more 1 than the other kinds, which puts its flags list at index 5 instead of
  // 4.
  for (int i = 0; i < (r.kind == UseRecord::ZoomPlay ? 3 : 2); ++i) j.push_back(1);
  j.push_back(list(r.flags));
  j.push_back(list(r.targets));
  j.push_back(list(r.labels));
  return j;
}

// A field as the driver dumps it.
json dumped(const RoomState& s, const RoomData& room, const StateKey& k, json& out) {
  switch (k.shape) {
    case Shape::Number:
      // A plain int, unlike the double that encode would give.
      return fieldOf<int>(s, k);
    case Shape::Clip:
      return clipPath(fieldOf<platform::ClipPtr>(s, k));
    case Shape::Labels:
      return labelTable(fieldOf<std::vector<std::vector<std::string>>>(s, k));
    case Shape::UseRecords: {
      json proc = json::array({""});
      const auto& uses = fieldOf<std::vector<UseRecord>>(s, k);
      for (size_t i = 1; i < uses.size(); ++i) proc.push_back(useRecordTable(uses[i]));
      return proc;
    }
    case Shape::WindowUses: {
      json list = json::array({""});
      const auto& uses = fieldOf<std::vector<InspectionUse>>(s, k);
      for (size_t i = 1; i < uses.size(); ++i) list.push_back(json::array({uses[i].kinds, uses[i].refs}));
      return list;
    }
    case Shape::Puzzles:
      // Each puzzle writes its keys straight into `out`, and a zoom number without a view in the
      // room is passed over. The null returned afterwards is only a filler that dumpState drops.
      for (const auto& [n, state] : fieldOf<std::map<int, std::any>>(s, k))
        if (n > 0 && n < int(room.zoomViews.size())) room.zoomViews[size_t(n)].puzzle.dump(state, out);
      return nullptr;
    default:
      return encode(s, room, k, false).toJson();
  }
}

}  // namespace

void writeSaved(const RoomState& s, const RoomData& room, platform::Store& store) {
  // The stored test has to come first: encode answers a bare false for the shapes that are only
  // dumped.
  for (const StateKey& k : stateKeys())
    if (k.stored) store.set(k.name, encode(s, room, k, true));
}

bool savedDiffers(const RoomState& s, const RoomData& room, const platform::Store& store,
                  std::initializer_list<std::string_view> except) {
  for (const StateKey& k : stateKeys()) {
    if (!k.stored || std::find(except.begin(), except.end(), k.name) != except.end()) continue;
    const Value* v = store.get(k.name);
    // A missing key counts as a difference. The comparison uses the settled form, as writeSaved
    // does; the live form could differ from a save made a moment ago.
    if (!v || *v != encode(s, room, k, true)) return true;
  }
  return false;
}

// Runs in three passes and stops at the first fault: keys that do not belong, then the presence
// and shape of each stored key, then the rules that tie keys together.
std::optional<std::string> readSaved(const platform::Store& store, const RoomData& d, RoomState* into) {
  std::set<std::string> known;
  for (const StateKey& k : stateKeys())
    if (k.stored) known.insert(k.name);
  for (const std::string& k : store.keys())
    if (!known.count(k)) return k + " is not a key of a saved level";
  // Decoded values wait here, so a fault in a late key leaves `into` untouched.
  std::vector<std::pair<const StateKey*, Decoded>> read;
  for (const StateKey& k : stateKeys()) {
    if (!k.stored) continue;
    const Value* v = store.get(k.name);
    if (!v) return std::string(k.name) + " is missing";
    Decoded value;
    if (auto fault = decode(k, *v, d, value)) return std::string(k.name) + " " + *fault;
    read.emplace_back(&k, std::move(value));
  }
  // The rules between keys. The open zoom view belongs to the scene the level is on.
  int frame = store.get("GME_FRAME")->asInt(), top = store.get("GME_TOPCOUNT")->asInt();
  auto [first, last] = d.scenes[size_t(frame - 2)];
  // Both ends belong to the scene: were its zooms 4..7, an open zoom 7 would pass and 8 would not.
  // Zero, nothing open, passes on any frame.
  if (top != 0 && (top < first || top > last))
    return "GME_TOPCOUNT is zoom " + std::to_string(top) + ", which is not in scene frame " +
           std::to_string(frame);
  // An item in the panel was taken: the game sets the taken flag before the item enters the
  // panel, and play breaks on an item held but not taken (its use, the panel's rebuild).
  auto decoded = [&](const char* name) -> const std::vector<int>& {
    // Hands out the list inside `read` without copying it, so the reference is good only while
    // `read` stays unchanged. Asking for a key kept as a single number would make std::get throw.
    for (const auto& [k, value] : read)
      if (std::string_view(k->name) == name) return std::get<std::vector<int>>(value);
    throw std::logic_error(std::string("no stored key ") + name);
  };
  const std::vector<int>& taken = decoded("OBJECTTAKE_ARR");
  // Decoding put a 0 in slot 0, so item 3 is looked up at taken[3]. The size is tested before the
  // index is used.
  for (int k : decoded("GME_ARRAY"))
    if (size_t(k) >= taken.size() || taken[size_t(k)] != 1)
      return "GME_ARRAY holds item " + std::to_string(k) + ", which OBJECTTAKE_ARR marks as not taken";
  // A null `into` makes the call a check alone. This step comes last because it moves the values
  // out of `read`, which `taken` still refers to.
  if (into)
    for (auto& [k, value] : read) assign(*into, *k, std::move(value));
  return std::nullopt;
}

void dumpState(const RoomState& s, const RoomData& room, json& out, bool storedOnly) {
  for (const StateKey& k : stateKeys()) {
    if (storedOnly && !k.stored) continue;
    json v = dumped(s, room, k, out);
    // The puzzles row has already filled `out` with its own keys; storing its null would add a
    // "puzzles" key.
    if (k.shape != Shape::Puzzles) out[k.name] = std::move(v);
  }
}

}  // namespace engine
