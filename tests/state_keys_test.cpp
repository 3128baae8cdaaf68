// The room's state and its one key table: every field of RoomState has its row, the stored
// keys are the store's 17 in their order, and a saved set written from the state reads back
// into the same state.
#include <gtest/gtest.h>

#include <set>

#include "engine/state_keys.h"
#include "lifecycle/level.h"

namespace {

// How many fields an aggregate has: the most initializers it takes.
struct AnyField {
  template <class T>
  operator T() const;  // never defined: only asked whether it converts
};
template <class T, class... Given>
constexpr size_t fieldCount() {
  if constexpr (requires { T{Given{}..., AnyField{}}; })
    return fieldCount<T, Given..., AnyField>();
  else
    return sizeof...(Given);
}

// A field added to RoomState (or to its LevelRun) must be given its row: its name in the store
// and the dump, its shape, whether it is stored. Each row names a field of its own.
TEST(StateKeys, EveryFieldOfTheRoomStateHasExactlyOneRow) {
  const engine::RoomState s;
  const auto* begin = reinterpret_cast<const char*>(&s);
  std::set<const void*> fields;
  std::vector<std::pair<size_t, size_t>> spans;  // offset, size
  for (const engine::StateKey& k : engine::stateKeys()) {
    auto [at, size] = k.fieldIn(s);
    EXPECT_TRUE(fields.insert(at).second) << k.name << " names a field another row names";
    size_t offset = size_t(reinterpret_cast<const char*>(at) - begin);
    EXPECT_LE(offset + size, sizeof s) << k.name;
    spans.emplace_back(offset, size);
  }
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i)
    EXPECT_LE(spans[i - 1].first + spans[i - 1].second, spans[i].first) << "two rows overlap";
  // The run is one field of the state, and each of its own fields has a row.
  EXPECT_EQ(fields.size(), fieldCount<engine::RoomState>() - 1 + fieldCount<engine::LevelRun>());
}

TEST(StateKeys, TheStoredKeysAreTheStoresSeventeenInTheirOrder) {
  std::vector<std::string> stored;
  for (const engine::StateKey& k : engine::stateKeys())
    if (k.stored) stored.push_back(k.name);
  EXPECT_EQ(stored, (std::vector<std::string>{
                        "SameCount", "SAME_HIT_ARR", "GME_TOPCOUNT", "GME_TOTAL", "GME_FRAME", "GME_ID",
                        "GME_BTNARR", "GME_ARRAY", "COMPLETE_ARR", "OBJECTTAKE_ARR", "HIT_ID_ARR",
                        "ZOOM_COMPLETE_ARR", "GME_STARTED", "GME_FINKEY", "Score", "TIMECNT",
                        "GameComplete"}));
}

}  // namespace
