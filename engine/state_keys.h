// The one table of a level's keys: for every field of RoomState, the name the store and the
// driver's dump give it (GME_ARRAY, COMPLETE_ARR, ...), its shape there, and whether the store
// holds it. Saving, the save check, loading and the dump all walk this table; the names are a
// contract (old saves load, scripts read the dump) and never change. A new field is one row.
#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/room_data.h"
#include "engine/room_state.h"
#include "platform/store.h"

namespace engine {

enum class KeyShape {
  // Stored.
  Number,   // a number (whole or not), kept as a whole number
  Flag,     // true or false
  Whole,    // a whole number within the key's range
  Buttons,  // GME_BTNARR: ["", "", ["", R, L, U, D] per scene frame]
  Order,    // the inventory order: distinct item numbers
  Table,    // ["", 0/1 ...] with the key's count of entries
  Rows,     // ["", ["", 0/1] ...] with the key's count of entries
  // Only dumped.
  Clip,        // the clip's path, or null
  Labels,      // GME_LBLARR: like GME_BTNARR, a label or 0 in each cell
  UseRecords,  // OBJECT_PROC_ARR: ["", each item's use record]
  WindowUses,  // GME_IN_WIN_OBJ_ARR: ["", [kinds, refs] per window frame]
  Puzzles,     // not a key itself: each close-up's puzzle dumps its own keys (puzzles/<kind>.h)
};

// A field of RoomState, reached for reading and writing alike.
template <class T>
using FieldOf = T& (*)(RoomState&);
using StateField =
    std::variant<FieldOf<int>, FieldOf<bool>, FieldOf<std::vector<int>>, FieldOf<std::vector<std::vector<int>>>,
                 FieldOf<platform::ClipPtr>, FieldOf<std::vector<std::vector<std::string>>>,
                 FieldOf<std::vector<UseRecord>>, FieldOf<std::vector<InspectionUse>>,
                 FieldOf<std::map<int, std::any>>>;
// A bound of a stored number or the entry count of a stored table, by the room's sizes.
using KeyBound = int64_t (*)(const RoomData&);

struct StateKey {
  const char* name;  // as stored and dumped
  KeyShape shape;
  bool stored;
  StateField field;
  // Whole and Number: the allowed range; Table and Rows: the entry count (both ends the same).
  KeyBound low = nullptr;
  KeyBound high = nullptr;
  // What a save writes in place of a Table field that the live game is about to change: the
  // value it shows once it settles, which is what Continue rebuilds.
  std::vector<int> (*settled)(const RoomState&, const RoomData&) = nullptr;

  // Where this row's field lies in `s`, and how large it is (the tests check that every field
  // has exactly one row).
  std::pair<const void*, size_t> fieldIn(const RoomState& s) const;
};

// Every row: the stored keys first, in the order a save writes them.
std::span<const StateKey> stateKeys();

// Writes every stored key as a save writes it (the store is not flushed).
void writeSaved(const RoomState& s, const RoomData& room, platform::Store& store);
// The store holds other values than writeSaved would write now, the keys `except` aside.
bool savedDiffers(const RoomState& s, const RoomData& room, const platform::Store& store,
                  std::initializer_list<std::string_view> except);
// The first fault of the store's set for `room` ("KEY what is wrong"), or none. With `into`
// and no fault, the stored fields of `into` are set from it; nothing is set otherwise.
std::optional<std::string> readSaved(const platform::Store& store, const RoomData& room,
                                     RoomState* into = nullptr);
// Every field by its key, tables in their stored shapes with placeholders (the driver's dump);
// `storedOnly`: the stored keys alone, as the live game holds them.
void dumpState(const RoomState& s, const RoomData& room, nlohmann::json& out, bool storedOnly = false);

}  // namespace engine
