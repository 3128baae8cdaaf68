// The puzzle kinds beyond wheels and sequences: the switch grid, the tile swap and the spot
// search (zoom.h: SwitchGrid, TileSwap, SpotSearch). A zoom's ArmLock step arms them; their
// taps, delays and slides run here, and so does the little state each keeps while its
// interior is shown. Nothing of it is saved: every arming starts it again.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/zoom.h"
#include "platform/clip.h"

namespace engine {

class Room;

class Puzzles {
 public:
  explicit Puzzles(Room& room) : room_(room) {}
  Puzzles(const Puzzles&) = delete;
  Puzzles& operator=(const Puzzles&) = delete;

  // The ArmLock step of `interior`, standing at `label`: arms whichever of these kinds its
  // zoom has.
  void arm(platform::Clip& interior, const std::string& label, const ZoomView& z);

  // --- switch grid --------------------------------------------------------------------------
  // Arming: stop at the arming label, restore input, every switch on frame 1 and tappable.
  void armSwitches(platform::Clip& interior, const std::string& label, const ZoomView& z);
  void CLICK_FUNCTION(int n, platform::Clip& sw);  // CLICK_Z_<n>_CLIP_FUNCTION
  // Z_<n>_CLIP_Function: every switch stands on its target frame.
  bool Function(const SwitchGrid& g, const platform::Clip& interior) const;

  // --- tile swap ----------------------------------------------------------------------------
  struct TileSwapState {
    platform::ClipPtr temp;        // <prefix>temp: the first chosen tile
    platform::ClipPtr secondclip;  // <prefix>secondclip: its partner while a swap runs
    platform::ClipPtr tapped;      // the tile of the last tap
    int correctCount = 0;          // <prefix>correctCount: slides of the swap that have ended
    int GlowCount = 0;             // <prefix>GlowCount: 1 a tile chosen, 2 a second tap judged
    int tempFrame = 0;             // the pictures the two tiles showed when the swap began
    int secondFrame = 0;
  };
  void MoveFun1(int n, platform::Clip& interior);  // <prefix>MoveFun1: set-up
  void fun1(int n, platform::Clip& tile);          // <prefix>fun1: a tap on a tile
  void endFun(int n);                              // <prefix>endFun: one slide has ended
  void checkFun(int n, platform::Clip& interior);  // <prefix>checkFun

  // --- spot search --------------------------------------------------------------------------
  void func(int n, platform::Clip& interior);               // arming (Z_<n>_CLIP_func)
  void find_func(int n, int spot, platform::Clip& clip);    // a tap on spot a<spot>
  void find_glow_func(int n, platform::Clip& clip);         // reveal, then found
  void find_fin_func(int n, platform::Clip* interior);      // restore input; all found?
  int diff_count(int n) const;

  // The fields of these kinds by their names, as the driver dumps them.
  void dump(nlohmann::json& out) const;

 private:
  const ZoomView* zoom(int n) const;

  Room& room_;
  std::map<int, TileSwapState> tiles_;  // by zoom number
  std::map<int, int> spotCounts_;       // diff_count, by zoom number
};

// The children these kinds name in a zoom's interior, for the --validate check.
std::vector<std::string> puzzlePieces(const ZoomView& z);

// The tiles tile t (1-based) of a tile swap may be swapped with.
std::vector<int> tilePartners(const TileSwap& s, int t);

}  // namespace engine
