// How far a clip's drawing can reach while its timeline plays on by itself, no code moving
// anything: over every frame of its symbol, with the children the timeline makes (anew, as
// they are placed) and those it holds now (as they stand). Never smaller than what could be
// drawn: the stage uses it to tell a clip that plays unseen (parked off the stage) from one
// whose frames show (docs/runtime.md).
#pragma once

#include <optional>
#include <unordered_map>

#include "platform/clip.h"

namespace platform {

class PlayReach {
 public:
  explicit PlayReach(const AssetLibrary& lib) : lib_(lib) {}

  // In the clip's own units; nothing when it cannot be bounded (a glow, a value that is not
  // finite).
  std::optional<Rect> ofClip(const Clip& c);

  // Where a text's ink can fall, whatever the font: every byte of its longest line as wide as
  // two font sizes, lines one and a half sizes apart, a size of room all round.
  static Rect ofText(const TextSpec& t);

 private:
  std::optional<Rect> ofSymbol(const Symbol& s);
  // What a placement makes anew, in the units of the symbol that holds it.
  std::optional<Rect> ofPlacement(const Placement& p);

  const AssetLibrary& lib_;
  std::unordered_map<const Symbol*, std::optional<Rect>> symbols_;  // symbols never change
};

}  // namespace platform
