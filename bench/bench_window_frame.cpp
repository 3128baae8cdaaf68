// Benchmarks of what the desktop window does, without the window: one frame of game time and
// the cached render into the window-sized buffer, in two scenes of the shipped game (room 1
// standing still, nothing on screen moving, and the loader animating at launch); and a second
// of room 1 at rest through the window's frame loop.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "app/game.h"
#include "app/session.h"
#include "cairo/cairo_canvas.h"
#include "platform/frame_loop.h"
#include "platform/renderer.h"

namespace {

struct Game {
  std::filesystem::path stores = std::filesystem::temp_directory_path() /
                                 ("er-bench-" + std::to_string(::getpid()));
  std::unique_ptr<app::Session> session;
  std::ostringstream out;
  std::unique_ptr<app::Driver> driver;

  Game() {
    app::Options o;
    o.assets = ER_SOURCE_ASSETS;
    o.storeDir = stores;
    session = std::make_unique<app::Session>(o, app::makeGame);
    driver = std::make_unique<app::Driver>(*session, out);
  }
  ~Game() {
    driver.reset();
    session.reset();
    std::filesystem::remove_all(stores);
  }
  void run(const std::string& commands) {
    std::istringstream in(commands);
    for (std::string line; std::getline(in, line);) driver->command(line);
  }
};

// One turn of the window's loop while the game runs: a frame of game time, then the render
// of whatever changed. `changed` counts the frames that repainted any pixel.
void frames(benchmark::State& state, Game& game) {
  auto& rt = game.session->runtime();
  cairo::PixelBuffer buffer(int(state.range(0)), int(state.range(0)) * 3 / 5);
  platform::Renderer renderer(rt.stage());
  cairo::renderInto(renderer, buffer);
  int64_t repainted = 0;
  for (auto _ : state) {
    rt.advanceFrames(1);
    const auto& stats = cairo::renderInto(renderer, buffer);
    repainted += stats.dirty.empty() ? 0 : 1;
  }
  state.counters["repainted"] =
      benchmark::Counter(double(repainted), benchmark::Counter::kAvgIterations);
  state.counters["cacheMB"] = double(renderer.cachedBytes()) / (1 << 20);
  state.counters["layers"] = double(renderer.cachedLayers());
}

void BM_WindowFrameRoom1Still(benchmark::State& state) {
  Game game;
  game.run("wait 4500\ntap play_btn\ntap next_btns\ntap L1\nwait 3000\ntap Play_level\nwait 2000");
  frames(state, game);
}
BENCHMARK(BM_WindowFrameRoom1Still)->Arg(800)->Arg(1600)->Unit(benchmark::kMicrosecond);

// The window's loop on a clock of its own (the frame loop's backend, drawing into a buffer of
// the window's size): how often the loop comes in a second of standing still in room 1, and
// what those turns cost together.
class RestBackend final : public platform::LoopBackend {
 public:
  explicit RestBackend(int width) : buffer_(width, width * 3 / 5) {}
  platform::Micros now = 0;
  int64_t presents = 0;
  platform::Micros realNow() override { return now; }
  platform::Canvas* canvas() override {
    canvas_.emplace(buffer_);
    return &*canvas_;
  }
  bool present(const std::vector<platform::IRect>& rects) override {
    canvas_.reset();
    presents += rects.empty() ? 0 : 1;
    return !rects.empty();
  }
  void setHandCursor(bool) override {}
  void setActive(bool) override {}
  void setOnline(bool) override {}

 private:
  cairo::PixelBuffer buffer_;
  std::optional<cairo::CairoCanvas> canvas_;
};

// Defect: the inventory's proxy looping off the stage kept the loop coming every frame, each
// time ticking the tree and building the display list anew for a picture that did not change.
// At rest the loop comes for the level's clock each second (and the two quiet frames after
// its picture); the frames between are ticked when it comes. Each iteration is one second.
void BM_WindowSecondAtRestRoom1(benchmark::State& state) {
  Game game;
  game.run("wait 4500\ntap play_btn\ntap next_btns\ntap L1\nwait 3000\ntap Play_level\nwait 2000");
  auto& rt = game.session->runtime();
  RestBackend backend(int(state.range(0)));
  platform::FrameLoop loop(rt, backend, game.session->lifecycle, game.session->keys, nullptr);
  platform::Micros wake = loop.turn();
  for (int i = 0; i < 4; ++i) wake = loop.turn();  // the first picture and what follows it
  int64_t turns = 0, presents = backend.presents;
  uint64_t frames = rt.framesRun();
  for (auto _ : state) {
    platform::Micros end = backend.now + 1'000'000;
    while (wake <= end) {
      backend.now = wake;
      wake = loop.turn();
      ++turns;
    }
    backend.now = end;
  }
  auto perSecond = [&](double n) {
    return benchmark::Counter(n, benchmark::Counter::kAvgIterations);
  };
  state.counters["turns"] = perSecond(double(turns));
  state.counters["presents"] = perSecond(double(backend.presents - presents));
  state.counters["frames"] = perSecond(double(rt.framesRun() - frames));
  state.counters["stageIdle"] = rt.stage().idle() ? 1 : 0;
}
BENCHMARK(BM_WindowSecondAtRestRoom1)->Arg(800)->Arg(1600)->Unit(benchmark::kMicrosecond);

// The loader plays from 1 s after launch until the play page (4.5 s): 84 frames. Each run
// starts it again, so that every measured frame is one of the animation.
void BM_WindowFrameLoader(benchmark::State& state) {
  std::unique_ptr<Game> game;
  cairo::PixelBuffer buffer(int(state.range(0)), int(state.range(0)) * 3 / 5);
  std::unique_ptr<platform::Renderer> renderer;
  int left = 0;
  for (auto _ : state) {
    if (left == 0) {
      state.PauseTiming();
      renderer.reset();
      game.reset();
      game = std::make_unique<Game>();
      game->run("wait 1100");
      renderer = std::make_unique<platform::Renderer>(game->session->runtime().stage());
      cairo::renderInto(*renderer, buffer);
      left = 72;
      state.ResumeTiming();
    }
    game->session->runtime().advanceFrames(1);
    cairo::renderInto(*renderer, buffer);
    --left;
  }
}
BENCHMARK(BM_WindowFrameLoader)->Arg(800)->Arg(1600)->Unit(benchmark::kMicrosecond);

}  // namespace
