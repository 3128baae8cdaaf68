// Every item of every room is used by a drop anywhere on the thing it is used on, not only on
// the small mark of where it fits: dropped near each corner of that thing, it counts. The thing
// is named by its picture in the close-up (a clip of the interior), or, where it is part of a
// larger drawing, by its box in the interior's own units; a thing standing past the stage's edge
// (a bust's plinth, a clock's crown) counts where a finger can reach it.
#include <functional>
#include <optional>
#include <set>

#include "tests/room_walk.h"

namespace {

struct Row {
  int room;
  int item;
  int zoom;                  // the close-up it is used in; 0: the inspection window
  std::vector<int> flags;    // set first, as earlier steps would have
  std::string picture;       // the symbol of the thing's picture in the interior, or
  platform::Rect box;        // its box in the interior's units
  int inspect = 0;           // the item looked at in the window first (zoom 0)
};

const Row kRows[] = {
    {1, 1, 13, {}, "", {163, 120, 360, 264}},            // the box and its keyhole
    {1, 2, 2, {}, "L1S1SafeBody", {}},                   // the safe and its spindle
    {1, 3, 10, {}, "", {78, 76, 302, 298}},              // the lantern and its socket
    {1, 5, 3, {}, "", {155, 86, 376, 286}},              // the painting and its plaque
    {1, 6, 28, {}, "L1S3Z28Grille", {}},                 // the vent grille
    {1, 7, 21, {}, "", {168, 137, 350, 273}},            // the parcel and its knot
    {1, 8, 1, {}, "L1S1Tv", {}},                         // the TV and its battery slot
    {1, 9, 12, {16, 17}, "L1S2Z12Pig", {}},              // the piggy bank
    {1, 11, 11, {}, "", {183, 66, 320, 332}},            // the slot machine and its slot
    {1, 13, 16, {}, "", {163, 88, 360, 322}},            // the crate and its lid
    {1, 15, 25, {}, "", {145, 40, 400, 368}},            // the clock and its empty axle
    {1, 16, 20, {}, "L1S2Z20Plate", {}},                 // the bolted plate
    {1, 17, 0, {}, "", {241, 103, 318, 278}, 18},        // the scroll, in the window
    {1, 19, 15, {}, "L1S2Z15Front", {}},                 // the drawer and its screw holes
    {1, 21, 19, {}, "", {250, 150, 186, 262}},           // the candle and its wick
    {1, 22, 9, {}, "L1S1PotBody", {}},                   // the pot and its soil
    {1, 24, 27, {}, "", {288, 88, 110, 324}},            // the lock plate and its keyhole
    {2, 1, 10, {}, "L2S2Z10Closed", {}},                 // the vent grille
    {2, 2, 5, {}, "L2S1Z5Closed", {}},                   // the drawer box
    {2, 3, 12, {}, "L2S2Z12Closed", {}},                 // the lamp
    {2, 4, 23, {}, "L2S3Z23Closed", {}},                 // the radio
    {2, 5, 16, {}, "L2S2Z16Closed", {}},                 // the clock
    {2, 6, 2, {}, "L2S1Z2Closed", {}},                   // the framed print
    {2, 7, 17, {}, "L2S3Z17Closed", {}},                 // the crate
    {2, 8, 15, {}, "L2S2Z15Closed", {}},                 // the mirror
    {2, 9, 11, {13}, "L2S2Z11B", {}},                    // the cupboard, its handle fitted
    {2, 10, 11, {}, "L2S2Z11A", {}},                     // the cupboard
    {2, 11, 9, {}, "L2S1Z9Closed", {}},                  // the parcel
    {2, 12, 21, {}, "L2S3Z21Closed", {}},                // the glass frame
    {2, 13, 3, {}, "L2S1Z3Closed", {}},                  // the metal plate
    {2, 14, 13, {}, "L2S2Z13Closed", {}},                // the pot
    {2, 15, 4, {}, "L2S1Z4Closed", {}},                  // the coin machine
    {2, 16, 18, {}, "L2S3Z18Closed", {}},                // the tied box
    {2, 17, 8, {}, "L2S1Z8Closed", {}},                  // the TV
    {2, 18, 20, {}, "", {253, 60, 180, 340}},            // the exit's lock plate
    {3, 1, 17, {}, "L3S2Z17Closed", {}},                 // the oak sideboard
    {3, 3, 23, {}, "L3S3Z23S0", {}},                     // the jukebox
    {3, 4, 15, {}, "L3S2Z15Closed", {}},                 // the coffee grinder
    {3, 5, 5, {}, "L3S1Z5Closed", {}},                   // the rusty hatch
    {3, 6, 14, {12}, "L3S2Z14Frame", {}},                // the picture's frame, its glass off
    {3, 7, 10, {}, "L3S2Z10Closed", {}},                 // the stone bust on its plinth
    {3, 9, 7, {}, "L3S1Z7Closed", {}},                   // the pegboard
    {3, 10, 26, {}, "L3S3Z26Closed", {}},                // the desk lamp
    {3, 11, 2, {}, "L3S1Z2Closed", {}},                  // the moon box
    {3, 12, 4, {}, "L3S1Z4Closed", {}},                  // the slide projector
    {3, 13, 24, {}, "L3S3Z24Closed", {}},                // the fuse box
    {3, 14, 11, {}, "L3S2Z11Closed", {}},                // the pendulum clock
    {3, 15, 27, {}, "L3S3Z27Closed", {}},                // the music box
    {3, 16, 19, {}, "L3S3Z19Closed", {}},                // the vent
    {3, 18, 3, {}, "", {290, 96, 106, 280}},             // the exit's lock plate
};

struct DropTargets : RoomWalk {
  void SetUp() override {}  // each drop is made in a game of its own

  void newGame(int level) {
    start();
    playRoom(level);
  }
  // The clip the row's item is used on, shown.
  platform::Clip* target(const Row& r) {
    if (r.zoom == 0) {
      inspect(r.inspect);
      return lvl()->levelClip().descendant("IN_WIN_PAN.in_5");
    }
    open(r.zoom);
    platform::Clip* hotspot = nullptr;
    for (int s = 1; s <= 3 && !hotspot; ++s)
      if (auto* sc = lvl()->levelClip().child("Clip" + std::to_string(s)))
        hotspot = sc->child("m" + std::to_string(r.zoom));
    return hotspot ? hotspot->child(interior(r.zoom)) : nullptr;
  }
  // The thing's box on the stage, as far as the close-up shows it (left of the panel).
  std::optional<platform::Rect> thing(const Row& r, const platform::Clip& in) {
    const platform::Rect closeUp{0, 0, 686, 480};
    if (r.picture.empty()) return in.globalMatrix().mapRect(r.box).intersected(closeUp);
    for (platform::Clip* c : in.children())
      if (c->symbol() && c->symbol()->name == r.picture && c->visible())
        return c->stageBounds().intersected(closeUp);
    return std::nullopt;
  }
  // Presses item k's icon, drags it to (x, y) over eight frames, lets go there.
  void dropAt(int k, platform::Point p) {
    showIcon(k);
    auto b = cmd("find md" + std::to_string(k))["bounds"];
    platform::Point from{b[0].get<double>() + b[2].get<double>() / 2,
                         b[1].get<double>() + b[3].get<double>() / 2};
    auto at = [](platform::Point q) { return std::to_string(q.x) + " " + std::to_string(q.y); };
    cmd("down " + at(from));
    for (int i = 1; i <= 8; ++i) {
      double t = i / 8.0;
      cmd("move " + at({from.x + (p.x - from.x) * t, from.y + (p.y - from.y) * t}));
      cmd("frames 1");
    }
    cmd("frames 4");
    cmd("up " + at(p));
  }
  // Each of the room's items dropped near each corner of its thing, in a new game each time.
  void nearEveryCorner(int room);
};

void DropTargets::nearEveryCorner(int room) {
  constexpr double kInset = 12;  // a finger's breadth inside the thing's edge
  for (const Row& r : kRows) {
    if (r.room != room) continue;
    const engine::RoomData& data = app::shippedRooms().find(r.room)->room();
    int flag = data.useRecords[size_t(r.item)].flags.at(0);
    for (int corner = 0; corner < 4; ++corner) {
      SCOPED_TRACE("room " + std::to_string(r.room) + ", item " + std::to_string(r.item) + " (" +
                   data.itemNames[size_t(r.item)] + "), corner " + std::to_string(corner));
      newGame(r.room);
      for (int f : r.flags) lvl()->setFlag(f);
      if (r.inspect) lvl()->give(r.inspect);
      lvl()->give(r.item);
      platform::Clip* in = target(r);
      ASSERT_NE(in, nullptr);
      auto box = thing(r, *in);
      ASSERT_TRUE(box) << "no picture " << r.picture << " in " << in->path();
      platform::Point p{corner % 2 ? box->right() - kInset : box->x + kInset,
                        corner / 2 ? box->bottom() - kInset : box->y + kInset};
      dropAt(r.item, p);
      EXPECT_EQ(lvl()->room().flag(flag), 1) << "refused at " << p.x << ", " << p.y;
      EXPECT_FALSE(inPanel(r.item));
    }
  }
}

// Every place an item goes shows, while it waits, the one sign of a waiting place: the dashed
// ring with the faint item inside (`WaitRing`), so that a player knows where a thing they hold
// goes and never takes the ring for a thing to pick up. Only places drawn as the item's own
// fitting (a battery compartment, a keyhole, an empty axle) show it by their shape instead.
TEST_F(DropTargets, EveryPlaceAnItemGoesShowsTheWaitingRing) {
  const std::set<std::pair<int, int>> drawnAsTheirFitting = {
      {1, 1}, {1, 3}, {1, 6}, {1, 7}, {1, 8}, {1, 11}, {1, 15},
      {1, 16}, {1, 17}, {1, 19}, {1, 21}, {1, 22}, {1, 24}};
  std::function<bool(const platform::Clip&)> showsRing = [&](const platform::Clip& c) {
    if (!c.visible()) return false;
    if (c.symbol() && c.symbol()->name == "WaitRing") return true;
    for (const platform::Clip* child : c.children())
      if (showsRing(*child)) return true;
    return false;
  };
  for (const Row& r : kRows) {
    if (drawnAsTheirFitting.count({r.room, r.item})) continue;
    const engine::RoomData& data = app::shippedRooms().find(r.room)->room();
    SCOPED_TRACE("room " + std::to_string(r.room) + ", item " + std::to_string(r.item) + " (" +
                 data.itemNames[size_t(r.item)] + ")");
    newGame(r.room);
    for (int f : r.flags) lvl()->setFlag(f);
    if (r.inspect) lvl()->give(r.inspect);
    platform::Clip* in = target(r);
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(showsRing(*in)) << "no waiting ring in " << in->path() << " at "
                                << in->currentLabel();
  }
}

TEST_F(DropTargets, RoomOne) { nearEveryCorner(1); }
TEST_F(DropTargets, RoomTwo) { nearEveryCorner(2); }
TEST_F(DropTargets, RoomThree) { nearEveryCorner(3); }

}  // namespace
