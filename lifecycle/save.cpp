// Saving and resuming a level: the 17 keys of its store, written in a fixed order, and read
// back only once the whole set has been checked.
#include <set>
#include <sstream>

#include "lifecycle/level.h"

namespace lifecycle {

using platform::Value;
using List = Value::List;

namespace {

constexpr const char* kKeys[] = {"SameCount",      "SAME_HIT_ARR", "GME_TOPCOUNT",  "GME_TOTAL",
                                 "GME_FRAME",      "GME_ID",       "GME_BTNARR",    "GME_ARRAY",
                                 "COMPLETE_ARR",   "OBJECTTAKE_ARR", "HIT_ID_ARR",  "ZOOM_COMPLETE_ARR",
                                 "GME_STARTED",    "GME_FINKEY",   "Score",         "TIMECNT",
                                 "GameComplete"};

List flatTable(const std::vector<int>& oneBased) {
  List l{""};
  for (size_t i = 1; i < oneBased.size(); ++i) l.emplace_back(oneBased[i]);
  return l;
}

List rowTable(const std::vector<int>& oneBased) {
  List l{""};
  for (size_t i = 1; i < oneBased.size(); ++i) l.emplace_back(List{"", oneBased[i]});
  return l;
}

// The first fault of a stored value, as "KEY: what is wrong".
struct Fault {
  std::string key, what;
};

class Checker {
 public:
  explicit Checker(const platform::Store& s) : s_(s) {}
  std::optional<Fault> fault;

  const Value* get(const char* key) {
    if (fault) return nullptr;
    const Value* v = s_.get(key);
    if (!v) fail(key, "is missing");
    return v;
  }
  void fail(const std::string& key, const std::string& what) {
    if (!fault) fault = Fault{key, what};
  }
  std::optional<int64_t> integer(const char* key, int64_t lo, int64_t hi) {
    const Value* v = get(key);
    if (!v) return std::nullopt;
    if (!v->isInt()) return fail(key, std::string("is a ") + v->typeName() + ", not a whole number"), std::nullopt;
    if (v->asInt() < lo || v->asInt() > hi)
      return fail(key, "is " + std::to_string(v->asInt()) + ", outside " + std::to_string(lo) + ".." +
                           std::to_string(hi)),
             std::nullopt;
    return v->asInt();
  }
  std::optional<bool> boolean(const char* key) {
    const Value* v = get(key);
    if (!v) return std::nullopt;
    if (!v->isBool()) return fail(key, std::string("is a ") + v->typeName() + ", not true or false"), std::nullopt;
    return v->asBool();
  }
  // A list of `n` entries after the placeholder, each `cell` (a 0/1 value, or a row ["", 0/1]).
  std::optional<std::vector<int>> table(const char* key, size_t n, bool rows) {
    const Value* v = get(key);
    if (!v) return std::nullopt;
    if (!v->isList()) return fail(key, std::string("is a ") + v->typeName() + ", not a table"), std::nullopt;
    const List& l = v->asList();
    if (l.size() != n + 1)
      return fail(key, "holds " + std::to_string(int(l.size()) - 1) + " entries, not " + std::to_string(n)),
             std::nullopt;
    if (!(l[0] == Value("")))
      return fail(key, "does not start with the empty placeholder"), std::nullopt;
    std::vector<int> out{0};
    for (size_t i = 1; i < l.size(); ++i) {
      const Value* cell = &l[i];
      if (rows) {
        if (!cell->isList() || cell->asList().size() != 2 || !(cell->asList()[0] == Value("")))
          return fail(key, "entry " + std::to_string(i) + " is not a row [\"\", value]"), std::nullopt;
        cell = &cell->asList()[1];
      }
      if (!cell->isInt() || (cell->asInt() != 0 && cell->asInt() != 1))
        return fail(key, "entry " + std::to_string(i) + " is not 0 or 1"), std::nullopt;
      out.push_back(int(cell->asInt()));
    }
    return out;
  }

 private:
  const platform::Store& s_;
};

}  // namespace

void LevelController::SAVE_FUN() {
  platform::Store& so = *GAME_SO;
  so.set("SameCount", double(SameCount));
  so.set("SAME_HIT_ARR", SAME_HIT_ARR);
  so.set("GME_TOPCOUNT", GME_TOPCOUNT);
  so.set("GME_TOTAL", GME_TOTAL);
  so.set("GME_FRAME", GME_FRAME);
  so.set("GME_ID", GME_ID);
  List btn{"", ""};
  for (int f = 2; f <= 4; ++f) {
    List row{""};
    for (int v : GME_BTNARR[f]) row.emplace_back(v);
    btn.emplace_back(row);
  }
  so.set("GME_BTNARR", btn);
  List order;
  for (int k : GME_ARRAY) order.emplace_back(k);
  so.set("GME_ARRAY", order);
  so.set("COMPLETE_ARR", flatTable(COMPLETE_ARR));
  so.set("OBJECTTAKE_ARR", rowTable(OBJECTTAKE_ARR));
  so.set("HIT_ID_ARR", flatTable(HIT_ID_ARR));
  so.set("ZOOM_COMPLETE_ARR", rowTable(ZOOM_COMPLETE_ARR));
  so.set("GME_STARTED", GME_STARTED);
  so.set("GME_FINKEY", GME_FINKEY);
  so.set("Score", Score);
  so.set("TIMECNT", TIMECNT);
  so.set("GameComplete", GameComplete);
  so.flush();
}

std::optional<std::string> LevelController::checkSave(SavedState* out) const {
  const engine::RoomData& d = data();
  const platform::Store& so = *GAME_SO;
  Checker c(so);
  SavedState s;
  std::set<std::string> known(std::begin(kKeys), std::end(kKeys));
  for (const std::string& k : so.keys())
    if (!known.count(k)) c.fail(k, "is not a key of a saved level");
  if (const Value* v = c.get("SameCount"); v && !v->isInt() && !v->isDouble())
    c.fail("SameCount", std::string("is a ") + v->typeName() + ", not a number");
  s.SAME_HIT_ARR = c.boolean("SAME_HIT_ARR").value_or(false);
  s.GME_FRAME = int(c.integer("GME_FRAME", 2, 4).value_or(2));
  auto [first, last] = d.scenes[s.GME_FRAME - 2];
  auto top = c.integer("GME_TOPCOUNT", 0, d.zooms);
  if (top && *top != 0 && (*top < first || *top > last))
    c.fail("GME_TOPCOUNT", "is zoom " + std::to_string(*top) + ", which is not in scene frame " +
                               std::to_string(s.GME_FRAME));
  s.GME_TOPCOUNT = int(top.value_or(0));
  c.integer("GME_TOTAL", d.items, d.items);
  s.GME_ID = int(c.integer("GME_ID", 0, 100000).value_or(0));
  if (const Value* v = c.get("GME_BTNARR")) {
    bool ok = v->isList() && v->asList().size() == 5 && v->asList()[0] == Value("") &&
              v->asList()[1] == Value("");
    for (size_t f = 2; ok && f <= 4; ++f) {
      const Value& row = v->asList()[f];
      ok = row.isList() && row.asList().size() == 5 && row.asList()[0] == Value("");
      for (size_t i = 1; ok && i <= 4; ++i) {
        const Value& b = row.asList()[i];
        ok = b.isInt() && (b.asInt() == 0 || b.asInt() == 1);
        if (ok) s.GME_BTNARR[f][i - 1] = int(b.asInt());
      }
    }
    if (!ok) c.fail("GME_BTNARR", "is not the table [\"\", \"\", and three rows [\"\", four 0/1 values]]");
  }
  if (const Value* v = c.get("GME_ARRAY")) {
    std::set<int64_t> seen;
    if (!v->isList()) c.fail("GME_ARRAY", std::string("is a ") + v->typeName() + ", not a list");
    else
      for (const Value& k : v->asList()) {
        if (!k.isInt() || k.asInt() < 1 || k.asInt() > d.items) {
          c.fail("GME_ARRAY", "holds something that is not an item number 1.." + std::to_string(d.items));
          break;
        }
        if (!seen.insert(k.asInt()).second) {
          c.fail("GME_ARRAY", "holds item " + std::to_string(k.asInt()) + " twice");
          break;
        }
        s.GME_ARRAY.push_back(int(k.asInt()));
      }
  }
  s.COMPLETE_ARR = c.table("COMPLETE_ARR", d.zooms, false).value_or(std::vector<int>{});
  s.OBJECTTAKE_ARR = c.table("OBJECTTAKE_ARR", d.items, true).value_or(std::vector<int>{});
  s.HIT_ID_ARR = c.table("HIT_ID_ARR", d.flags, false).value_or(std::vector<int>{});
  s.ZOOM_COMPLETE_ARR = c.table("ZOOM_COMPLETE_ARR", d.zooms, true).value_or(std::vector<int>{});
  s.GME_STARTED = c.boolean("GME_STARTED").value_or(false);
  s.GME_FINKEY = c.boolean("GME_FINKEY").value_or(false);
  s.Score = int(c.integer("Score", 0, 2'000'000'000).value_or(0));
  s.TIMECNT = int(c.integer("TIMECNT", 1, 480).value_or(480));
  s.GameComplete = c.boolean("GameComplete").value_or(false);
  if (c.fault) return c.fault->key + " " + c.fault->what;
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
  SameCount = 0;
  if (const Value* v = GAME_SO->get("SameCount")) SameCount = v->isInt() ? int(v->asInt()) : int(v->asDouble());
  SAME_HIT_ARR = s.SAME_HIT_ARR;
  GME_TOPCOUNT = s.GME_TOPCOUNT;
  GME_FRAME = s.GME_FRAME;
  GME_ID = s.GME_ID;
  for (int f = 2; f <= 4; ++f) GME_BTNARR[f].assign(s.GME_BTNARR[f].begin(), s.GME_BTNARR[f].end());
  GME_ARRAY = s.GME_ARRAY;
  COMPLETE_ARR = s.COMPLETE_ARR;
  OBJECTTAKE_ARR = s.OBJECTTAKE_ARR;
  HIT_ID_ARR = s.HIT_ID_ARR;
  ZOOM_COMPLETE_ARR = s.ZOOM_COMPLETE_ARR;
  GME_STARTED = s.GME_STARTED;
  GME_FINKEY = s.GME_FINKEY;
  Score = s.Score;
  TIMECNT = s.TIMECNT;
  GameComplete = s.GameComplete;
  return true;
}

}  // namespace lifecycle
