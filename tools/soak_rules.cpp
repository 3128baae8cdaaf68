/*
 * Judges a room's state from its JSON keys, without playing anything. tablesOf turns the keys into
 * integer tables whose element 0 is a placeholder, and the checks on those tables count from 1.
 * Each check returns nothing when its rule holds, or a sentence naming the break. reloadDiff alone
 * compares raw JSON, key by key.
 */
#include "soak_rules.h"

#include <algorithm>
#include <set>

namespace soak {

using nlohmann::json;

bool Tables::progress() const {
  // Skips the placeholder; the empty test keeps a default-built table from stepping past its end.
  auto any = [](const std::vector<int>& v) { return std::find(v.begin() + (v.empty() ? 0 : 1), v.end(), 1) != v.end(); };
  return any(flags) || any(taken);
}

bool Tables::holdsAllOf(const Tables& than) const {
  auto covers = [](const std::vector<int>& a, const std::vector<int>& b) {
    for (size_t i = 1; i < b.size(); ++i)
      if (b[i] == 1 && (i >= a.size() || a[i] != 1)) return false;
    return true;
  };
  return covers(flags, than.flags) && covers(taken, than.taken);
}

Tables tablesOf(const json& keys) {
  Tables t;
  // ["", 0, 1, ...] and ["", ["", 0], ...]: element 0 the placeholder, kept as 0.
  auto table = [&](const char* key, bool rows) {
    std::vector<int> out{0};
    const json& v = keys.contains(key) ? keys[key] : json::array();
    for (size_t i = 1; i < v.size(); ++i) {
      // A row such as ["", 1] yields its second element; anything that is not an integer becomes
      // -1, which matches neither 0 nor 1.
      const json& cell = rows && v[i].is_array() && v[i].size() == 2 ? v[i][1] : v[i];
      out.push_back(cell.is_number_integer() ? cell.get<int>() : -1);
    }
    return out;
  };
  t.flags = table("HIT_ID_ARR", false);
  t.taken = table("OBJECTTAKE_ARR", true);
  if (keys.contains("GME_ARRAY"))
    for (const json& k : keys["GME_ARRAY"]) t.panel.push_back(k.is_number_integer() ? k.get<int>() : -1);
  return t;
}

std::optional<std::string> flagFell(const std::vector<int>& before, const std::vector<int>& now) {
  // A table that is all zeros passes as a reset: 1,1 to 0,0 is no fall, but 1,1 to 1,0 reports
  // flag 2.
  bool allZero = std::all_of(now.begin() + (now.empty() ? 0 : 1), now.end(), [](int x) { return x == 0; });
  if (allZero) return std::nullopt;
  for (size_t i = 1; i < now.size() && i < before.size(); ++i)
    if (before[i] == 1 && now[i] == 0) return "flag " + std::to_string(i) + " of HIT_ID_ARR went from 1 to 0";
  return std::nullopt;
}

std::optional<std::string> panelFault(const Tables& t) {
  std::set<int> seen;
  for (int k : t.panel) {
    // Also catches the -1 of an unreadable entry, and must come before t.taken is indexed.
    if (k < 1 || k >= int(t.taken.size())) return "GME_ARRAY holds " + std::to_string(k) + ", no item of the room";
    if (!seen.insert(k).second) return "GME_ARRAY holds item " + std::to_string(k) + " twice";
    if (t.taken[size_t(k)] != 1)
      return "GME_ARRAY holds item " + std::to_string(k) + ", which OBJECTTAKE_ARR says is not taken";
  }
  return std::nullopt;
}

std::optional<std::string> reloadDiff(const json& saved, const json& reloaded) {
  std::string diff;
  for (const auto& [k, v] : saved.items()) {
    // A key absent after the reload compares as null; keys found only in the reloaded state are
    // ignored.
    json back = reloaded.contains(k) ? reloaded[k] : json();
    if (v != back)
      diff += std::string(diff.empty() ? "" : "; ") + "saved " + k + " " + v.dump() + " came back as " + back.dump();
  }
  if (saved.empty()) diff = "nothing was saved";
  return diff.empty() ? std::nullopt : std::optional(diff);
}

std::optional<std::string> savedGameLost(const std::optional<Tables>& before, const std::optional<Tables>& now,
                                         bool playerThrewItAway) {
  if (!before || !before->progress() || playerThrewItAway) return std::nullopt;
  auto counted = [](const Tables& t) {
    // Needs element 0 to exist, as tablesOf ensures.
    return std::to_string(std::count(t.flags.begin() + 1, t.flags.end(), 1)) + " flags and " +
           std::to_string(std::count(t.taken.begin() + 1, t.taken.end(), 1)) + " items taken";
  };
  if (!now) return "the saved game (" + counted(*before) + ") is gone from the store";
  // Compares entry by entry, not by totals: flags 1 and 2 replaced by 1 and 3 is a loss, though
  // both counts read 2.
  if (!now->holdsAllOf(*before))
    return "the saved game (" + counted(*before) + ") was written over by one with " + counted(*now);
  return std::nullopt;
}

}  // namespace soak
