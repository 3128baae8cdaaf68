// What a press leaves behind in room 3, seen as a player sees it: once the lamp box opens no
// ring or glow is left round its last lamp, a press on the bell ripples round it instead of
// framing it, and the chosen tile's glow shows on all four of its edges. And the wave switch
// box says it is stuck while the picture its pattern is read from is not yet whole.
#include <algorithm>

#include "cairo/cairo_canvas.h"
#include "platform/renderer.h"
#include "tests/room_walk.h"

namespace {

struct Room3Marks : RoomWalkOf<3> {
  // The picture as the screen shows it now.
  cairo::PixelBuffer picture() {
    cairo::PixelBuffer buffer(800, 480);
    platform::Renderer renderer(session->stage());
    cairo::renderFullInto(renderer, buffer);
    return buffer;
  }
  // The named piece of zoom n's interior, or null where the frame shown has none.
  platform::Clip* piece(int zoom, const std::string& name) {
    platform::Clip* c = lvl()->levelClip().child("Clip" + std::to_string(sceneOf(zoom)));
    for (const std::string& step : {"m" + std::to_string(zoom), interior(zoom), name})
      c = c ? c->child(step) : nullptr;
    return c;
  }
};

TEST_F(Room3Marks, NoRingOrGlowIsLeftRoundTheLastLampOnceTheBoxOpens) {
  lvl()->setFlag(22);
  open(22);
  tapIn(22, "clickmc");
  cmd("frames 2");
  sequence(22, {3, 1, 4}, 400);
  tapIn(22, "c2");
  EXPECT_FALSE(session->stage().highlights().empty()) << "the last press shows";
  // The release: the box starts to open.
  cmd("wait 310");
  EXPECT_EQ(lvl()->room().flag(24), 1);
  EXPECT_NE(cmd("find m22_1")["label"], "a2") << "the box opens";
  EXPECT_TRUE(session->stage().highlights().empty())
      << session->stage().highlights().size() << " outlines left as the box opens";
  for (int i = 1; i <= 4; ++i) {
    platform::Clip* lamp = piece(22, "c" + std::to_string(i));  // where it is still drawn
    EXPECT_FALSE(lamp && lamp->glow()) << "lamp " << i << " still glows";
  }
}

TEST_F(Room3Marks, APressOnTheBellRipplesRoundItWithNoFrame) {
  lvl()->setFlag(31);
  open(13);
  tapIn(13, "c1");
  cmd("frames 3");
  const auto& rings = session->stage().highlights();
  ASSERT_FALSE(rings.empty()) << "the press shows";
  for (const platform::Highlight& h : rings)
    EXPECT_GE(h.radius * 2, std::min(h.box.w, h.box.h) - 0.01)
        << "a frame of " << h.box.w << " x " << h.box.h << " with corners of " << h.radius;
}

TEST_F(Room3Marks, TheChosenTileGlowsOnAllFourEdges) {
  lvl()->setFlag(12);
  lvl()->setFlag(13);
  open(14);
  for (int t : {1, 5}) {
    SCOPED_TRACE("tile m" + std::to_string(t));
    tapIn(14, "m" + std::to_string(t));
    cmd("frames 2");
    platform::Clip* tile = piece(14, "m" + std::to_string(t));
    ASSERT_NE(tile, nullptr);
    platform::Rect b = tile->stageBounds();
    cairo::PixelBuffer shot = picture();
    // Just outside each edge's middle, the glow's green stands over whatever is there.
    const std::pair<const char*, platform::Point> edges[] = {
        {"left", {b.x - 3, b.y + b.h / 2}},
        {"right", {b.right() + 3, b.y + b.h / 2}},
        {"top", {b.x + b.w / 2, b.y - 3}},
        {"bottom", {b.x + b.w / 2, b.bottom() + 3}}};
    for (const auto& [edge, p] : edges) {
      auto px = shot.rgba(int(p.x), int(p.y));
      EXPECT_TRUE(px.g > px.r + 60 && px.g > px.b + 60)
          << edge << " edge at " << p.x << ", " << p.y << ": " << int(px.r) << " " << int(px.g)
          << " " << int(px.b);
    }
    tapIn(14, "m" + std::to_string(t));  // let it go
    cmd("wait 200");
  }
}

TEST_F(Room3Marks, TheWaveSwitchBoxSaysItIsStuckUntilThePictureIsWhole) {
  auto stuckShown = [&] {
    open(21);
    tapIn(21, "clickmc");
    cmd("frames 2");
    auto a = cmd("find m21_1.stuck");
    close();
    return a["ok"] == true && a["visible"] == true;
  };
  EXPECT_TRUE(stuckShown()) << "before the tiles are put right";
  lvl()->setFlag(14);
  EXPECT_FALSE(stuckShown()) << "once the picture is whole";
}

}  // namespace
