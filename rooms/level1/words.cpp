// Room 1 in words: the name of every thing that reacts and, where a picture tells something
// (a code, an order, what an action did), the same said (engine/room_words.h).
#include "engine/room_data.h"

namespace rooms {

using engine::tr;
using engine::ZoomWords;

// Fills the texts by the same numbers room.cpp uses, and which fields a zoom gets follows from how
// it is played. A drop names the spot for an item and stands for exactly the zooms that have a use
// record; a tap names the cover or part to press; a subView goes with a wheel lock, and pieces or
// columns with a lock pressed in order. A zoom that changes its kind in room.cpp needs its fields
// changed here too.
void nameLevel1(engine::RoomData& d) {
  // The place in the list is the item number, with an empty name for 0: the hammer is 9, as in
  // useRecords[9]. A name put in the middle would shift those after it.
  d.itemNames = {"", tr("small key"), tr("dial knob"), tr("light bulb"), tr("sealed letter"),
                 tr("magnifying glass"), tr("screwdriver"), tr("scissors"), tr("battery"), tr("hammer"),
                 tr("folded map"), tr("gold coin"), tr("symbol ticket"), tr("crowbar"), tr("photo"),
                 tr("gear"), tr("spanner"), tr("UV torch"), tr("blank scroll"), tr("drawer handle"),
                 tr("matchbox"), tr("match"), tr("trowel"), tr("painted egg"), tr("exit key")};
  auto& w = d.words;
  w.walls[0] = tr("First wall");
  w.walls[1] = tr("Second wall");
  w.walls[2] = tr("Third wall");
  // Index 2 is the third wall, and 41 is the open flag of zoom 27's door.
  w.wallsTold[2][0] = {41, tr("The exit door stands open")};
  // Zooms count from 1, so 28 of them need 29 entries for z[28] to exist.
  w.zooms.resize(size_t(d.zooms) + 1);
  auto& z = w.zooms;
  // --- wall 1 ---
  z[1] = {.name = tr("old television"),
          .told = {{15, tr("The screen lights up: 6 4 5 2 7")},
                   {0, tr("Its screen is dark; the battery slot beside it is empty")}},
          .drop = tr("battery slot")};
  // Here and below, told runs from the latest stage back to 0, the text for when no stage has been
  // reached: 5 (lock solved), 4 (knob on), 0. The pieces follow the lock's numbering, LEFT as 1
  // and RIGHT as 2.
  z[2] = {.name = tr("grey wall safe"),
          .told = {{5, tr("The safe door stands open")},
                   {4, tr("The dial knob is on, a ship's wheel on it; a red LEFT and a blue RIGHT button turn it")},
                   {0, tr("A ship's wheel is drawn on its door; the middle of its dial is empty")}},
          .drop = tr("empty dial"),
          .pieces = {tr("red LEFT button"), tr("blue RIGHT button")}};
  // The digits are the targets of zoom 17's wheels, and both texts mention the little boat that
  // links the two.
  z[3] = {.name = tr("painting of a sailing boat"),
          .told = {{11, tr("Under the glass the brass plaque reads 8 4 6, beside a little boat")},
                   {0, tr("The brass plaque under the boat is too small to read")}},
          .drop = tr("brass plaque")};
  // No flag changes this zoom, so the text for 0 is its only one.
  z[4] = {.name = tr("bookshelf"), .told = {{0, tr("Books, and a tool in plain sight")}}};
  z[5] = {.name = tr("green box"),
          .told = {{28, tr("The box stands open")}, {0, tr("A green box on the floor with a four-wheel lock")}},
          .subView = tr("the green box's four wheels"),
          .tap = tr("four-wheel lock")};
  // With 5 columns a tile's number gives its place: 13 is row 3, column 3, since 12 = 2 * 5 + 2.
  z[6] = {.name = tr("floor hatch"),
          .told = {{21, tr("The tiles have sunk away")},
                   {20, tr("Glass tiles in four rows of five; tread only on the right ones")},
                   {0, tr("A hatch in the floor, its cover shut")}},
          .tap = tr("hatch cover"),
          .columns = 5};
  z[7] = {.name = tr("chest with a padlock"),
          .told = {{33, tr("The chest stands open")}, {0, tr("A three-wheel padlock with an eye on it")}},
          .subView = tr("the padlock's three wheels"),
          .tap = tr("padlock")};
  // The digits must stay equal to zoom 26's targets, and the diamond ring is named in both places
  // to tell the player where they belong.
  z[8] = {.name = tr("wooden panel with a brass ring"),
          .told = {{9, tr("The panel opens: painted inside, under a diamond ring, 8 4 3 7")},
                   {0, tr("A brass ring to knock with")}},
          .pieces = {tr("brass ring")}};
  z[9] = {.name = tr("plant pot"),
          .told = {{37, tr("The soil is dug up")}, {0, tr("Something is buried in the soil")}},
          .drop = tr("soil")};
  // --- wall 2 ---
  z[10] = {.name = tr("brass lamp"),
           .told = {{6, tr("The lamp throws six numbers on the wall beside a sun: 1 7 4 2 6 5")},
                    {0, tr("Its socket is empty")}},
           .drop = tr("empty socket")};
  z[11] = {.name = tr("LUCKY machine"),
           .told = {{22, tr("The machine has given a ticket")}, {0, tr("It says INSERT COIN")}},
           .drop = tr("coin slot")};
  // The only zoom here with both a tap and a drop: the flap is pressed first, and the hammer is
  // used on the piggy bank once the wheels are solved. Flag 16, the flap, has no text of its own.
  z[12] = {.name = tr("green safe"),
           .told = {{18, tr("The piggy bank lies in pieces")},
                    {17, tr("The door stands open on a piggy bank")},
                    {0, tr("A little television is drawn on its door; a brass flap covers its wheels")}},
           .subView = tr("the green safe's five wheels"),
           .tap = tr("brass flap"),
           .drop = tr("piggy bank")};
  z[13] = {.name = tr("little box with a keyhole"),
           .told = {{2, tr("The box is open")}, {0, tr("A small keyhole in its front")}},
           .drop = tr("keyhole")};
  // Three red left and two blue right are zoom 2's targets 1, 1, 1, 2, 2 in words.
  z[14] = {.name = tr("painting of a ship's wheel"),
           .told = {{0, tr("Under the wheel three red arrows turn left, then two blue arrows turn right")}}};
  z[15] = {.name = tr("sideboard drawer"),
           .told = {{34, tr("The drawer is open")}, {0, tr("The drawer has no handle")}},
           .drop = tr("where the handle goes")};
  z[16] = {.name = tr("FRAGILE crate"),
           .told = {{26, tr("The lid is off")}, {0, tr("The crate is nailed shut")}},
           .drop = tr("crate lid")};
  z[17] = {.name = tr("grey safe with a boat"),
           .told = {{12, tr("The safe door swings open")},
                    {0, tr("A little boat is drawn on its door; a plate covers its three wheels")}},
           .subView = tr("the boat safe's three wheels"),
           .tap = tr("plate")};
  z[18] = {.name = tr("row of books"),
           .told = {{31, tr("The red book has fallen open: it is hollow")},
                    {0, tr("One red book carries an eye")}},
           .tap = tr("red book with an eye")};
  z[19] = {.name = tr("candle"),
           .told = {{36, tr("The candle burns")}, {0, tr("A candle on top of the bookcase, waiting for a light")}},
           .drop = tr("wick")};
  z[20] = {.name = tr("striped metal box"),
           .told = {{30, tr("The cover has come off")}, {0, tr("Four nuts hold it shut")}},
           .drop = tr("nuts")};
  // --- wall 3 ---
  z[21] = {.name = tr("parcel"),
           .told = {{14, tr("The string is cut and the parcel is open")}, {0, tr("A parcel tied up with string")}},
           .drop = tr("string")};
  z[22] = {.name = tr("wooden chest"),
           .told = {{1, tr("The lid has lifted")}, {0, tr("A little wooden chest on top of the safe")}},
           .tap = tr("chest lid")};
  z[23] = {.name = tr("safe with a sun"),
           .told = {{7, tr("The safe door swings open")},
                    {0, tr("A sun is drawn on it; a brass flap covers its six wheels")}},
           .subView = tr("the sun safe's six wheels"),
           .tap = tr("brass flap")};
  // Each name's place, counted from 1, is the piece number in zoom 24's targets: hexagon is the
  // ninth and its target is 9.
  z[24] = {.name = tr("grey panel"),
           .told = {{25, tr("The panel has opened")},
                    {24, tr("Ten shapes, to be pressed in the right order")},
                    {0, tr("It says PRESS IN ORDER")}},
           .tap = tr("panel cover"),
           .pieces = {tr("circle"), tr("triangle"), tr("star"), tr("square"), tr("diamond"), tr("moon"),
                      tr("heart"), tr("cross"), tr("hexagon"), tr("lightning")}};
  z[25] = {.name = tr("cuckoo clock"),
           .told = {{29, tr("The clock runs and its little doors open")},
                    {0, tr("The clock has stopped: part of its works is missing")}},
           .drop = tr("gap in the works")};
  z[26] = {.name = tr("bedside cabinet"),
           .told = {{10, tr("The drawer slides out")},
                    {0, tr("Its top drawer has a four-wheel lock under a diamond ring")}},
           .subView = tr("the drawer's four wheels"),
           .tap = tr("lock plate")};
  // The text changes at 39, the use of the key; the door standing open is told by the wall under
  // flag 41.
  z[27] = {.name = tr("exit door"),
           .told = {{39, tr("The key turns: the door opens")}, {0, tr("The exit door is locked")}},
           .drop = tr("keyhole of the exit door")};
  z[28] = {.name = tr("air vent"),
           .told = {{13, tr("The cover has come off")}, {0, tr("Four screws hold its cover")}},
           .drop = tr("screws")};
  // Seven inspected items counted from 1, with slot 0 unused.
  w.inspected.resize(8);
  auto& in = w.inspected;
  // Five knocks match the five targets of zoom 8's lock.
  in[1] = {.told = {{0, tr("The letter says: knock on the wooden panel five times")}}};
  // The path in words is 1 to 5, 10, 15, 20, 19, 18, 13 in zoom 6's numbering, so a new path there
  // needs a new sentence here.
  in[2] = {.told = {{0, tr("A red path on a grid of four rows of five squares, from START to X: the whole top "
                           "row from the left, down the right-hand side to the bottom, two to the left along "
                           "the bottom, then the one above")}}};
  // By their places in zoom 24's pieces these are 9, 10, 3, 6, 1, 7, 4, 8, 2, 5, the lock's
  // targets.
  in[3] = {.told = {{0, tr("Ten shapes to press in order: hexagon, lightning, star, moon, circle, heart, square, "
                           "cross, triangle, diamond")}}};
  in[4] = {.told = {{0, tr("The photo shows the green box with four wheels, and 7 3 5 9")}}};
  // The code shows only under flag 32, the torch's use, which is the gate of zoom 7's wheels; the
  // eye is the sign on that padlock.
  in[5] = {.told = {{32, tr("Under the UV light purple numbers appear: 8 7 3, above an eye")},
                    {0, tr("The scroll looks blank")}},
           .drop = tr("page of the scroll")};
  // Flags 35 and 38 are the stage flags of views 6 and 7, which open by a tap and so have no drop.
  in[6] = {.told = {{35, tr("The tray is out")}, {0, tr("A matchbox; its tray slides")}}, .tap = tr("matchbox tray")};
  in[7] = {.told = {{38, tr("The egg has cracked open")}, {0, tr("The painted egg is hollow")}},
           .tap = tr("eggshell")};
}

}  // namespace rooms
