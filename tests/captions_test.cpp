// The captions of room 3's close-ups: where an item is waited for, the caption names it (the
// ring shows its ghost, so the words say the same), and a caption of one line in a box of two
// stands in the middle of its box, not at its top.
#include <cmath>

#include "cairo/cairo_canvas.h"
#include "platform/assets.h"
#include "platform/render_text.h"
#include "tests/room_walk.h"

namespace {

// Every static text drawn on the interior's current frame.
std::vector<std::string> textsOn(const platform::Clip& interior) {
  std::vector<std::string> out;
  const platform::Symbol* s = interior.symbol();
  if (!s) return out;
  for (const platform::Placement& p : s->items)
    if (p.kind == platform::PlacementKind::Graphics && p.onFrame(interior.currentFrame()))
      for (const platform::TextSpec& t : p.texts) out.push_back(t.text);
  return out;
}

using RoomThreeCaptions = RoomWalkOf<3>;

// Each item of room 3 used on a close-up: the caption over the waiting ring names it.
TEST_F(RoomThreeCaptions, AWaitingRingNamesItsItem) {
  const engine::RoomData& d = lvl()->room().data();
  int rings = 0;
  for (int k = 1; k < int(d.useRecords.size()); ++k) {
    const engine::UseRecord& use = d.useRecords[size_t(k)];
    if (use.kind != engine::UseRecord::ZoomPlay || use.targets.empty()) continue;
    int n = use.targets.front();
    open(n);
    cmd("wait 1500");
    const platform::Clip* in = lvl()->levelClip().descendant("Clip" + std::to_string(sceneOf(n)) + ".m" +
                                                            std::to_string(n) + "." + interior(n));
    ASSERT_NE(in, nullptr);
    for (const std::string& t : textsOn(*in)) {
      if (t.find("dashed ring") == std::string::npos) continue;
      ++rings;
      EXPECT_NE(t.find(d.itemNames[size_t(k)]), std::string::npos)
          << "zoom " << n << " waits for the " << d.itemNames[size_t(k)] << " and says \"" << t << "\"";
    }
    close();
  }
  EXPECT_GT(rings, 10) << "the room's rings are captioned";
}

// A text set in the middle of its box shares the room its lines leave above and below them;
// one at the top (the default) starts at the box's top; lines that fill the box move little.
TEST(CaptionLayout, OneLineInATwoLineBoxStandsInItsMiddle) {
  cairo::PixelBuffer buffer(300, 60);
  cairo::CairoCanvas canvas(buffer);
  platform::TextSpec t;
  t.text = "press the keys in the right order";
  t.style.size = 14;
  t.style.align = platform::Align::Center;
  t.box = {18, 432, 262, 38};
  auto firstBaseline = [&](const platform::TextSpec& spec, std::string_view text) {
    double y = -1;
    platform::layOutText(canvas, spec, text, [&](auto&, auto, platform::Point at, auto&, auto&) {
      if (y < 0) y = at.y;
    });
    return y;
  };
  EXPECT_DOUBLE_EQ(firstBaseline(t, t.text), 432 + 14) << "at the top unless asked";
  t.style.middle = true;
  double baseline = firstBaseline(t, t.text);
  platform::FontMetrics fm = canvas.fontMetrics(platform::fittedFont(canvas, t, t.text));
  double above = baseline - 14 - t.box.y, below = t.box.y + t.box.h - (baseline + fm.descent);
  EXPECT_GT(above, 3) << "it still sits at the top";
  EXPECT_NEAR(above, below, 1) << "not in the middle";
  std::string two = "a caption long enough to take both of the lines of its box";
  EXPECT_LE(firstBaseline(t, two) - 14 - t.box.y, 3) << "two lines fill the box: little room is left to share";
}

// The caption boxes of two lines in room 3's art centre what they hold.
TEST(CaptionLayout, RoomThreesTwoLineCaptionsAreCentred) {
  auto lib = platform::loadAssetFolder(std::filesystem::path(ER_SOURCE_ASSETS) / "clips");
  int boxes = 0;
  for (const auto& [name, symbol] : lib->symbols) {
    if (name.rfind("L3S", 0) != 0) continue;
    for (const platform::Placement& p : symbol->items)
      for (const platform::TextSpec& t : p.texts)
        if (t.box.h == 38 && t.box.w == 262) {
          ++boxes;
          EXPECT_TRUE(t.style.middle) << name << ": \"" << t.text << "\" sits at the top of its box";
        }
  }
  EXPECT_GT(boxes, 10);
}

}  // namespace
