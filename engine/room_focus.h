// The room's part of the focus (platform/focus.h): what a key or a gamepad reaches in a level
// and what it is called. The stage finds what reacts; the room names each thing from its words
// (room_words.h), gives the panel's items the role of being picked up and carried, adds the
// places an item from the panel can be used as places to let it go, and names the view shown
// (a wall, a close-up, a closer look inside it, an inspected item) with what it shows in words,
// so that the focus says each view as it is entered and again when what it shows changes.
//
// namingFaults is the same naming over every view of a room's data, for --validate.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/room_context.h"
#include "engine/room_data.h"
#include "engine/room_state.h"
#include "platform/focus.h"

namespace engine {

class InspectionWindow;
class Inventory;
class Navigation;

class RoomFocus : public platform::FocusSource {
 public:
  RoomFocus(const RoomState& state, RoomContext& ctx, const Navigation& navigation,
            const Inventory& inventory, const InspectionWindow& window)
      : state_(state), ctx_(ctx), navigation_(navigation), inventory_(inventory), window_(window) {}

  // From level start on, while the room lives.
  void listen();

  void focusTargets(std::vector<platform::FocusTarget>& targets) override;
  std::string screenName() const override;

  // The name (and what it shows now) of a thing of the level clip, in the player's language;
  // none for what is not the room's.
  std::optional<platform::FocusTarget> named(platform::Clip& c) const;
  // Says a piece of a puzzle as it stands now ("wheel 2: 5").
  void sayPiece(const platform::Clip& piece) const;

 private:
  std::string said(const std::string& english) const;  // in the player's language
  std::string told(const Told& t) const;  // the first line whose flag is set, translated
  std::string zoomName(int n) const;
  std::string itemName(int k) const;
  std::string pieceName(int zoom, int i) const;
  int pieceIndex(int zoom, const platform::Clip& c) const;
  std::string pieceState(int zoom, const platform::Clip& piece) const;

  const RoomState& state_;
  RoomContext& ctx_;
  const Navigation& navigation_;
  const Inventory& inventory_;
  const InspectionWindow& window_;
};

// Every view of the room (each wall with its hotspots and direction buttons, each close-up
// with its tap target, pieces, items and drop target, each inspected item), checked as the
// focus names them: a thing without a name of its own, or two things with one name on one
// view, is a fault. The names are compared in English.
std::vector<std::string> namingFaults(const RoomData& room);

}  // namespace engine
