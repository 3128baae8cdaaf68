// The contact sheet: every zoom view of a room at each of its stages on one stage, so that the
// art can be looked at whole (tools/contact_sheet.cpp draws it into a PNG, the tests read every
// text on it). One row per zoom: the in-scene indicator at each of its labels, then the
// close-up with its interior at each of its labels. Wherever an interior holds a drop target
// (hitMc), its box is outlined over the stage it belongs to.
#pragma once

#include <memory>
#include <string>

#include "engine/room_data.h"
#include "platform/stage.h"

namespace app {

struct ContactSheet {
  std::unique_ptr<platform::Stage> stage;  // its main symbol the sheet, beside the game's own
  size_t rows = 0;                         // zoom views
  size_t stages = 0;                       // tiles
  int targets = 0;                         // drop targets outlined
};

// Throws std::runtime_error when the library holds no level clip for the room, or no hotspot.
// Without captions the sheet shows the game's own drawing alone (each tile's name under it is
// the sheet's, not the game's).
ContactSheet makeContactSheet(const platform::AssetLibrary& lib, const engine::RoomData& room,
                              bool captions = true);

}  // namespace app
