// The asset files: what a good file loads into, one row per fault the loader must report
// (with the file, symbol and JSON location named), the binding check and the shipped folder.
#include "platform/assets.h"

#include "app/game.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// One file named room.json whose main symbol is "Main", with the given symbols.
Files room(const std::string& symbols, const std::string& top = "") {
  // Both arguments are pasted in as raw JSON text. `symbols` is the inside of the symbols object
  // without its outer braces, and `top` lands just before the "symbols" key, so a non-empty `top`
  // must end with its own comma, as in "frameRate": 0, followed by a space. Without the comma the
  // row would report a syntax error in place of the fault it is about.
  return {{"room.json",
           R"({"format": 1, "main": "Main", )" + top + R"("symbols": {)" + symbols + "}}"}};
}

// Turns a load into one string that the tests can search. Just AssetError is caught, so another
// kind of exception leaves the function and fails the test that called it.
std::string loadError(const Files& files) {
  try {
    loadAssetTexts(files);
  } catch (const AssetError& e) {
    return e.what();
  }
  // A text in place of an empty string: a search for an expected part fails on it and the failure
  // output then shows that the load went through. The test of large objects compares against these
  // exact words, so both places change together.
  return "(loaded without error)";
}

// One faulty input and what its message must contain. The order of the files counts: where two
// files clash, the rows expect the fault to be placed in the later one and the earlier one to be
// named as the first definition.
struct BrokenCase {
  // Printed when a check fails, to tell which row it was; it plays no part in the check itself.
  const char* defect;
  Files files;
  std::vector<std::string> expected;  // substrings of the one message
};

// Each row should hold a single fault, since the loader stops at one message and a second fault
// could be the one reported. Syntax errors are located as line:column counted from 1, other faults
// by a JSON path whose array indexes count from 0, so items/1 is the second item.
const std::vector<BrokenCase>& brokenCases() {
  // Built at the first call and kept, so the returned reference stays good. Two locations worked
  // out: the unfinished b.json ends in a newline after its second line, which puts the end of
  // input at 3:1; and clips named "door" on frames 1..3 and 2..5 share frames 2..3, the range the
  // message gives.
  static const std::vector<BrokenCase> cases = {
      {"syntax error: a trailing comma, reported as line:column",
       {{"room.json",
         "{\n"
         "  \"format\": 1,\n"
         "  \"main\": \"Main\",\n"
         "  \"symbols\": {\"Main\": {\"frames\": 1,}}\n"  // column 36 is the '}' after the comma
         "}"}},
       {"room.json:4:36:", "syntax error"}},
      {"syntax error in the second file names that file",
       {{"a.json", R"({"format": 1, "main": "Main", "symbols": {"Main": {}}})"},
        {"b.json", "{\"format\": 1,\n\"symbols\": {\"X\": {\"frames\": 1}\n"}},
       {"b.json:3:1:", "syntax error", "end of input"}},
      {"unknown field (a misspelt key would otherwise be ignored)",
       room(R"("Main": {"items": [{"shapes": [{"rect": [0, 0, 1, 1], "colour": "#fff"}]}]})"),
       {"room.json:/symbols/Main/items/0/shapes/0/colour", "symbol \"Main\"",
        "unknown field \"colour\""}},
      {"unknown field at the top of a file",
       room(R"("Main": {})", R"("framerate": 24, )"),
       {"room.json:/framerate", "unknown field \"framerate\""}},
      {"type error: a string where a number goes",
       room(R"("Star": {}, "Main": {"items": [{"clip": "Star", "x": "10"}]})"),
       {"room.json:/symbols/Main/items/0/x", "symbol \"Main\"", "expected a number",
        "string \"10\""}},
      {"type error: a fraction where a frame number goes",
       room(R"("Main": {"frames": 2.5})"),
       {"/symbols/Main/frames", "expected a whole number"}},
      {"negative frame count",
       room(R"("Main": {"frames": -2})"),
       {"room.json:/symbols/Main/frames", "symbol \"Main\"", "1 frame or more, not -2"}},
      {"missing symbol: a clip naming a symbol no file defines",
       room(R"("Main": {"items": [{"clip": "Star", "name": "star"}]})"),
       {"room.json:/symbols/Main/items/0/clip", "symbol \"Main\"", "missing symbol \"Star\""}},
      {"missing main: no file names it",
       {{"a.json", R"({"format": 1, "symbols": {"Main": {}}})"}},
       {"a.json", "no file names the main symbol"}},
      {"missing main: the named main symbol is not defined",
       {{"a.json", R"({"format": 1, "main": "Mian", "symbols": {"Main": {}}})"}},
       {"a.json:/main", "missing symbol \"Mian\""}},
      {"duplicated main across files",
       {{"a.json", R"({"format": 1, "main": "Main", "symbols": {"Main": {}}})"},
        {"b.json", R"({"format": 1, "main": "Other", "symbols": {"Other": {}}})"}},
       {"b.json:/main", "both a.json and b.json"}},
      {"duplicate symbol in one file (the JSON parser would keep the last silently)",
       room(R"("Main": {}, "Door": {"frames": 2}, "Door": {"frames": 3})"),
       {"room.json:/symbols/Door", "symbol \"Door\"", "duplicate symbol \"Door\""}},
      {"duplicate symbol across the files of a folder",
       {{"a.json", R"({"format": 1, "main": "Main", "symbols": {"Main": {}, "Door": {}}})"},
        {"b.json", R"({"format": 1, "symbols": {"Door": {"frames": 2}}})"}},
       {"b.json:/symbols/Door", "symbol \"Door\"", "duplicate symbol",
        "already defined in a.json"}},
      {"duplicate label: the same name twice",
       room(R"("Main": {"frames": 3, "labels": {"a1": 1, "a1": 3}})"),
       {"room.json:/symbols/Main/labels/a1", "symbol \"Main\"", "duplicate label \"a1\""}},
      {"duplicate label: two labels on one frame",
       room(R"("Main": {"frames": 3, "labels": {"open": 2, "shut": 2}})"),
       {"room.json:/symbols/Main/labels/shut", "symbol \"Main\"", "duplicate label on frame 2",
        "\"open\" and \"shut\""}},
      {"duplicate key in any other object",
       room(R"("Main": {"frames": 1, "frames": 2})"),
       {"room.json:/symbols/Main/frames", "symbol \"Main\"", "duplicate key \"frames\""}},
      {"duplicate colour across files",
       {{"a.json",
         R"({"format": 1, "main": "Main", "colors": {"ink": "#000"}, "symbols": {"Main": {}}})"},
        {"b.json", R"({"format": 1, "colors": {"ink": "#111"}})"}},
       {"b.json:/colors/ink", "duplicate colour \"ink\"", "already defined in a.json"}},
      {"label on a frame outside 1..frames",
       room(R"("Main": {"frames": 3, "labels": {"end": 4}})"),
       {"room.json:/symbols/Main/labels/end", "symbol \"Main\"", "frame 4",
        "outside the symbol's frames 1..3"}},
      {"item span outside its symbol's frames",
       room(R"("Dot": {}, "Main": {"frames": 3, "items": [{"clip": "Dot", "frames": [2, 4]}]})"),
       {"room.json:/symbols/Main/items/0/frames", "symbol \"Main\"", "2..4",
        "outside the symbol's frames 1..3"}},
      {"item span reversed",
       room(R"("Dot": {}, "Main": {"frames": 5, "items": [{"clip": "Dot", "frames": [4, 2]}]})"),
       {"room.json:/symbols/Main/items/0/frames", "symbol \"Main\"", "4..2 is reversed"}},
      {"keyframe outside its item's span",
       room(R"("Dot": {}, "Main": {"frames": 9, "items": [{"clip": "Dot", "frames": [2, 5],
            "keys": [{"frame": 2}, {"frame": 6, "x": 10}]}]})"),
       {"room.json:/symbols/Main/items/0/keys/1/frame", "symbol \"Main\"", "frame 6",
        "outside its item's frames 2..5"}},
      {"keyframes out of order",
       room(R"("Dot": {}, "Main": {"frames": 9, "items": [{"clip": "Dot",
            "keys": [{"frame": 5}, {"frame": 3, "x": 10}]}]})"),
       {"room.json:/symbols/Main/items/0/keys/1/frame", "symbol \"Main\"", "out of order"}},
      {"two keyframes on one frame",
       room(R"("Dot": {}, "Main": {"frames": 9, "items": [{"clip": "Dot",
            "keys": [{"frame": 2, "x": 10}, {"frame": 2, "x": 100}]}]})"),
       {"room.json:/symbols/Main/items/0/keys/1/frame", "out of order"}},
      {"two clips of one instance name on overlapping frames",
       room(R"("Dot": {}, "Main": {"frames": 5, "items": [
            {"clip": "Dot", "name": "door", "frames": [1, 3]},
            {"clip": "Dot", "name": "door", "frames": [2, 5]}]})"),
       {"room.json:/symbols/Main/items/1/name", "symbol \"Main\"", "instance name \"door\"",
        "item 0", "frames 2..3"}},
      {"a text field sharing a clip's instance name on overlapping frames",
       room(R"("Dot": {}, "Main": {"items": [{"clip": "Dot", "name": "msg"},
            {"field": "msg", "box": [0, 0, 10, 10]}]})"),
       {"room.json:/symbols/Main/items/1/field", "instance name \"msg\""}},
      {"a symbol that contains itself directly",
       room(R"("Main": {"items": [{"clip": "Loop"}]}, "Loop": {"items": [{"clip": "Loop"}]})"),
       {"room.json:/symbols/Loop/items/0/clip", "symbol \"Loop\"", "contains itself",
        "Loop > Loop"}},
      {"a symbol that contains itself indirectly",
       room(R"("Main": {"items": [{"clip": "A"}]}, "A": {"items": [{"clip": "B"}]},
            "B": {"frames": 2, "items": [{"clip": "A", "frames": 2}]})"),
       {"room.json:/symbols/B/items/0/clip", "symbol \"B\"", "contains itself", "A > B > A"}},
      {"bad colour on a shape",
       room(R"("Main": {"items": [{"shapes": [{"rect": [0, 0, 1, 1], "fill": "#12345"}]}]})"),
       {"room.json:/symbols/Main/items/0/shapes/0/fill", "symbol \"Main\"",
        "bad colour \"#12345\""}},
      {"bad colour in the colour table",
       room(R"("Main": {})", R"("colors": {"ink": "#gg0000"}, )"),
       {"room.json:/colors/ink", "bad colour \"#gg0000\""}},
      {"a colour with a sign in it",
       room(R"("Main": {})", R"("colors": {"ink": "#-f0000"}, )"),
       {"room.json:/colors/ink", "bad colour \"#-f0000\""}},
      {"unknown style name",
       room(R"("Main": {"items": [{"shapes": [{"rect": [0, 0, 1, 1], "style": "buton"}]}]})"),
       {"room.json:/symbols/Main/items/0/shapes/0/style", "symbol \"Main\"",
        "unknown style \"buton\""}},
      {"unknown colour name in a text",
       room(R"("Main": {"items": [{"texts": [
              {"text": "Hi", "box": [0, 0, 9, 9], "color": "inky"}]}]})",
            R"("colors": {"ink": "#000"}, )"),
       {"room.json:/symbols/Main/items/0/texts/0/color", "symbol \"Main\"",
        "unknown colour name \"inky\""}},
      {"unknown colour name inside a style",
       room(R"("Main": {})", R"("styles": {"panel": {"fill": "paper"}}, )"),
       {"room.json:/styles/panel/fill", "unknown colour name \"paper\""}},
      {"frameRate 0",
       room(R"("Main": {})", R"("frameRate": 0, )"),
       {"room.json:/frameRate", "frameRate must lie in 1..120, not 0"}},
      {"frameRate above 120",
       room(R"("Main": {})", R"("frameRate": 121, )"),
       {"room.json:/frameRate", "1..120"}},
      {"frameRate in a file that does not name the main symbol",
       {{"a.json", R"({"format": 1, "main": "Main", "symbols": {"Main": {}}})"},
        {"b.json", R"({"format": 1, "frameRate": 30})"}},
       {"b.json:/frameRate", "belongs to the file that names the main symbol"}},
      {"a file without its format number",
       {{"a.json", R"({"main": "Main", "symbols": {"Main": {}}})"}},
       {"a.json", "missing field \"format\""}},
      {"\"set\" naming a field the instance's symbol lacks on its first frame",
       room(R"("Tag": {"frames": 2, "items": [
              {"field": "label", "frames": 2, "box": [0, 0, 9, 9]}]},
            "Main": {"items": [{"clip": "Tag", "set": {"label": "Hi"}}]})"),
       {"room.json:/symbols/Main/items/0/set/label", "symbol \"Main\"", "no text field \"label\""}},
      {"scale given together with scaleX",
       room(R"("Dot": {}, "Main": {"items": [{"clip": "Dot", "scale": 2, "scaleX": 1}]})"),
       {"/symbols/Main/items/0/scale", "not both"}},
      {"alpha outside 0..1",
       room(R"("Dot": {}, "Main": {"items": [{"clip": "Dot", "alpha": 1.5}]})"),
       {"/symbols/Main/items/0/alpha", "alpha must lie in 0..1"}},
      {"a line given a fill",
       room(R"("Main": {"items": [{"shapes": [
              {"line": [[0, 0], [9, 9]], "stroke": "#000", "fill": "#fff"}]}]})"),
       {"/symbols/Main/items/0/shapes/0/fill", "a line is open"}},
      {"a line without a stroke would draw nothing",
       room(R"("Main": {"items": [{"shapes": [{"line": [[0, 0], [9, 9]]}]}]})"),
       {"/symbols/Main/items/0/shapes/0", "give it a \"stroke\""}},
      {"an item of two kinds at once",
       room(
           R"("Dot": {}, "Main": {"items": [{"clip": "Dot", "field": "x", "box": [0, 0, 1, 1]}]})"),
       {"/symbols/Main/items/0", "only one of"}},
      {"an instance name that cannot appear in a dot path",
       room(R"("Dot": {}, "Main": {"items": [{"clip": "Dot", "name": "a.b"}]})"),
       {"/symbols/Main/items/0/name", "instance name \"a.b\" is not a name"}},
  };
  return cases;
}

// Each expected part is searched for by itself, so a row fixes the file, the symbol, the location
// and the key words, but neither their order nor the wording between them. The checks are EXPECTs,
// so one failing row does not hide the rows after it.
TEST(Assets, EveryFaultIsReportedWithFileSymbolAndLocation) {
  for (const BrokenCase& c : brokenCases()) {
    std::string message = loadError(c.files);
    for (const std::string& part : c.expected)
      EXPECT_NE(message.find(part), std::string::npos)
          << c.defect << "\n  message: " << message << "\n  missing: " << part;
  }
}

// A key given twice is refused wherever it stands in an object of any size: one checked key
// by key while it is small, one with a great many keys through a hash set (the reader
// changes over at 16 keys), the second of the two named. Labels, since nothing after the
// parser would notice a label name given twice for two frames. 160,000 labels, inside the
// size limit, are read at the speed of any other count (bench/bench_reading.cpp).
TEST(Assets, ADuplicateKeyIsRefusedInAnObjectOfAnySize) {
  // The number of distinct labels is separate from the repeated one, so a row can place the first
  // use early or late in the object, on either side of the reader's changeover.
  struct Row {
    int labels;      // l0 on frame 1, l1 on frame 2, ...
    int duplicated;  // the label given again after them, on a frame of its own; -1: none
  };
  // With 5 labels the repeat is the 6th key, well inside the small case. {16, 0} makes it the
  // 17th, with its first use among the earliest keys. {17, 3} repeats a key read before the
  // changeover and {17, 16} the 17th key itself, so keys from both stages must be remembered. In
  // the {160000, 159999} row the repeat comes straight after its first use. The last row has no
  // repeat and shows that the size alone is no fault.
  const Row rows[] = {{5, 0}, {5, 4}, {16, 0}, {17, 3}, {17, 16}, {40, 20}, {160000, 0},
                      {160000, 159999}, {160000, -1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.labels) + " labels, l" + std::to_string(r.duplicated) + " again");
    std::string labels;
    // Label i goes on frame i + 1, so no two of these share a frame. For 5 labels the text runs
    // from "l0": 1 to "l4": 5.
    for (int i = 0; i < r.labels; ++i)
      labels += (i ? ", \"l" : "\"l") + std::to_string(i) + "\": " + std::to_string(i + 1);
    // The repeat gets the first frame that is still free, 6 in the case of 5 labels. On a used
    // frame it would also be a second label on that frame, and the row could pass or fail for that
    // other fault.
    if (r.duplicated >= 0)
      labels += ", \"l" + std::to_string(r.duplicated) + "\": " + std::to_string(r.labels + 1);
    // One frame more than there are labels, so that the repeat's frame lies inside 1..frames and
    // cannot be refused as out of range. The closing braces here end the labels and Main; room()
    // adds those of the symbols and the file.
    std::string message = loadError(room(R"("Main": {"frames": )" + std::to_string(r.labels + 1) +
                                         R"(, "labels": {)" + labels + "}}"));
    // The row without a repeat must load, so the whole string is compared, and the searches below
    // are skipped because there is no message to search.
    if (r.duplicated < 0) {
      EXPECT_EQ(message, "(loaded without error)");
      continue;
    }
    std::string name = "l" + std::to_string(r.duplicated);
    // The colon after the name ends the match. Without it a message about l16 would also satisfy a
    // search for l1, as one name is the beginning of the other.
    EXPECT_NE(message.find("room.json:/symbols/Main/labels/" + name + ": "), std::string::npos) << message;
    EXPECT_NE(message.find("duplicate label \"" + name + "\""), std::string::npos) << message;
  }
}

// Two inputs with nothing to parse: a list of no files, and a folder that is not there. Both must
// throw AssetError and not hand back an empty library.
TEST(Assets, EmptyInputAndMissingFolderAreErrors) {
  EXPECT_NE(loadError({}).find("no asset files"), std::string::npos);
  try {
    loadAssetFolder("/nonexistent/er-assets");
    // Reached just when nothing was thrown. Without this line a load that went through would leave
    // the test green.
    ADD_FAILURE() << "a missing folder loaded";
  } catch (const AssetError& e) {
    // The path must be in the message, since there is no file or symbol to name.
    EXPECT_NE(std::string(e.what()).find("/nonexistent/er-assets"), std::string::npos) << e.what();
  }
}

// Colours and styles live in one file and are used from another; labels are written out of
// frame order; the style is overridden in part by the shape's own fields.
const Files kGood = {
    {"palette.json", R"({"format": 1,
      "colors": {"ink": "#102030", "glass": "#ffffff80"},
      "styles": {"panel": {"fill": "glass", "stroke": "ink", "width": 4,
                           "size": 20, "bold": true}}})"},
    {"room.json", R"({"format": 1, "main": "Main", "frameRate": 30, "stage": [640, 360],
      "symbols": {
        "Dot": {"items": [{"shapes": [{"circle": [0, 0, 5], "fill": "#f00"}]}]},
        "Main": {"frames": 20, "labels": {"zeta": 1, "alpha": 12, "mid": 5},
          "items": [
            {"frames": [1, 10], "shapes": [
               {"rect": [10, 20, 100, 50], "radius": 6, "style": "panel", "stroke": null,
                "alpha": 0.5},
               {"polygon": [[0, 0], [30, 0], [0, 40]], "style": "panel", "width": 2, "hit": false}],
             "texts": [{"text": "Hi", "box": [0, 100, 80, 30], "style": "panel", "bold": false}]},
            {"clip": "Dot", "name": "dot", "frames": [5, 20], "x": 10, "y": 7, "rotation": 30,
             "keys": [{"frame": 6, "x": 10}, {"frame": 10, "x": 50, "scale": 2, "hold": true},
                      {"frame": 14, "x": 90}, {"frame": 18, "x": 130, "alpha": 0}]},
            {"field": "status", "frames": 4, "text": "ready", "box": [0, 0, 200, 24],
             "align": "right", "color": "ink"}
          ]}
      }})"}};

// Checks the model field by field against kGood. The references and pointers taken below point
// into the library, so `lib` must outlive them.
TEST(Assets, GoodFilesLoadIntoTheModel) {
  auto lib = loadAssetTexts(kGood);
  EXPECT_EQ(lib->main, "Main");
  EXPECT_EQ(lib->frameRate, 30);
  EXPECT_EQ(lib->stageWidth, 640);
  EXPECT_EQ(lib->stageHeight, 360);
  const Symbol* m = lib->find("Main");
  // An ASSERT, because the lines after it dereference the pointer. The same holds for the size
  // checks before the lists are indexed.
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(*m->file, "room.json");
  EXPECT_EQ(m->frames, 20);

  // JSON objects come back sorted by key; the labels must be sorted by frame.
  ASSERT_EQ(m->labels.size(), 3u);
  // The frames are 1, 5 and 12, which gives zeta, mid, alpha. The file writes them as zeta, alpha,
  // mid and sorting by name gives alpha, mid, zeta, so neither of those orders could pass here.
  EXPECT_EQ(m->labels[0].name, "zeta");
  EXPECT_EQ(m->labels[1].name, "mid");
  EXPECT_EQ(m->labels[2].name, "alpha");
  EXPECT_EQ(m->frameOfLabel("mid"), 5);
  // An unknown label gives an empty optional and no frame number, so a caller can tell it from a
  // real frame.
  EXPECT_EQ(m->frameOfLabel("nope"), std::nullopt);
  ASSERT_NE(m->labelOn(12), nullptr);
  EXPECT_EQ(*m->labelOn(12), "alpha");
  // Only a label on exactly that frame counts: frame 11 comes after "mid" on frame 5, yet the
  // answer is null and not the label last passed.
  EXPECT_EQ(m->labelOn(11), nullptr);

  ASSERT_EQ(m->items.size(), 3u);
  const Placement& g = m->items[0];
  EXPECT_EQ(g.kind, PlacementKind::Graphics);
  EXPECT_EQ(g.order, 0);
  // Both ends of a span belong to it: [1, 10] is shown on frame 1 and on frame 10.
  EXPECT_EQ(g.from, 1);
  EXPECT_EQ(g.to, 10);

  // Style merged with the shape's own fields: its fill (a named colour, half alpha, times the
  // shape's alpha), its stroke removed by the shape's null, its width kept.
  const Shape& r = g.shapes.at(0);
  EXPECT_EQ(r.kind, ShapeKind::Rect);
  EXPECT_EQ(r.box, (Rect{10, 20, 100, 50}));
  EXPECT_EQ(r.radius, 6);
  // The expected alpha is a product: "glass" ends in 80 hex, which is 128 of 255, and the shape's
  // own 0.5 halves that to about 0.251. The ASSERT keeps a missing fill apart from a wrong one.
  ASSERT_TRUE(r.fill.has_value());
  // A shape keeps its colours in single precision.
  EXPECT_EQ(r.fill, Paint(Color{1, 1, 1, 128 / 255.0 * 0.5}));
  // A null takes the style's stroke away, while leaving the field out inherits it, as the polygon
  // below does with the same style.
  EXPECT_FALSE(r.stroke.has_value());
  EXPECT_EQ(r.strokeWidth, 4);
  const Shape& p = g.shapes.at(1);
  EXPECT_EQ(p.kind, ShapeKind::Polygon);
  ASSERT_TRUE(p.stroke.has_value());
  EXPECT_EQ(p.stroke, Paint(Color{0x10 / 255.0, 0x20 / 255.0, 0x30 / 255.0, 1}));
  // The shape's own width 2 wins over the style's 4. Half of it, 1, is what the bounds below add
  // on each side: points over 0..30 by 0..40 become a box from -1, -1 that is 32 wide and 42 high.
  EXPECT_EQ(p.strokeWidth, 2);
  EXPECT_FALSE(p.hit);
  // The polygon's stroke reaches half its width beyond its points.
  EXPECT_EQ(p.bounds(), (Rect{-1, -1, 32, 42}));

  const TextSpec& t = g.texts.at(0);
  EXPECT_EQ(t.text, "Hi");
  // From the same "panel" style the shapes use: one style may carry fields for shapes and for
  // texts together.
  EXPECT_EQ(t.style.size, 20);
  EXPECT_FALSE(t.style.bold);  // the text's own field wins over the style's
  // Neither the text nor its style names a font, so this is the default.
  EXPECT_EQ(t.style.font, "DejaVu Sans");
  // The union of both shapes and the text box. The right edge is the rectangle's, 10 + 100 = 110,
  // and the bottom the text's, 100 + 30 = 130; the left and top are the polygon's -1. That makes
  // 111 by 131. The rectangle adds no stroke width, since its stroke was removed; with a stroke of
  // 4 the edge would lie at 112.
  EXPECT_EQ(g.graphicsBounds(), (Rect{-1, -1, 111, 131}));

  const Placement& f = m->items[2];
  EXPECT_EQ(f.kind, PlacementKind::TextField);
  EXPECT_EQ(f.name, "status");
  // The file gives "frames" as the single number 4, which means a span of one frame, from 4 to 4.
  EXPECT_EQ(f.from, 4);
  EXPECT_EQ(f.to, 4);
  EXPECT_EQ(f.fieldText().text, "ready");
  EXPECT_EQ(f.fieldText().style.align, Align::Right);
  EXPECT_EQ(f.fieldText().style.color, (Color{0x10 / 255.0, 0x20 / 255.0, 0x30 / 255.0, 1}));
}

// A key states just what differs from the item's own values. What it leaves out comes from that
// base and not from the key before it, and this decides several of the numbers below.
TEST(Assets, KeyframesInterpolateHoldAndInheritTheBase) {
  auto lib = loadAssetTexts(kGood);
  const Placement& d = lib->find("Main")->items[1];
  EXPECT_EQ(d.kind, PlacementKind::Clip);
  EXPECT_EQ(d.symbol, "Dot");
  ASSERT_EQ(d.keys.size(), 4u);
  // A key leaves y, rotation and scale at the base.
  EXPECT_EQ(d.keys[0].t.y, 7);
  EXPECT_EQ(d.keys[0].t.rotation, 30);
  // The key on frame 10 gives one "scale", which sets both axes.
  EXPECT_EQ(d.keys[1].t.scaleX, 2);
  EXPECT_EQ(d.keys[1].t.scaleY, 2);

  struct At {
    int frame;
    double x, scale, alpha;
    const char* why;
  };
  // Frame 8 is (8 - 6) / (10 - 6) = 0.5 of the way, so x is 10 + 0.5 * 40 = 30 and the scale 1.5.
  // Frame 14 is back at scale 1 because its key gives none and falls to the base, not to the 2 of
  // key 10. Frame 17 is 0.75 of the way from 14 to 18: x is 90 + 0.75 * 40 = 120 and alpha goes
  // from 1 towards 0, leaving 0.25.
  const At rows[] = {
      {5, 10, 1, 1, "before the first key: the base"},
      {8, 30, 1.5, 1, "halfway between keys 6 and 10"},
      {12, 50, 2, 1, "key 10 holds until key 14"},
      {14, 90, 1, 1, "on a key: that key"},
      {17, 120, 1, 0.25, "three quarters from 14 to 18"},
      {20, 130, 1, 0, "after the last key: the last key"},
  };
  for (const At& a : rows) {
    Transform t = d.transformAt(a.frame);
    EXPECT_DOUBLE_EQ(t.x, a.x) << a.why;
    EXPECT_DOUBLE_EQ(t.scaleX, a.scale) << a.why;
    EXPECT_DOUBLE_EQ(t.alpha, a.alpha) << a.why;
    // No key gives y, so the base's 7 must hold on every frame tried, whether interpolated, held
    // or past the last key.
    EXPECT_DOUBLE_EQ(t.y, 7) << a.why;
  }
}

// The numbers are chosen so that the order shows. Turning first would take (10, 0) to (0, 10),
// where scaleX has no effect, and the point would end at y 60 and not 70.
TEST(Assets, TransformScalesThenRotatesThenMoves) {
  Transform t;
  t.x = 100;
  t.y = 50;
  t.rotation = 90;
  t.scaleX = 2;
  Point p = t.matrix().apply({10, 0});  // scaled to (20, 0), turned to (0, 20), moved
  // Compared with a tolerance, since the cosine of a right angle does not come out as exactly zero
  // in floating point.
  EXPECT_NEAR(p.x, 100, 1e-9);
  EXPECT_NEAR(p.y, 70, 1e-9);
}

// Main holds "start" (Start) on frames 1..2 and "start" (AltStart) on frame 3: a binding of
// "start" must hold for both.
const Files kBound = room(R"(
  "Btn": {"frames": 2, "labels": {"up": 1, "down": 2}},
  "Start": {"frames": 2, "labels": {"idle": 1, "go": 2}, "items": [
    {"clip": "Btn", "name": "playBtn"}, {"field": "title", "frames": 2, "box": [0, 0, 9, 9]}]},
  "AltStart": {"labels": {"idle": 1}, "items": [{"clip": "Btn", "name": "playBtn"}]},
  "Main": {"frames": 3, "labels": {"intro": 1}, "items": [
    {"clip": "Start", "name": "start", "frames": [1, 2]},
    {"clip": "AltStart", "name": "start", "frames": 3},
    {"field": "score", "box": [0, 0, 9, 9]}]})");

TEST(Assets, BindingsThatExistPass) {
  auto lib = loadAssetTexts(kBound);
  // A binding holds a path, the labels and the children wanted there, and the user named in
  // messages. An empty path is the main timeline, names joined by dots go down through instances,
  // and @ picks a symbol directly. So "start" may ask just for what Start and AltStart share,
  // while "@Start" may ask for "go" and "title", which AltStart lacks. A child may be a text
  // field, like "score", and may appear on a later frame, as "title" does on frame 2.
  std::vector<Binding> ok = {
      {"", {"intro"}, {"start", "score"}, "Shell"},
      {"start", {"idle"}, {"playBtn"}, "StartScreen"},
      {"start.playBtn", {"up", "down"}, {}, "StartScreen"},
      {"@Start", {"go"}, {"title"}, "StartScreen"},
  };
  // Compared with an empty list and not by size, so a failure prints the messages themselves.
  EXPECT_EQ(checkBindings(*lib, ok), std::vector<std::string>{});
}

// Each row is a binding with one thing missing. The count guards against a fault told twice, and
// the parts against one told wrongly.
TEST(Assets, BindingsReportEachMissingNameOnce) {
  auto lib = loadAssetTexts(kBound);
  struct Row {
    Binding binding;
    size_t count;                       // messages expected
    std::vector<std::string> expected;  // parts found among them
  };
  // "start" stands for two symbols, so the number of messages depends on how many of them lack the
  // name: "go" and "title" are missing in AltStart alone and give one, "menu" is missing in both
  // and gives two. "score" passes as a child in the test above but fails here as a path, since a
  // path has to lead to a clip.
  const Row rows[] = {
      // AltStart, the symbol "start" has on frame 3, lacks "go".
      {{"start", {"go"}, {}, "StartScreen"},
       1,
       {"StartScreen: binding \"start\": symbol \"AltStart\" has no label \"go\""}},
      {{"start", {}, {"title"}, "StartScreen"},
       1,
       {"symbol \"AltStart\" has no child named \"title\""}},
      // A name missing in both symbols "start" stands for: one message each.
      {{"start.menu", {}, {}, "Menu"},
       2,
       {"Menu", "symbol \"Start\" has no clip named \"menu\"",
        "symbol \"AltStart\" has no clip named \"menu\""}},
      {{"score", {}, {}, "Hud"}, 1, {"no clip named \"score\" (it is a text field there)"}},
      {{"@Nowhere", {}, {}, "Tool"}, 1, {"no symbol \"Nowhere\""}},
      {{"", {"outro"}, {}, "Shell"},
       1,
       {"binding the main timeline: symbol \"Main\" has no label \"outro\""}},
  };
  for (const Row& r : rows) {
    // One binding at a time, so that the count belongs to this row alone.
    auto faults = checkBindings(*lib, {r.binding});
    // The messages are joined, so a part may be found in any of them and their order does not
    // matter.
    std::string all;
    for (auto& f : faults) all += f + "\n";
    EXPECT_EQ(faults.size(), r.count) << r.binding.path << ":\n" << all;
    for (auto& part : r.expected)
      EXPECT_NE(all.find(part), std::string::npos) << r.binding.path << ": missing " << part << "\n"
                                                   << all;
  }
}

// The shipped folder loads, and carries every name and label the game's code binds (the same
// check as `escape-room --validate`, run as a test by CTest too).
TEST(Assets, ShippedFolderLoadsWithEveryBinding) {
  // Declared outside the try so that the checks after it can use it.
  std::shared_ptr<const AssetLibrary> lib;
  try {
    lib = loadAssetFolder(std::string(ER_SOURCE_ASSETS) + "/clips");
  } catch (const AssetError& e) {
    // FAIL leaves the test at once, so the lines below do not run with a null library.
    FAIL() << e.what();
  }
  // These three values are fixed here as well as in the asset files: a change of the frame rate or
  // the stage size there has to be made here too.
  EXPECT_EQ(lib->frameRate, 24);
  EXPECT_EQ(lib->stageWidth, 800);
  EXPECT_EQ(lib->stageHeight, 480);
  EXPECT_EQ(checkBindings(*lib, app::gameBindings()), std::vector<std::string>{});
}

}  // namespace
