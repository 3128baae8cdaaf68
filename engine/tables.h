// The shapes in which a room's tables leave the room: in the level's store and in the
// driver's dump. Tables are indexed from 1 behind an empty-text placeholder. Each shape is
// written and read back here, so the store and the dump cannot drift apart.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/clip.h"
#include "platform/store.h"

namespace engine {

// A fault in a stored value, in words that follow its key: "holds 3 entries, not 28".
using ShapeFault = std::optional<std::string>;

// ["", v1, v2, ...] from a table whose element 0 is unused.
platform::Value placeholderList(const std::vector<int>& oneBased);
// ["", ["", v1], ["", v2], ...]: tables whose rows hold one value.
platform::Value placeholderRows(const std::vector<int>& oneBased);
// GME_BTNARR: ["", "", ["", R, L, U, D] for scene frames 2, 3 and 4].
platform::Value buttonTable(const std::vector<std::vector<int>>& rows);
// A plain list of whole numbers (the inventory order).
platform::Value plainList(const std::vector<int>& values);

// Each reader accepts exactly what its writer makes, with `n` entries and 0/1 cells, and fills
// `out` (element 0 unused where the writer has a placeholder) only when it returns no fault.
ShapeFault readPlaceholderTable(const platform::Value& v, size_t n, bool rows,
                                std::vector<int>& out);
ShapeFault readButtonTable(const platform::Value& v, std::vector<std::vector<int>>& out);
// Distinct item numbers 1..items.
ShapeFault readItemOrder(const platform::Value& v, int items, std::vector<int>& out);

// A clip field as the driver dumps it: the clip's path, or null.
inline nlohmann::json clipPath(const platform::ClipPtr& c) {
  return c ? nlohmann::json(c->path()) : nlohmann::json(nullptr);
}

}  // namespace engine
