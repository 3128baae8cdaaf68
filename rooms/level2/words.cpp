// Room 2 in words: the name of every thing that reacts and, where a picture tells something
// (a code beside its badge, what an action did), the same said (engine/room_words.h).
#include "engine/room_data.h"

namespace rooms {

using engine::tr;

// Fills in a room's texts: the item names, the wall names and, for zooms 1 to 23, what the zoom is
// called and what it says in its various states. A told list pairs flag numbers with sentences,
// from the latest stage down to flag 0, the text for the untouched state. Item, zoom and flag
// numbers here are those of the room's own data, so renumbering there means renumbering here. The
// function only writes texts and reads just the number of zooms, which must be set before the
// call.
void nameLevel2(engine::RoomData& d) {
  // The position in this list is the item number: the screwdriver is 1 and the exit key 18. Slot 0
  // is a filler, and a name inserted in the middle would shift all the later ones.
  d.itemNames = {"", tr("screwdriver"), tr("brass key"), tr("light bulb"), tr("battery"), tr("gear"),
                 tr("magnifying glass"), tr("crowbar"), tr("sponge"), tr("silver key"), tr("door handle"),
                 tr("scissors"), tr("hammer"), tr("spanner"), tr("watering can"), tr("coin"), tr("pliers"),
                 tr("fuse"), tr("exit key")};
  auto& w = d.words;
  w.walls[0] = tr("First wall");
  w.walls[1] = tr("Second wall");
  w.walls[2] = tr("Third wall");
  // Walls count from 0, so index 2 is the third wall, the one with the exit door (zoom 20). This
  // text hangs on flag 25, while the zoom's own text changes on flag 23.
  w.wallsTold[2][0] = {25, tr("The exit door stands open")};
  // Zooms count from 1, so the list needs one slot more than there are zooms. The indexed
  // assignments below do not grow it: with d.zooms under 23 the last ones would write past its
  // end.
  w.zooms.resize(size_t(d.zooms) + 1);
  auto& z = w.zooms;
  // --- wall 1 ---
  z[1] = {.name = tr("yellow box with a star"),
          .told = {{4, tr("The box stands open")}, {0, tr("A star on its lid; a lock with three wheels")}},
          .subView = tr("the yellow box's three wheels"),
          .tap = tr("three-wheel lock")};
  // The sentence keeps badge and digits together, as the badge tells which lock the digits are
  // for: the moon is on the chest of zoom 14. Star, heart and leaf pair up likewise in zooms 12
  // and 1, 8 and 7, 15 and 22.
  z[2] = {.name = tr("frame"),
          .told = {{7, tr("Through the glass it reads 4 5 6, beside a moon")}, {0, tr("Its writing is too small to read")}},
          .drop = tr("small writing")};
  z[3] = {.name = tr("grey plate"),
          .told = {{17, tr("The plate has swung open")}, {0, tr("Four nuts hold it to the wall")}},
          .drop = tr("nuts")};
  z[4] = {.name = tr("blue COIN machine"),
          .told = {{19, tr("The machine has given its prize")}, {0, tr("It says COIN")}},
          .drop = tr("coin slot")};
  z[5] = {.name = tr("wooden cabinet"),
          .told = {{2, tr("The cabinet is open")}, {0, tr("A little cabinet with a keyhole")}},
          .drop = tr("keyhole")};
  z[6] = {.name = tr("wall shelf")};
  z[7] = {.name = tr("red box with a heart"),
          .told = {{22, tr("The box stands open")}, {0, tr("A heart on its lid; a lock with three wheels")}},
          .subView = tr("the red box's three wheels"),
          .tap = tr("three-wheel lock")};
  z[8] = {.name = tr("monitor"),
          .told = {{21, tr("The screen shows a heart and 6 9 8")}, {0, tr("The screen is dark; its fuse is missing")}},
          .drop = tr("fuse holder")};
  z[9] = {.name = tr("parcel"),
          .told = {{15, tr("The string is cut and the parcel is open")}, {0, tr("A parcel tied up with string")}},
          .drop = tr("string")};
  // --- wall 2 ---
  z[10] = {.name = tr("air vent"),
           .told = {{1, tr("The grille has come off")}, {0, tr("Screws hold its grille")}},
           .drop = tr("screws")};
  // This cupboard takes two steps, hence three sentences. Flag 14 stands above 13 because the
  // handle is still on when the door is open, so both flags can be set and the later stage has to
  // come first.
  z[11] = {.name = tr("wooden cupboard"),
           .told = {{14, tr("The cupboard is open")},
                    {13, tr("The handle is on; the keyhole waits for its key")},
                    {0, tr("The cupboard has no handle")}},
           .drop = tr("cupboard door")};
  z[12] = {.name = tr("desk lamp"),
           .told = {{3, tr("Its shade lights up with a star and 5 0 3")}, {0, tr("Its bulb is missing")}},
           .drop = tr("empty socket")};
  z[13] = {.name = tr("plant pot"),
           .told = {{18, tr("The flower has grown")}, {0, tr("A dry plant")}},
           .drop = tr("dry soil")};
  z[14] = {.name = tr("blue chest with a moon"),
           .told = {{8, tr("The chest stands open")}, {0, tr("A moon on its lid; a lock with three wheels")}},
           .subView = tr("the blue chest's three wheels"),
           .tap = tr("three-wheel lock")};
  z[15] = {.name = tr("oval mirror"),
           .told = {{10, tr("Wiped clean, it shows a leaf and 5 3 4")}, {0, tr("The mirror is dirty")}},
           .drop = tr("dirty glass")};
  z[16] = {.name = tr("wall clock"),
           .told = {{6, tr("The clock runs again")}, {0, tr("A gear is missing from its middle")}},
           .drop = tr("clock middle")};
  // --- wall 3 ---
  z[17] = {.name = tr("crate"),
           .told = {{9, tr("The lid is off")}, {0, tr("The crate is nailed shut")}},
           .drop = tr("crate lid")};
  z[18] = {.name = tr("blue box on the shelf"),
           .told = {{20, tr("The wire is cut and the box is open")}, {0, tr("A wire holds it shut")}},
           .drop = tr("wire")};
  z[19] = {.name = tr("purple cloth"),
           .told = {{12, tr("The cloth has slid off")}, {0, tr("A cloth over something")}},
           .tap = tr("cloth")};
  z[20] = {.name = tr("exit door"),
           .told = {{23, tr("The key turns: the door opens")}, {0, tr("The exit door is locked")}},
           .drop = tr("keyhole of the exit door")};
  z[21] = {.name = tr("glass frame"),
           .told = {{16, tr("The glass is broken")}, {0, tr("Something lies behind the glass")}},
           .drop = tr("glass")};
  z[22] = {.name = tr("green box with a leaf"),
           .told = {{11, tr("The box stands open")}, {0, tr("A leaf on its lid; a lock with three wheels")}},
           .subView = tr("the green box's three wheels"),
           .tap = tr("three-wheel lock")};
  z[23] = {.name = tr("red radio"),
           .told = {{5, tr("A flap has opened")}, {0, tr("Its battery compartment is empty")}},
           .drop = tr("battery compartment")};
}

}  // namespace rooms
