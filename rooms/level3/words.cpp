// Room 3 in words: the name of every thing that reacts and, where a picture tells something
// (a code or a switch pattern beside its badge, the lamp order, the tiles' dots), the same said
// (engine/room_words.h).
#include "engine/room_data.h"

namespace rooms {

using engine::tr;

// Fills in the texts of the third room: items, walls, zooms and the three inspected items. Besides
// naming things it puts into words what a player would otherwise have to see, so many sentences
// repeat a lock's answer as it stands in the room's puzzle data and must change along with it. The
// field beside a name follows the kind of zoom: drop where an item is used, subView where wheels
// open in a view of their own, pieces for the parts of a sequence, columns for grids and tiles.
void nameLevel3(engine::RoomData& d) {
  // The order has to follow the item numbers of the use records and offers: 1, the brass key, is
  // used on the sideboard of zoom 17, and 18, the exit key, on the door of zoom 3.
  d.itemNames = {"", tr("brass key"), tr("dot card"), tr("star token"), tr("crank handle"), tr("oil can"),
                 tr("tile chip"), tr("green gem"), tr("sealed envelope"), tr("wooden peg"), tr("blue bulb"),
                 tr("moon key"), tr("glass lens"), tr("red fuse"), tr("gear wheel"), tr("copper coin"),
                 tr("screwdriver"), tr("folded note"), tr("exit key")};
  auto& w = d.words;
  w.walls[0] = tr("First wall");
  w.walls[1] = tr("Second wall");
  w.walls[2] = tr("Third wall");
  // Index 0 is the first wall, where zoom 3 has the exit door. Flag 38 is that zoom's open flag;
  // the zoom's own sentence already changes at 36, when the key is used.
  w.wallsTold[0][0] = {38, tr("The exit door stands open")};
  // The highest index written below is 27, so this relies on d.zooms being set to 27 already; slot
  // 0 stays blank.
  w.zooms.resize(size_t(d.zooms) + 1);
  auto& z = w.zooms;
  // --- wall 1 ---
  z[1] = {.name = tr("grey switch box"),
          .told = {{3, tr("Its drawer has slid out")}, {0, tr("A sun badge on its door; ten switches inside, in two rows of five")}},
          .tap = tr("switch box door"),
          .columns = 5};
  // The plate numbers the steps, while the lock in zoom 22 lists lamps: step 1 is blue, and blue
  // is the third lamp there, hence its first target 3.
  z[2] = {.name = tr("moon box"),
          .told = {{22, tr("A brass plate in its lid, beside the moon: 1 blue, 2 red, 3 yellow, 4 green")},
                   {0, tr("The box is locked")}},
          .drop = tr("keyhole")};
  z[3] = {.name = tr("exit door"),
          .told = {{36, tr("The key turns: the door opens")}, {0, tr("The exit door is locked")}},
          .drop = tr("keyhole of the exit door")};
  // The digits are the targets of the lock in zoom 12, and the triangle is the badge on that
  // cabinet. The same pairing holds for zooms 11 and 18 (diamond) and 24 and 8 (square).
  z[4] = {.name = tr("slide projector"),
          .told = {{25, tr("It throws 3 2 6 5 onto the wall, beside a triangle")}, {0, tr("Its lens is missing")}},
          .drop = tr("lens mount")};
  z[5] = {.name = tr("rusty hatch"),
          .told = {{11, tr("The hatch has swung open")}, {0, tr("Its hinges have rusted fast")}},
          .drop = tr("hinges")};
  // One name for each of the lock's seven pieces, in piece order, so that "key 7" is the piece
  // numbered 7 in its targets. The middle sentence belongs to flag 5, when the cloth is gone but
  // the piano is not yet solved.
  z[6] = {.name = tr("side table"),
          .told = {{7, tr("Its drawer has slid out")},
                   {5, tr("A toy piano with a heart and seven white keys, numbered 1 to 7")},
                   {0, tr("A dust cloth covers something")}},
          .tap = tr("dust cloth"),
          .pieces = {tr("key 1"), tr("key 2"), tr("key 3"), tr("key 4"), tr("key 5"), tr("key 6"), tr("key 7")}};
  z[7] = {.name = tr("pegboard"),
          .told = {{19, tr("The board has swung open on a niche")}, {0, tr("The knob hole on its right is empty")}},
          .drop = tr("knob hole")};
  z[8] = {.name = tr("teal safe"),
          .told = {{28, tr("The safe stands open")}, {0, tr("A square badge above its lock of six wheels")}},
          .subView = tr("the teal safe's six wheels"),
          .tap = tr("six-wheel lock")};
  z[9] = {.name = tr("bronze safe"),
          .told = {{35, tr("The safe stands open")}, {0, tr("A cross badge above its lock of four wheels")}},
          .subView = tr("the bronze safe's four wheels"),
          .tap = tr("four-wheel lock")};
  // --- wall 2 ---
  z[10] = {.name = tr("stone bust"),
           .told = {{16, tr("The plinth's drawer has slid out")}, {0, tr("Its diadem lacks its gem")}},
           .drop = tr("diadem")};
  z[11] = {.name = tr("pendulum clock"),
           .told = {{29, tr("It runs: the window in its face shows 5 8 beside a diamond")},
                    {0, tr("The clock has stopped: a gear is missing from its works")}},
           .drop = tr("empty axle")};
  z[12] = {.name = tr("purple cabinet"),
           .told = {{26, tr("Its door has dropped open")}, {0, tr("A triangle badge above its lock of four wheels")}},
           .subView = tr("the purple cabinet's four wheels"),
           .tap = tr("four-wheel lock")};
  z[13] = {.name = tr("bell stand"),
           .told = {{32, tr("Its drawer has slid out")}, {0, tr("A bell to ring")}},
           .pieces = {tr("bell")}};
  // Four stages, latest first, since the earlier flags stay behind when a later one is set. The
  // solved text gives the pattern for zoom 21: two rows of six with the 2nd and 5th up, or 1 2 1 1
  // 2 1 twice in its targets. The three columns here are for the six tiles, not for those
  // switches.
  z[14] = {.name = tr("seaside picture"),
           .told = {{14, tr("The picture is whole: twelve switches beside the waves, in each row the 2nd and 5th up")},
                    {13, tr("Six tiles to swap, two taps at a time. Tile part n carries n dots; the postcard wants "
                            "one, two and three dots along the top, four, five and six along the bottom")},
                    {12, tr("The glass is off; a square socket on the frame's corner is empty")},
                    {0, tr("A picture behind glass")}},
           .tap = tr("glass"),
           .drop = tr("square socket"),
           .columns = 3};
  z[15] = {.name = tr("coffee grinder"),
           .told = {{10, tr("The crank has turned and its drawer slid out")}, {0, tr("Its crank is missing")}},
           .drop = tr("axle")};
  z[16] = {.name = tr("green switch box"),
           .told = {{21, tr("Its drawer has slid out")}, {0, tr("A leaf badge on its door; nine switches inside, in three rows of three")}},
           .tap = tr("switch box door"),
           .columns = 3};
  // The pattern for zoom 1, whose ten targets split into two rows of five: 1 2 2 2 1 has the 2nd,
  // 3rd and 4th up, and 2 1 2 1 2 the 1st, 3rd and 5th.
  z[17] = {.name = tr("oak sideboard"),
           .told = {{2, tr("A brass plate inside, beside an orange sun: ten switches; in the top row the 2nd, 3rd "
                           "and 4th up, in the bottom row the 1st, 3rd and 5th")},
                    {0, tr("Its doors are locked")}},
           .drop = tr("keyhole")};
  z[18] = {.name = tr("pink money box"),
           .told = {{30, tr("Its front has dropped open")}, {0, tr("A diamond badge above its lock of two wheels")}},
           .subView = tr("the money box's two wheels"),
           .tap = tr("two-wheel lock")};
  // --- wall 3 ---
  z[19] = {.name = tr("vent"),
           .told = {{33, tr("The grille has come off")}, {0, tr("Screws hold its grille")}},
           .drop = tr("screws")};
  // The seven places listed match the seven spots of the search. There is no tap, drop or pieces
  // text here, so this sentence is where the spots are named.
  z[20] = {.name = tr("landscape painting"),
           .told = {{1, tr("The frame's drawer has slid out")},
                    {0, tr("Seven eyes are hidden in it: in the sun, the left cloud, the oak's leaves, the cottage's "
                           "window, the bush, the grey rock and the pond")}}};
  z[21] = {.name = tr("blue switch box"),
           .told = {{15, tr("Its drawer has slid out")}, {0, tr("A wave badge on its door; twelve switches inside, in two rows of six")}},
           .tap = tr("switch box door"),
           .columns = 6};
  // The order of the pieces gives the lamps their numbers, which the lock's targets use;
  // reordering these names would make them disagree with the plate in zoom 2.
  z[22] = {.name = tr("lamp box"),
           .told = {{24, tr("Its drawer has slid out")},
                    {23, tr("Four lamps under the moon badge: red, green, blue, yellow")},
                    {0, tr("Its shutter is down")}},
           .tap = tr("shutter"),
           .pieces = {tr("red lamp"), tr("green lamp"), tr("blue lamp"), tr("yellow lamp")}};
  // The lock has eight buttons, so the list has eight slots, but only the seventh, the one target,
  // is given a name. The blanks before it keep it in place.
  z[23] = {.name = tr("jukebox"),
           .told = {{9, tr("Its drawer has slid out")},
                    {8, tr("It lights up on eight buttons, each with its symbol")},
                    {0, tr("A token slot under a star badge")}},
           .drop = tr("token slot"),
           .pieces = {"", "", "", "", "", "", tr("star button"), ""}};
  z[24] = {.name = tr("fuse box"),
           .told = {{27, tr("Its display lights up: 3 2 4 1 6 5 beside a square")},
                    {0, tr("Its third fuse holder is empty")}},
           .drop = tr("fuse holder")};
  z[25] = {.name = tr("cyan toolbox"),
           .told = {{18, tr("Its lid has opened")}, {0, tr("A drop badge above its lock of four wheels")}},
           .subView = tr("the toolbox's four wheels"),
           .tap = tr("four-wheel lock")};
  // Rows are told one by one to suit the three columns of the grid in zoom 16, whose leaf badge
  // appears here as well.
  z[26] = {.name = tr("desk lamp"),
           .told = {{20, tr("Its shade shows nine switches beside a leaf: the 3rd up in the top row, the 1st in the "
                            "middle row, the 2nd in the bottom row")},
                    {0, tr("Its bulb is missing")}},
           .drop = tr("empty socket")};
  z[27] = {.name = tr("music box"),
           .told = {{31, tr("Its lid lifts on a card with a bell: ring 5 times")}, {0, tr("A coin slot")}},
           .drop = tr("coin slot")};
  // Three inspected items and an unused slot 0. The numbers are those of the inspection views, not
  // item numbers: 1 is the dot card, 2 the envelope and 3 the folded note.
  w.inspected.resize(4);
  // The card can be read at once, so it has just the flag 0 text and nothing to tap. The envelope
  // and the note below keep their digits back until flags 17 and 34, and name the spot to tap.
  w.inspected[1] = {.told = {{0, tr("Beside a heart it says: press 1, then 7")}}};
  w.inspected[2] = {.told = {{17, tr("Inside, beside a water drop: 7 1 2 6")}, {0, tr("The envelope is sealed")}},
                    .tap = tr("envelope flap")};
  w.inspected[3] = {.told = {{34, tr("Unfolded, beside a cross: 5 7 2 6")}, {0, tr("The note is folded")}},
                    .tap = tr("fold of the note")};
}

}  // namespace rooms
