// The renderer: pixels of each shape kind, alpha, visibility, the stretch to the buffer, text,
// the glow; the cached incremental path against the full redraw; the pixel buffer's PNG output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "cairo/cairo_canvas.h"
#include "platform/layer_cache.h"
#include "platform/renderer.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// One of each shape kind at known places, a half-transparent and a hidden clip, a text field,
// two overlapping clips (mover under over), a clip that exists on frame 2 only, and a group of
// three small shapes whose outline changes when its wedge moves or flips inside it.
constexpr const char* kScene = R"({
  "format": 1, "main": "Main", "frameRate": 24, "stage": [800, 480],
  "symbols": {
    "BlueBox": {"items": [{"shapes": [{"rect": [0, 0, 60, 60], "fill": "#0000ff"}]}]},
    "RedBox": {"items": [{"shapes": [{"rect": [0, 0, 60, 60], "fill": "#ff0000"}]}]},
    "Square20": {"items": [{"shapes": [{"rect": [0, 0, 20, 20], "fill": "#000000"}]}]},
    "Wedge": {"items": [{"shapes": [{"polygon": [[0, 0], [20, 0], [0, 20]], "fill": "#000000"}]}]},
    "Pair": {"items": [
      {"clip": "Square20", "name": "a"},
      {"clip": "Square20", "name": "c", "x": 40, "y": 40},
      {"clip": "Wedge", "name": "b", "x": 40}]},
    "Main": {"frames": 2, "items": [
      {"shapes": [
        {"rect": [20, 20, 100, 60], "fill": "#ff0000"},
        {"rect": [150, 20, 100, 60], "radius": 20, "fill": "#0000ff"},
        {"ellipse": [330, 50, 50, 30], "fill": "#00ff00"},
        {"polygon": [[420, 20], [520, 20], [420, 120]], "fill": "#000000"},
        {"polygon": [[650, 25], [676.45, 106.41], [607.20, 56.09], [692.80, 56.09],
                     [623.55, 106.41]], "fill": "#000000"},
        {"line": [[20, 150], [220, 150]], "stroke": "#000000", "width": 6},
        {"rect": [250, 130, 100, 60], "stroke": "#ff0000", "width": 4},
        {"rect": [390, 130, 100, 100], "fill": "#000000"}]},
      {"clip": "BlueBox", "name": "half", "x": 400, "y": 140, "alpha": 0.5},
      {"clip": "BlueBox", "name": "ghost", "x": 520, "y": 140, "visible": false},
      {"field": "label", "text": "Hello", "box": [20, 300, 300, 40], "size": 24},
      {"clip": "RedBox", "name": "mover", "x": 600, "y": 300},
      {"clip": "BlueBox", "name": "over", "x": 620, "y": 320},
      {"clip": "BlueBox", "name": "late", "frames": 2, "x": 700, "y": 400},
      {"clip": "Pair", "name": "pair", "x": 100, "y": 380}]}
  }})";

// Opaque colours as rgba() reports them, red first. White is what the tests expect wherever
// nothing is drawn, so a white pixel inside a shape means the shape is missing there.
constexpr cairo::Rgba8 kWhite{255, 255, 255, 255};
constexpr cairo::Rgba8 kBlack{0, 0, 0, 255};
constexpr cairo::Rgba8 kRed{255, 0, 0, 255};
constexpr cairo::Rgba8 kGreen{0, 255, 0, 255};
constexpr cairo::Rgba8 kBlue{0, 0, 255, 255};

// One asset library and the stage built from it. The order of the members matters: they are
// initialised as declared, so with stage first the constructor would hand Stage a lib pointer that
// is not set yet.
struct Scene {
  std::shared_ptr<const AssetLibrary> lib;
  std::unique_ptr<Stage> stage;
  explicit Scene(const char* json = kScene)
      : lib(loadAssetTexts({{"scene.json", json}})), stage(std::make_unique<Stage>(lib)) {}
  Clip& main() { return stage->root(); }
  // Finds a direct child of the root and dereferences the result without a check, so the name must
  // exist on the current frame: "late" is there on frame 2 only. Deeper clips are reached in
  // steps, as in clip("pair").child("b").
  Clip& clip(const char* name) { return *stage->root().child(name); }
};

// The largest of the four channel differences, not their sum. (0,0,128,255) against (2,2,126,255)
// gives 2 and still passes a tolerance of 2.
int channelDiff(cairo::Rgba8 a, cairo::Rgba8 b) {
  return std::max(
      {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

std::string show(cairo::Rgba8 c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

// Every pixel of two buffers within `tolerance` per channel; the message names the worst.
::testing::AssertionResult samePicture(const cairo::PixelBuffer& a, const cairo::PixelBuffer& b,
                                       int tolerance) {
  // Must come first: the loops below take their bounds from the first buffer and index both with
  // them.
  if (a.width() != b.width() || a.height() != b.height())
    return ::testing::AssertionFailure() << "sizes differ";
  int worst = 0, wx = 0, wy = 0, count = 0;
  for (int y = 0; y < a.height(); ++y) {
    // The stride counts bytes and a row may be padded, so the start of a row is found in bytes and
    // only then read as 32-bit pixels. The strides of the two buffers may differ, hence one sum
    // for each.
    auto* ra = reinterpret_cast<const uint32_t*>(a.data() + size_t(y) * size_t(a.stride()));
    auto* rb = reinterpret_cast<const uint32_t*>(b.data() + size_t(y) * size_t(b.stride()));
    for (int x = 0; x < a.width(); ++x) {
      if (ra[x] == rb[x]) continue;
      int d = 0;  // per premultiplied channel
      // Takes the pixel apart byte by byte. Which byte holds which colour does not matter here,
      // since the same byte of both pixels is compared: 0xFF000080 against 0xFF000083 differs by 3
      // in the lowest byte and by 0 in the others.
      for (int shift = 0; shift < 32; shift += 8)
        d = std::max(d, std::abs(int((ra[x] >> shift) & 0xFF) - int((rb[x] >> shift) & 0xFF)));
      // The count takes in only pixels beyond the tolerance, while the worst is tracked for any
      // difference. Whenever the count is above zero, the worst pixel is therefore one that broke
      // the tolerance, and the failure message can name it.
      if (d > tolerance) ++count;
      if (d > worst) worst = d, wx = x, wy = y;
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << count << " pixels differ by more than " << tolerance << "; worst at (" << wx << ","
         << wy << "): " << show(a.rgba(wx, wy)) << " vs " << show(b.rgba(wx, wy));
}

// Pixels darker than mid-grey inside a device rectangle.
struct Ink {
  // Starts inside out, minima at the top and maxima at -1, so that the first dark pixel sets all
  // four edges. With a count of 0 the edges mean nothing; check the count before using them.
  int count = 0;
  int minX = std::numeric_limits<int>::max(), maxX = -1;
  int minY = std::numeric_limits<int>::max(), maxY = -1;
};

// The right and bottom limits are excluded, so strips that share a limit, such as rows 240 to 275
// and 275 to 360, do not count a pixel twice.
Ink inkIn(const cairo::PixelBuffer& b, int x0, int y0, int x1, int y1) {
  Ink ink;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      cairo::Rgba8 p = b.rgba(x, y);
      // Compares the sum of the channels with 384, so it is the mean that must lie below 128. Pure
      // red or pure blue sums to 255 and counts as ink too; rectangles meant to measure text have
      // to keep clear of the coloured clips.
      if (p.r + p.g + p.b < 3 * 128) {
        ++ink.count;
        ink.minX = std::min(ink.minX, x);
        ink.maxX = std::max(ink.maxX, x);
        ink.minY = std::min(ink.minY, y);
        ink.maxY = std::max(ink.maxY, y);
      }
    }
  return ink;
}

// Each row samples one point, and both paths have to give the wanted colour there. The pictures
// are drawn the first time a buffer size comes up and looked up again for later rows of that size.
TEST(Render, PixelsAtKnownPoints) {
  struct Case {
    const char* what;  // the defect the row would show
    int w, h;          // buffer size
    int x, y;
    cairo::Rgba8 want;
  };
  // The points sit where right and wrong drawing differ. (152,22) is about 25 units from the
  // corner's centre at (170,40), outside its radius of 20. (285,25) gives 0.81 + 0.69 = 1.5 in the
  // ellipse equation, outside the curve but inside its box. The line is 6 wide, so it covers y 147
  // to 153 and not 158. In the 1600 wide buffer the rectangle from 20 to 120 runs from 40 to 240,
  // while its rows stay at 20 to 80.
  const std::vector<Case> cases = {
      {"filled rect not drawn", 800, 480, 70, 50, kRed},
      {"rounded corner filled as square", 800, 480, 152, 22, kWhite},
      {"rounded rect body missing", 800, 480, 200, 50, kBlue},
      {"ellipse centre empty", 800, 480, 330, 50, kGreen},
      {"ellipse radii taken as diameters (right edge missing)", 800, 480, 375, 50, kGreen},
      {"ellipse drawn as its bounding box", 800, 480, 285, 25, kWhite},
      {"polygon not filled", 800, 480, 430, 30, kBlack},
      {"polygon not closed along its last edge", 800, 480, 510, 110, kWhite},
      {"self-crossing polygon filled even-odd (centre left empty)", 800, 480, 650, 70, kBlack},
      {"line stroke missing", 800, 480, 120, 150, kBlack},
      {"line stroke too wide", 800, 480, 120, 158, kWhite},
      {"rect stroke missing", 800, 480, 250, 160, kRed},
      {"stroke-only rect filled", 800, 480, 300, 160, kWhite},
      {"clip alpha ignored over the black background", 800, 480, 430, 170, {0, 0, 128, 255}},
      {"invisible clip drawn", 800, 480, 550, 170, kWhite},
      {"x not stretched by 2 (rect ends at 240 in a 1600 buffer)", 1600, 480, 230, 50, kRed},
      {"x over-stretched (beyond the rect in a 1600 buffer)", 1600, 480, 250, 50, kWhite},
      {"y stretched in a 1600x480 buffer", 1600, 480, 230, 85, kWhite},
      {"y not stretched by 2 in an 800x960 buffer", 800, 960, 70, 150, kRed},
      {"y over-stretched in an 800x960 buffer", 800, 960, 70, 170, kWhite},
  };
  Scene s;
  Renderer r(*s.stage);
  struct Shot {
    cairo::PixelBuffer cached, full;
  };
  std::map<std::pair<int, int>, Shot> shots;  // one picture of each path per buffer size
  for (const Case& c : cases) {
    auto it = shots.find({c.w, c.h});
    if (it == shots.end()) {
      it = shots
               .emplace(std::pair{c.w, c.h},
                        Shot{cairo::PixelBuffer(c.w, c.h), cairo::PixelBuffer(c.w, c.h)})
               .first;
      // One renderer draws every size in turn, so the cached path also has to cope with a target
      // whose size differs from the one before.
      cairo::renderInto(r, it->second.cached);
      cairo::renderFullInto(r, it->second.full);
      EXPECT_TRUE(samePicture(it->second.cached, it->second.full, 3)) << c.w << "x" << c.h;
    }
    const cairo::PixelBuffer &cached = it->second.cached, &full = it->second.full;
    // The tolerance of 2 leaves room for rounding: half of 255 is 127.5, which may come out as 127
    // or 128 in the half-transparent clip.
    EXPECT_LE(channelDiff(full.rgba(c.x, c.y), c.want), 2)
        << c.what << ": full redraw has " << show(full.rgba(c.x, c.y)) << " at " << c.x << ","
        << c.y;
    EXPECT_LE(channelDiff(cached.rgba(c.x, c.y), c.want), 2)
        << c.what << ": cached path has " << show(cached.rgba(c.x, c.y)) << " at " << c.x << ","
        << c.y;
  }
}

TEST(Render, TextFieldInksInsideItsBox) {
  Scene s;
  Renderer r(*s.stage);
  cairo::PixelBuffer b(800, 480);
  cairo::renderFullInto(r, b);
  // The field's box is 300 by 40 at (20, 300), so its right edge is 320 and its bottom 340.
  Ink inside = inkIn(b, 20, 300, 320, 340);
  EXPECT_GT(inside.count, 60) << "no text ink in the field's box";
  EXPECT_EQ(inkIn(b, 0, 280, 800, 300).count, 0) << "text ink above its box";
  // Stops at x 590 because the red mover starts at 600 and spans rows 300 to 360; inkIn would
  // count its red as ink.
  EXPECT_EQ(inkIn(b, 0, 340, 590, 360).count, 0) << "text ink below its box";
  // Stretched, the ink stays inside the stretched box.
  cairo::PixelBuffer wide(1600, 480);
  cairo::renderFullInto(r, wide);
  Ink stretched = inkIn(wide, 40, 300, 640, 340);
  // The ink should be about twice as wide. Asking for more than one and a half times leaves room
  // for glyph edges landing on other pixels: ink 60 wide needs more than 90 and would be near 120.
  EXPECT_GT(stretched.maxX - stretched.minX, (inside.maxX - inside.minX) * 3 / 2)
      << "text not stretched with the stage";
}

// Three fields, one per alignment, and a two-line field, each with a box of known place.
constexpr const char* kTexts = R"({
  "format": 1, "main": "Main", "stage": [800, 480],
  "symbols": {"Main": {"items": [
    {"field": "left", "text": "Hi", "box": [100, 0, 400, 60], "size": 40},
    {"field": "center", "text": "Hi", "box": [100, 80, 400, 60], "size": 40, "align": "center"},
    {"field": "right", "text": "Hi", "box": [100, 160, 400, 60], "size": 40, "align": "right"},
    {"field": "two", "text": "H\nH", "box": [100, 240, 400, 120], "size": 30},
    {"field": "plain", "text": "HHHH", "box": [600, 0, 200, 60], "size": 30},
    {"field": "bold", "text": "HHHH", "box": [600, 80, 200, 60], "size": 30, "bold": true}]}}
})";

TEST(Render, TextAlignmentBaselineLinesAndBold) {
  Scene s(kTexts);
  Renderer r(*s.stage);
  cairo::PixelBuffer b(800, 480);
  cairo::renderInto(r, b);
  // The windows end at 590 to leave out the plain and bold fields, which start at x 600. Each is
  // 70 rows high, 10 more than its box, so text that slips a little low is still measured.
  Ink left = inkIn(b, 0, 0, 590, 70), center = inkIn(b, 0, 80, 590, 150),
      right = inkIn(b, 0, 160, 590, 230);
  // These stop the test instead of merely failing, because the edges compared below have no
  // meaning for a picture without ink.
  ASSERT_GT(left.count, 0);
  ASSERT_GT(center.count, 0);
  ASSERT_GT(right.count, 0);
  // The margin of 6 allows for the blank space a font leaves beside its letters. The box runs from
  // 100 to 500, which puts its centre at 300.
  EXPECT_NEAR(left.minX, 100, 6) << "left-aligned text does not start at the box's left";
  EXPECT_NEAR((center.minX + center.maxX) / 2.0, 300, 4) << "centred text off the box's centre";
  EXPECT_NEAR(right.maxX, 500, 6) << "right-aligned text does not end at the box's right";
  // "H" sits on the baseline, one font size below the box top.
  EXPECT_NEAR(left.maxY, 40, 1.5) << "first baseline not one font size below the box top";

  // Row 275 parts the two lines. The first baseline is 240 + 30 = 270 and an "H" has nothing below
  // it; the second baseline is about 35 rows further down, near 305, and the tops of its letters
  // are still well below 275.
  Ink first = inkIn(b, 0, 240, 590, 275), second = inkIn(b, 0, 275, 590, 360);
  EXPECT_NEAR(first.maxY, 270, 1.5) << "first line of two not on its baseline";
  EXPECT_GT(second.count, 0) << "text after '\\n' not drawn on a second line";
  EXPECT_NEAR(second.maxY - first.maxY, 30 * 1.16, 3) << "line spacing not the font's line height";

  // Same letters, same size, so the amount of ink shows the weight: bold needs more than a quarter
  // extra. Multiplying before dividing keeps the integer result from losing the quarter.
  EXPECT_GT(inkIn(b, 600, 80, 800, 150).count, inkIn(b, 600, 0, 800, 70).count * 5 / 4)
      << "bold text not heavier than regular";
}

// A black square that may glow.
constexpr const char* kGlow = R"({
  "format": 1, "main": "Main", "stage": [800, 480],
  "symbols": {
    "Square": {"items": [{"shapes": [{"rect": [0, 0, 40, 40], "fill": "#000000"}]}]},
    "Main": {"items": [{"clip": "Square", "name": "sq", "x": 300, "y": 200},
                       {"field": "t", "text": "Glow", "box": [500, 200, 200, 40], "size": 30}]}}
})";

// Counts strongly green pixels only. White has full green too, so red and blue must be low as
// well, which also leaves out the faint rim where a glow fades into the white stage.
int greenPixels(const cairo::PixelBuffer& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      cairo::Rgba8 p = b.rgba(x, y);
      n += p.g > 200 && p.r < 60 && p.b < 60;
    }
  return n;
}

TEST(Render, GlowGreensPixelsJustOutsideTheShape) {
  // The same values as the glow of the puzzle tests. In this file kGlow is the text of a scene,
  // not a glow.
  const Glow gameGlow{{0, 1, 0, 1}, 2, 8, 8, 5, 2, false, false};
  Glow inner = gameGlow;
  inner.inner = true;
  struct Case {
    const char* what;
    std::optional<Glow> glow;
    bool greenOutside;
  };
  const std::vector<Case> cases = {
      {"green appears without a glow", std::nullopt, false},
      {"the outer glow is missing", gameGlow, true},
      {"an inner glow (not drawn) leaks outside", inner, false},
  };
  // A new scene and renderer for each case, so no layer made for the glow of one case can show up
  // in the next.
  for (const Case& c : cases) {
    Scene s(kGlow);
    s.clip("sq").setGlow(c.glow);
    Renderer r(*s.stage);
    cairo::PixelBuffer cached(800, 480), full(800, 480);
    cairo::renderInto(r, cached);
    cairo::renderFullInto(r, full);
    for (const cairo::PixelBuffer* b : {&cached, &full}) {
      const char* path = b == &cached ? "cached" : "full";
      // The square covers x 300 to 340 and y 200 to 240. The first point lies 4 pixels left of it
      // and the second 3 below it, both within the glow's reach; (280,220), checked further down,
      // is 20 away and must stay white.
      cairo::Rgba8 near = b->rgba(296, 220), below = b->rgba(320, 243);
      bool green = near.g > 200 && near.r < 60 && near.b < 60 && below.g > 200;
      EXPECT_EQ(green, c.greenOutside) << c.what << " (" << path << "): " << show(near);
      if (!c.greenOutside) {
        // Stricter than "not green": a faint tint would fail the green test above and still not be
        // the untouched white stage.
        EXPECT_EQ(near, kWhite) << c.what << " (" << path << ")";
      }
      EXPECT_EQ(b->rgba(320, 220), kBlack) << c.what << ": the shape itself (" << path << ")";
      EXPECT_EQ(b->rgba(280, 220), kWhite) << c.what << ": glow reaches too far (" << path << ")";
    }
    EXPECT_TRUE(samePicture(cached, full, 3)) << c.what;
    // The window surrounds the text field's box, x 500 to 700 and y 200 to 240, by 20 pixels, and
    // is far from the square. Green in it would mean that the glow of one clip spread to another.
    EXPECT_EQ(greenPixels(full, 480, 180, 720, 260), 0) << c.what << ": the text field glows";
  }
  // A text field glows like any clip.
  Scene s(kGlow);
  s.clip("t").setGlow(gameGlow);
  Renderer r(*s.stage);
  cairo::PixelBuffer cached(800, 480), full(800, 480);
  cairo::renderInto(r, cached);
  cairo::renderFullInto(r, full);
  EXPECT_GT(greenPixels(full, 480, 180, 720, 260), 200) << "a glowing text field has no glow";
  EXPECT_TRUE(samePicture(cached, full, 3)) << "glowing text field";
}

// One scene, one renderer and one cached buffer live through all the steps, while the full picture
// is redrawn each time as the reference. A stale pixel left by one step therefore stays visible to
// the comparisons after it.
TEST(Render, CachedFramesMatchTheFullRedrawAfterEachChange) {
  Scene s;
  Renderer r(*s.stage);
  cairo::PixelBuffer cached(800, 480), full(800, 480);
  // The first picture in a buffer is always a full one. Painting it before the loop lets the very
  // first step be held to a partial repaint.
  cairo::renderInto(r, cached);
  struct Step {
    const char* what;  // the change whose repaint the cached path could get wrong
    std::function<void(Scene&)> change;
    bool small;  // a small change: must not repaint the whole buffer
  };
  // The order is part of the test, since each step starts from what the ones before left: "show it
  // again" needs the hidden clip, and the steps that move or rescale the glowing mover need "glow
  // on". A new step should go where the state it needs is already set up.
  const std::vector<Step> steps = {
      {"move a clip by whole pixels", [](Scene& s) { s.clip("mover").setX(610); }, true},
      {"move by a fraction and rotate",
       [](Scene& s) {
         // With a fraction and a turn of 15 degrees the edges no longer lie on the pixel grid, so
         // the result cannot be the old pixels shifted by a whole number.
         s.clip("mover").setX(611.3);
         s.clip("mover").setRotation(15);
       },
       true},
      {"scale unevenly", [](Scene& s) { s.clip("over").setScale(1.5, 0.75); }, true},
      {"hide a clip", [](Scene& s) { s.clip("over").setVisible(false); }, true},
      {"show it again", [](Scene& s) { s.clip("over").setVisible(true); }, true},
      {"change alpha", [](Scene& s) { s.clip("half").setAlpha(0.25); }, true},
      {"change a text", [](Scene& s) { s.clip("label").setText("World\nline two"); }, true},
      {"reorder overlapping children",
       [](Scene& s) { s.main().setChildIndex(&s.clip("mover"), s.main().numChildren() - 1); },
       true},
      {"go to a frame that creates a child", [](Scene& s) { s.main().gotoAndStop(2); }, true},
      {"go back, removing it", [](Scene& s) { s.main().gotoAndStop(1); }, true},
      {"glow on",
       [](Scene& s) {
         s.clip("mover").setGlow(Glow{{0, 1, 0, 1}, 2, 8, 8, 5, 2});
       },
       true},
      {"move the glowing clip", [](Scene& s) { s.clip("mover").setY(280); }, true},
      {"change what glows", [](Scene& s) { s.clip("mover").setScale(0.5, 0.5); }, true},
      {"glow off", [](Scene& s) { s.clip("mover").setGlow(std::nullopt); }, true},
      // Its layers would need gigabytes: drawn as vectors, the glow bounded by the stage.
      {"grow a glowing clip far past the stage",
       [](Scene& s) {
         s.clip("mover").setGlow(Glow{{0, 1, 0, 1}, 2, 8, 8, 5, 2});
         // The 60 unit box becomes 12000 units a side. A single picture of it at four bytes a
         // pixel would take 576 million bytes, far over the 64 MiB the loop below allows the
         // cache.
         s.clip("mover").setScale(200, 200);
       },
       false},
      {"shrink it back and drop the glow",
       [](Scene& s) {
         // Returns to the scale from before the growth. The clip is small again, but the area it
         // uncovers is not, so this step may repaint the whole buffer.
         s.clip("mover").setScale(0.5, 0.5);
         s.clip("mover").setGlow(std::nullopt);
       },
       false},
      {"glow a group",
       [](Scene& s) {
         // The group spans 60 by 60: "a" fills its top left corner, "c" its bottom right, and "b"
         // the top right. Moving "b" to (0, 40) puts it bottom left and leaves the span at 60 by
         // 60, so a glow remade only when the bounds change would keep the old outline.
         s.clip("pair").setGlow(Glow{{0, 1, 0, 1}, 2, 8, 8, 5, 2});
       },
       true},
      {"move a child inside the glowing group, its bounds unchanged",
       [](Scene& s) { s.clip("pair").child("b")->setPosition(0, 40); }, true},
      {"mirror a child inside the glowing group, its bounds unchanged",
       [](Scene& s) {
         // Mirrored about its own origin the wedge reaches from -20 to 0, and x 20 brings it back
         // to 0 to 20. It fills the same box with its slope the other way round.
         s.clip("pair").child("b")->setScale(-1, 1);
         s.clip("pair").child("b")->setX(20);
       },
       true},
      {"show the hidden clip half off the stage",
       [](Scene& s) {
         // A 60 by 60 clip at (780, 470) has only 20 by 10 units on the stage, so what is
         // repainted has to be cut at two edges.
         s.clip("ghost").setVisible(true);
         s.clip("ghost").setPosition(780, 470);
       },
       true},
  };
  for (const Step& step : steps) {
    step.change(s);
    const FrameStats& st = cairo::renderInto(r, cached);
    cairo::renderFullInto(r, full);
    EXPECT_FALSE(st.skipped) << step.what;
    EXPECT_TRUE(samePicture(cached, full, 3)) << step.what;
    EXPECT_LT(r.cachedBytes(), size_t(64) << 20) << step.what << ": the layer cache ballooned";
    // Steps that are not small are free to repaint everything or less; their picture and the cache
    // size are still checked.
    if (step.small) {
      EXPECT_FALSE(st.full) << step.what << ": repainted the whole buffer";
    }
  }
}

// Two rooms of the same size, one shown at a time, and a dot that moves.
constexpr const char* kRoomsScene = R"({
  "format": 1, "main": "Main", "frameRate": 24, "stage": [800, 480],
  "symbols": {
    "RoomA": {"items": [{"shapes": [{"rect": [0, 0, 400, 300], "fill": "#336699"}]},
                        {"shapes": [{"circle": [200, 150, 100], "fill": "#ffcc00"}]}]},
    "RoomB": {"items": [{"shapes": [{"rect": [0, 0, 400, 300], "fill": "#993333"}]},
                        {"shapes": [{"rect": [100, 100, 200, 100], "fill": "#33cc66"}]}]},
    "Wall": {"items": [{"shapes": [{"rect": [0, 0, 800, 480], "fill": "#777777"}]}]},
    "Dot": {"items": [{"shapes": [{"rect": [0, 0, 4, 4], "fill": "#000000"}]}]},
    "Main": {"items": [
      {"clip": "RoomA", "name": "a"},
      {"clip": "RoomB", "name": "b", "visible": false},
      {"clip": "Wall", "name": "wall1", "visible": false},
      {"clip": "Wall", "name": "wall2", "visible": false, "scale": 0.99},
      {"clip": "Wall", "name": "wall3", "visible": false, "scale": 0.98},
      {"clip": "Wall", "name": "wall4", "visible": false, "scale": 0.97},
      {"clip": "Wall", "name": "wall5", "visible": false, "scale": 0.96},
      {"clip": "Dot", "name": "dot", "x": 10, "y": 10}]}
  }})";

// Defect: the cache kept every scene the game had shown (7 MB in room 1, 22 MB in a window of
// twice the size); it keeps what the frame on screen uses.
TEST(Render, TheLayerCacheKeepsWhatTheScreenShows) {
  Scene s(kRoomsScene);
  Renderer r(*s.stage);
  cairo::PixelBuffer b(800, 480);
  auto frame = [&] {
    s.clip("dot").setX(s.clip("dot").x() + 1);
    return cairo::renderInto(r, b);
  };
  // The first frame draws vectors; the room under the moving dot, drawn again, has its layer.
  frame();
  EXPECT_EQ(r.cachedBytes(), 0u);
  frame();
  const size_t roomA = r.cachedBytes();
  EXPECT_GE(roomA, size_t(400 * 300 * 4));
  // Into the other room: the first room's layers go once it has been gone a while.
  s.clip("a").setVisible(false);
  s.clip("b").setVisible(true);
  frame();
  frame();  // the second room's layer too
  const size_t both = r.cachedBytes();
  for (uint64_t i = 0; i < 2 * LayerCache::kUnshownFrames; ++i) frame();
  EXPECT_LT(r.cachedBytes(), both);
  EXPECT_LE(r.cachedBytes(), LayerCache::budgetFor(800, 480));
  // Back and forth at once, as a blink: once each room has been drawn twice (its layer made
  // the second time), both are kept and nothing is rasterised again.
  for (int i = 0; i < 8; ++i) {
    s.clip("a").setVisible(i % 2 == 0);
    s.clip("b").setVisible(i % 2 == 1);
    const FrameStats& st = frame();
    if (i >= 4) {
      EXPECT_EQ(st.layersMade, 0) << "blink " << i;
    }
  }
  // Walls over the whole stage, each shown a frame in turn, hold more than four buffers'
  // worth: the cache keeps two buffers' worth at most, in a window of twice the size too.
  s.clip("a").setVisible(false);
  s.clip("b").setVisible(false);
  cairo::PixelBuffer big(1600, 960);
  for (cairo::PixelBuffer* target : {&b, &big})
    for (const char* wall : {"wall1", "wall2", "wall3", "wall4", "wall5", "wall1"}) {
      for (const char* w : {"wall1", "wall2", "wall3", "wall4", "wall5"})
        s.clip(w).setVisible(std::string_view(w) == wall);
      s.clip("dot").setX(s.clip("dot").x() + 1);
      cairo::renderInto(r, *target);
      const size_t twoBuffers = size_t(target->width()) * size_t(target->height()) * 4 * 2;
      EXPECT_LE(r.cachedBytes(), twoBuffers)
          << wall << " in " << target->width() << " x " << target->height();
    }
}

// A picture drawn once costs no offscreen buffer: a first frame, a clip passing sub-pixel
// positions. Drawn a second time it has its layer, and from the third it is only copied.
TEST(Render, APictureGetsItsLayerWhenItIsDrawnASecondTime) {
  Scene s;
  Renderer r(*s.stage);
  cairo::PixelBuffer b(800, 480);
  const std::pair<const char*, int> layersMade[] = {
      {"the first frame: vectors", 0}, {"drawn again: its layers", -1}, {"and again: copied", 0}};
  int second = 0;
  for (auto [what, made] : layersMade) {
    r.invalidate();
    const FrameStats& st = cairo::renderInto(r, b);
    if (made < 0) {
      second = st.layersMade;
      EXPECT_GT(second, 0) << what;
    } else {
      EXPECT_EQ(st.layersMade, made) << what;
    }
  }
  EXPECT_GT(r.cachedBytes(), 0u);
  // A clip on a new sub-pixel position every frame: never the same picture twice.
  r.dropCache();
  Clip& moving = s.clip("mover");
  for (int i = 0; i < 20; ++i) {
    moving.setX(moving.x() + 0.37);
    r.invalidate();
    cairo::renderInto(r, b);
  }
  EXPECT_LE(r.cachedLayers(), size_t(second)) << "the still pictures only";
}

TEST(Render, OnlyTheChangedAreaIsRepaintedAndAnUnchangedFrameDoesNothing) {
  Scene s;
  Renderer r(*s.stage);
  cairo::PixelBuffer b(800, 480);
  EXPECT_TRUE(cairo::renderInto(r, b).full) << "first frame into a buffer must paint all of it";
  const FrameStats& idle = cairo::renderInto(r, b);
  EXPECT_TRUE(idle.skipped) << "a frame without changes did work";
  EXPECT_TRUE(idle.dirty.empty());

  s.clip("mover").setX(605);
  const FrameStats& moved = cairo::renderInto(r, b);
  ASSERT_FALSE(moved.full);
  double area = 0;
  Rect covered;
  // Two measures of the same list: the sum of the areas shows repainting too much, and the box
  // around all of them shows whether old and new place were both reached. Neither alone would do,
  // since the box may span gaps between rectangles.
  for (const Rect& d : moved.dirty) area += d.w * d.h, covered = covered.united(d);
  // The limit is 19200 square pixels. Old and new place together need 65 by 60, which is 3900.
  EXPECT_LT(area, 800 * 480 / 20.0) << "a small move repainted too much";
  // Old place (600..660) and new place (605..665), rows 300..360, must both be covered.
  EXPECT_LE(covered.x, 600);
  EXPECT_GE(covered.right(), 665);
  EXPECT_LE(covered.y, 300);
  EXPECT_GE(covered.bottom(), 360);

  // It has the same size as the first, so the renderer must tell buffers apart by more than their
  // size: partial repaints are right only on top of its own last picture.
  cairo::PixelBuffer other(800, 480);
  EXPECT_TRUE(cairo::renderInto(r, other).full) << "a different buffer must be painted whole";
}

// A still group, a clip that plays forever off the stage (as a parked drag proxy does) and a
// clip whose child follows keyframes: what a frame may copy from the one before, and what not.
constexpr const char* kSubtreeScene = R"({
  "format": 1, "main": "Main", "frameRate": 24, "stage": [800, 480],
  "symbols": {
    "Box": {"items": [{"shapes": [{"rect": [0, 0, 30, 30], "fill": "#0000ff"}]}]},
    "Group": {"items": [
      {"clip": "Box", "name": "a"}, {"clip": "Box", "name": "b", "x": 40},
      {"clip": "Box", "name": "c", "x": 80}]},
    "Blink": {"frames": 4, "items": [
      {"frames": [1, 2], "shapes": [{"rect": [0, 0, 40, 40], "fill": "#ff0000"}]},
      {"frames": [3, 4], "shapes": [{"ellipse": [0, 0, 40, 40], "fill": "#00ff00"}]}]},
    "Walker": {"frames": 4, "items": [
      {"shapes": [{"rect": [0, 0, 100, 20], "fill": "#cccccc"}]},
      {"clip": "Box", "name": "dot", "keys": [{"frame": 1, "x": 0}, {"frame": 4, "x": 60}]}]},
    "Main": {"items": [
      {"clip": "Group", "name": "still", "x": 50, "y": 50},
      {"clip": "Blink", "name": "parked", "x": 1000, "y": 100},
      {"clip": "Walker", "name": "walker", "x": 300, "y": 300}]}
  }})";

TEST(Render, StillSubtreesAreCopiedAndAClipPlayingOffTheStageRepaintsNothing) {
  Scene s(kSubtreeScene);
  // Held still, because the first two steps tick the whole stage and have to change nothing but
  // the parked clip. The fourth step sets the walker going again.
  s.clip("walker").stop();
  Renderer r(*s.stage);
  cairo::PixelBuffer cached(800, 480), full(800, 480);
  cairo::renderInto(r, cached);
  struct Step {
    const char* what;
    std::function<void(Scene&)> change;
    bool repaints;
  } steps[] = {
      // Playing off the stage changes no pixel: the window is left with nothing to present.
      {"the parked clip plays a frame", [](Scene& s) { s.stage->tick(); }, false},
      {"and changes its drawing", [](Scene& s) { s.stage->tick(); }, false},
      {"the walker moves", [](Scene& s) { s.clip("walker").setX(310); }, true},
      // Defect: a timeline child's motion marked only its parent, and the child's copied
      // entries kept it where it was.
      {"a child moves along its keyframes",
       [](Scene& s) {
         s.clip("walker").play();
         s.stage->tick();
       },
       true},
      {"a clip deep in the still group moves", [](Scene& s) { s.clip("still").child("b")->setY(5); },
       true},
      {"the group moves with its children", [](Scene& s) { s.clip("still").setX(60); }, true},
      {"the group fades", [](Scene& s) { s.clip("still").setAlpha(0.5); }, true},
      {"a child of the group is hidden",
       [](Scene& s) { s.clip("still").child("c")->setVisible(false); }, true},
  };
  for (auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(s);
    const FrameStats& st = cairo::renderInto(r, cached);
    // A tick that changes a clip off the stage still counts as a change, so the frame is worked
    // through and not skipped. That it touched no pixel shows in the empty dirty list, which is
    // what the next line checks.
    EXPECT_FALSE(st.skipped);
    EXPECT_EQ(!st.dirty.empty(), step.repaints);
    cairo::renderFullInto(r, full);
    EXPECT_TRUE(samePicture(cached, full, 3));
    s.clip("walker").stop();
  }
}

// Outlines over the whole tree: drawn above the clips they cross, at their alpha, the same on
// both paths; a fade repaints only the outline, an unchanged list nothing, and the pointer
// never meets one.
TEST(Render, HighlightsAreDrawnOnTopAndFadeWithoutRepaintingTheRest) {
  Scene s;
  Renderer r(*s.stage);
  cairo::PixelBuffer cached(800, 480), full(800, 480);
  cairo::renderInto(r, cached);
  // Around the blue "over" clip (620..680, 320..380), its left edge crossing it at x 630.
  const Highlight ring{{630, 330, 40, 40}, {1, 1, 0, 1}, 6, 4, 1};
  // The serial is read before each setHighlights call whose effect on it is tested. Only whether
  // it differs matters, not by how much.
  uint64_t serial = s.stage->changeSerial();
  s.stage->setHighlights({ring});
  EXPECT_NE(s.stage->changeSerial(), serial) << "a new outline must reach the renderer";
  const FrameStats& on = cairo::renderInto(r, cached);
  cairo::renderFullInto(r, full);
  EXPECT_FALSE(on.full) << "one outline repainted the whole buffer";
  EXPECT_TRUE(samePicture(cached, full, 3));
  EXPECT_LE(channelDiff(full.rgba(630, 350), {255, 255, 0, 255}), 2) << "drawn under the clip";
  EXPECT_LE(channelDiff(full.rgba(650, 350), kBlue), 2) << "the outline was filled";
  EXPECT_EQ(s.stage->hitTest(630, 350), &s.clip("over")) << "an outline caught the pointer";

  serial = s.stage->changeSerial();
  s.stage->setHighlights({ring});
  EXPECT_EQ(s.stage->changeSerial(), serial) << "the same list again is no change";
  EXPECT_TRUE(cairo::renderInto(r, cached).skipped);

  // At half alpha the yellow (255,255,0) and the blue beneath it (0,0,255) each give about 128 in
  // their channels, so the crossing point turns mid-grey.
  Highlight faded = ring;
  faded.alpha = 0.5;
  s.stage->setHighlights({faded});
  const FrameStats& fade = cairo::renderInto(r, cached);
  cairo::renderFullInto(r, full);
  EXPECT_TRUE(samePicture(cached, full, 3));
  Rect covered;
  for (const Rect& d : fade.dirty) covered = covered.united(d);
  EXPECT_LE(covered.w, 40 + 6 + 4) << "a fade repainted beyond its outline";
  // Half of the yellow over the clip's blue.
  EXPECT_LE(channelDiff(full.rgba(630, 350), {128, 128, 128, 255}), 3);

  // An alpha that is zero, negative or not a number draws nothing. NaN needs its own row because
  // it compares false with everything, so a plain test for "zero or less" would let it through.
  for (double alpha : {0.0, -1.0, std::nan("")}) {
    faded.alpha = alpha;
    s.stage->setHighlights({faded});
    cairo::renderInto(r, cached);
    cairo::renderFullInto(r, full);
    EXPECT_TRUE(samePicture(cached, full, 3)) << alpha;
    EXPECT_LE(channelDiff(full.rgba(630, 350), kBlue), 2) << "alpha " << alpha << " still draws";
  }
  s.stage->setHighlights({});
  cairo::renderInto(r, cached);
  EXPECT_LE(channelDiff(cached.rgba(630, 350), kBlue), 2) << "a removed outline stayed";
}

TEST(Render, DegenerateInputDrawsNothingAndSparesTheRest) {
  // Cairo latches an error for a singular matrix or invalid UTF-8 and then draws nothing
  // more; the clips drawn after these must still appear.
  Scene s;
  s.clip("half").setScale(0, 0);
  s.clip("ghost").setVisible(true);
  // "ghost" is hidden in the scene and has to be made visible first, or its NaN position would
  // never reach the drawing code.
  s.clip("ghost").setX(std::numeric_limits<double>::quiet_NaN());
  // The bytes FF and FE never occur in valid UTF-8. Keep the space after them: a hex escape runs
  // on as long as hex digits follow, so a "b" directly behind it would become part of the number.
  s.clip("label").setText("bad \xff\xfe bytes");
  // Finite, unlike the NaN above, but far beyond what an integer pixel coordinate can hold.
  s.clip("over").setX(1e300);
  Renderer r(*s.stage);
  cairo::PixelBuffer cached(800, 480), full(800, 480);
  cairo::renderInto(r, cached);
  cairo::renderFullInto(r, full);
  // The mover comes after the half-transparent clip, the ghost and the label in the scene, so its
  // red at (610, 310) shows that drawing went on past them. (430, 170) lies on the black rectangle
  // that the half clip normally tints.
  for (const cairo::PixelBuffer* b : {&cached, &full}) {
    EXPECT_EQ(b->rgba(610, 310), kRed) << "the clip after the broken ones was not drawn";
    EXPECT_EQ(b->rgba(430, 170), kBlack) << "a clip scaled to nothing was drawn";
    EXPECT_GT(inkIn(*b, 20, 300, 320, 340).count, 30) << "text with bad bytes drew nothing";
  }
}

// The one set of edge rules the renderer, the canvas and hit tests share.
TEST(Geometry, EdgeRulesOfRectanglesAndMatrices) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  using platform::IRect;
  using platform::Rect;
  struct Case {
    const char* what;
    Rect r;
    bool empty;
    // Left and top round down, right and bottom round up. The row at 0.5 with width 2 ends at 2.5,
    // so it touches columns 0 to 3, three pixels; the one from -1.5 to -0.5 touches -2 to 0. The
    // infinite position shows that a rectangle may be non-empty and still cover no pixels.
    IRect pixels;  // the whole pixels it touches
  } cases[] = {
      {"a unit square", {0, 0, 1, 1}, false, {0, 0, 1, 1}},
      {"fractional edges round outwards", {0.5, 1.25, 2, 0.5}, false, {0, 1, 3, 1}},
      {"negative coordinates", {-1.5, -0.5, 1, 1}, false, {-2, -1, 2, 2}},
      {"no width", {3, 3, 0, 2}, true, {}},
      {"negative height", {3, 3, 2, -1}, true, {}},
      // Defect: a NaN side counted as not empty and poisoned every union it joined.
      {"NaN width", {0, 0, nan, 2}, true, {}},
      {"infinite position", {inf, 0, 2, 2}, false, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.r.empty(), c.empty);
    EXPECT_EQ(platform::pixelsCovering(c.r), c.pixels);
    Rect unit{10, 10, 1, 1};
    // An empty rectangle leaves a union as it was and meets nothing, whichever side of the call it
    // is on.
    if (c.empty) {
      EXPECT_EQ(unit.united(c.r), unit);
      EXPECT_FALSE(c.r.intersects(unit) || unit.intersects(c.r));
    }
  }
  // Touching edges do not meet: the right and bottom edges are outside.
  EXPECT_FALSE((IRect{0, 0, 2, 2}).intersects({2, 0, 2, 2}));
  EXPECT_TRUE((IRect{0, 0, 2, 2}).intersects({1, 1, 2, 2}));
  // Mirroring has a determinant of -1 and is drawable, so the sign does not matter, only closeness
  // to zero: 1e-7 in both directions gives 1e-14 and is refused. The NaN offset has a determinant
  // of 1, which shows that the offsets need a check of their own.
  struct MatrixCase {
    const char* what;
    platform::Matrix m;
    bool drawable;
  } matrices[] = {
      {"identity", {}, true},
      {"mirrored", {-1, 0, 0, 1, 0, 0}, true},
      {"scaled to nothing", platform::Matrix::scale(0, 1), false},
      {"nearly singular", platform::Matrix::scale(1e-7, 1e-7), false},
      {"NaN offset", {1, 0, 0, 1, nan, 0}, false},
      {"infinite scale", platform::Matrix::scale(inf, 1), false},
  };
  for (auto& c : matrices) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.m.drawable(), c.drawable);
  }
}

TEST(PixelBuffer, RejectsBadSizesWithTheSizeInTheMessage) {
  // 20000 by 10 is refused for its width alone; it has fewer pixels than the 800 by 480 buffers
  // used elsewhere.
  const std::vector<std::pair<int, int>> sizes = {{0, 10}, {10, -1}, {20000, 10}};
  for (auto [w, h] : sizes) {
    std::string size = std::to_string(w) + "x" + std::to_string(h);
    // Caught by hand because the text of the exception is examined too. An exception of another
    // type is not caught here and fails the test.
    try {
      cairo::PixelBuffer b(w, h);
      ADD_FAILURE() << size << " accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(size), std::string::npos) << e.what();
    }
  }
}

TEST(PixelBuffer, WritesPngAndFailsCleanlyOnAnUnwritablePath) {
  cairo::PixelBuffer b(8, 4);
  b.fill({1, 0, 0, 1});
  fs::path dir = fs::temp_directory_path() /
                 ("er-render-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir);
  fs::path good = dir / "shot.png";
  std::string why;
  ASSERT_TRUE(b.writePng(good.string(), &why)) << why;
  std::ifstream in(good, std::ios::binary);
  // Zeroed so that a failed or short read compares unequal. A PNG file begins with one byte that
  // is not a letter, followed by "PNG", hence the comparison from the second byte.
  char sig[8] = {};
  in.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");

  const std::vector<std::string> bad = {(dir / "no-such-dir" / "x.png").string(), dir.string(), ""};
  for (const std::string& path : bad) {
    // Cleared each time, so a message left from the path before cannot stand in for one that is
    // missing.
    why.clear();
    EXPECT_FALSE(b.writePng(path, &why)) << path;
    EXPECT_NE(why.find("\"" + path + "\""), std::string::npos) << why;
  }
  EXPECT_FALSE(b.writePng((dir / "no-such-dir" / "y.png").string())) << "no message wanted";
  fs::remove_all(dir);
}

// Cairo's and fontconfig's font caches live until the process ends; leak checking (CI runs
// the tests under LeakSanitizer) would report them unless they are freed at the end.
class FontCacheRelease : public ::testing::Environment {
 public:
  void TearDown() override { cairo::releaseFontCaches(); }
};
// Runs while the program's globals are set up, before the tests start, so no main of its own is
// needed. Google Test takes ownership of the object and deletes it; the pointer is kept only to
// have something to initialise.
const auto* const kFontCacheRelease = ::testing::AddGlobalTestEnvironment(new FontCacheRelease);

}  // namespace
