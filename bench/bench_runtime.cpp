// Benchmarks of the runtime: one tick of a large display tree, the renderer's full and cached
// paths on a busy scene, and loading the shipped asset files (the time, and the heap the
// library then holds against the bytes of its JSON).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/session.h"
#include "platform/assets.h"
#include "cairo/cairo_canvas.h"
#include "platform/renderer.h"

using namespace platform;

namespace {

// 40 groups of 50 playing children, each child an 8-frame clip whose drawing changes halfway
// and which moves along keyframes: 2,041 clips, every one of them stepping each tick.
std::string treeFixture() {
  // Kids stand 16 apart and groups 12 apart, so the last ones start at x 784 and y 468, and their
  // 10 by 10 drawings still fit the 800 by 480 stage.
  std::string kids;
  for (int i = 0; i < 50; ++i) {
    if (i) kids += ",";
    kids += R"({"clip": "Kid", "x": )" + std::to_string(i * 16) + "}";
  }
  std::string groups;
  for (int i = 0; i < 40; ++i) {
    if (i) groups += ",";
    groups += R"({"clip": "Group", "y": )" + std::to_string(i * 12) + "}";
  }
  return R"({"format": 1, "main": "Main", "stage": [800, 480], "symbols": {
    "Kid": {"frames": 8, "items": [
      {"frames": [1, 4], "shapes": [{"rect": [0, 0, 10, 10], "fill": "#336699"}]},
      {"frames": [5, 8], "shapes": [{"circle": [5, 5, 5], "fill": "#993366"}]},
      {"clip": "Dot", "name": "dot", "keys": [{"frame": 1, "x": 0}, {"frame": 8, "x": 6}]}]},
    "Dot": {"items": [{"shapes": [{"rect": [0, 0, 2, 2], "fill": "#000000"}]}]},
    "Group": {"frames": 2, "items": [)" +
         kids + R"(]},
    "Main": {"items": [)" +
         groups + "]}}}";
}

void BM_StageTick2000Clips(benchmark::State& state) {
  // Built before the loop, so parsing the fixture is not timed.
  Stage stage(loadAssetTexts({{"tree.json", treeFixture()}}));
  for (auto _ : state) {
    stage.tick();
    benchmark::DoNotOptimize(stage.changeSerial());
  }
  // 1 Main, 40 Groups and 40 x 50 Kids; the Dot inside each Kid is not in the figure. It is
  // written by hand and must follow the loop counts in treeFixture().
  state.counters["clips"] = 2041;
}
BENCHMARK(BM_StageTick2000Clips)->Unit(benchmark::kMicrosecond);

// A busy scene: a background run of 100 antialiased shapes of every kind (many stroked or
// translucent) and 24 static texts; 20 prop clips of 10 shapes each; 6 two-line text fields;
// and one small clip that moves. 300 shapes in all.
std::string busyFixture() {
  // A fixed seed gives the same scene on every run, without which timings could not be compared.
  // Adding or moving a call of rnd() changes every shape drawn after it.
  uint32_t seed = 12345;
  auto rnd = [&](int n) {
    // A linear congruential generator that relies on unsigned wrap-around at 32 bits. The low 8
    // bits are dropped because they repeat after short periods in such a generator; the rest
    // modulo n gives 0 to n - 1.
    seed = seed * 1664525u + 1013904223u;
    return int((seed >> 8) % uint32_t(n));
  };
  auto colour = [&] {
    static const char* palette[] = {"#cc3333", "#33aa55", "#3366cc", "#ddaa22",
                                    "#8844aa", "#22aaaa", "#555555", "#ee7744"};
    return std::string("\"") + palette[rnd(8)] + "\"";
  };
  auto n = [](int v) { return std::to_string(v); };
  auto shapes = [&](int count, int spanX, int spanY) {
    std::string out;
    for (int i = 0; i < count; ++i) {
      // Declarators are evaluated left to right, so the draws come in a fixed order: x, y, w, h,
      // then the colour below. Widths run from 8 to 67 and heights from 8 to 57. A shape may pass
      // the edge of its span: x 759 with width 67 ends at 826.
      int x = rnd(spanX), y = rnd(spanY), w = 8 + rnd(60), h = 8 + rnd(50);
      std::string s;
      // The kinds take turns by index and not by chance, so 100 shapes hold 20 of each and a
      // prop's 10 hold 2 of each. Each case leaves its object open; the brace is added once, after
      // the switch.
      switch (i % 5) {
        case 0:
          s = R"({"rect": [)" + n(x) + "," + n(y) + "," + n(w) + "," + n(h) +
              R"(], "radius": 6, "fill": )" + colour();
          break;
        case 1:
          s = R"({"ellipse": [)" + n(x) + "," + n(y) + "," + n(w / 2) + "," + n(h / 2) +
              R"(], "fill": )" + colour() + R"(, "stroke": "#000000", "width": 1.5)";
          break;
        case 2:
          s = R"({"polygon": [[)" + n(x) + "," + n(y) + "],[" + n(x + w) + "," + n(y + h / 3) +
              "],[" + n(x + w / 3) + "," + n(y + h) + R"(]], "fill": )" + colour() +
              R"(, "alpha": 0.6)";
          break;
        case 3:
          s = R"({"line": [[)" + n(x) + "," + n(y) + "],[" + n(x + w) + "," + n(y + h) + "],[" +
              n(x + 2 * w) + "," + n(y) + R"(]], "stroke": )" + colour() + R"(, "width": 3)";
          break;
        default:
          s = R"({"circle": [)" + n(x) + "," + n(y) + "," + n(4 + w / 4) + R"(], "stroke": )" +
              colour() + R"(, "width": 2)";
      }
      out += (i ? "," : "") + s + "}";
    }
    return out;
  };
  std::string texts;
  // Four columns 200 apart and six rows 75 apart: label 23 lands in column 3, row 5, at x 610, y
  // 385.
  for (int i = 0; i < 24; ++i)
    texts += std::string(i ? "," : "") + R"({"text": "Static label )" + n(i) + R"(", "box": [)" +
             n((i % 4) * 200 + 10) + "," + n((i / 4) * 75 + 10) +
             R"(, 180, 30], "size": 16, "bold": )" + (i % 2 ? "true" : "false") + "}";
  std::string symbols, items = R"({"shapes": [{"rect": [0, 0, 800, 480], "fill": "#f4efe6"},)" +
                               shapes(100, 760, 440) + R"(], "texts": [)" + texts + "]}";
  // Each prop is a symbol of its own with its own shapes, placed once, so no two props share a
  // drawing. They stand in five columns and four rows; prop 19 is at x 620, y 320.
  for (int i = 0; i < 20; ++i) {
    symbols += R"("Prop)" + n(i) + R"(": {"items": [{"shapes": [)" + shapes(10, 80, 60) + "]}]},";
    items += R"(, {"clip": "Prop)" + n(i) + R"(", "x": )" + n((i % 5) * 150 + 20) + R"(, "y": )" +
             n((i / 5) * 100 + 20) + "}";
  }
  for (int i = 0; i < 6; ++i)
    items += R"(, {"field": "f)" + n(i) + R"(", "text": "Field )" + n(i) +
             R"(\nsecond line", "box": [)" + n(i * 130 + 10) +
             R"(, 420, 120, 50], "size": 14, "align": "center"})";
  // Added last in the item list. The name is what Busy looks up, and x 400 is where the
  // benchmarks' 400/401 toggle starts.
  items += R"(, {"clip": "Cursor", "name": "cursor", "x": 400, "y": 240})";
  return R"({"format": 1, "main": "Main", "stage": [800, 480], "symbols": {)" + symbols + R"(
    "Cursor": {"items": [{"shapes": [{"circle": [0, 0, 10], "fill": "#ff0000",
                                      "stroke": "#000000", "width": 2}]}]},
    "Main": {"items": [)" +
         items + "]}}}";
}

// Members are built in the order declared: the renderer and the cursor both refer to the stage, so
// the stage must stay first. The cursor lookup is dereferenced unchecked and needs the fixture to
// name that clip.
struct Busy {
  Stage stage{loadAssetTexts({{"busy.json", busyFixture()}})};
  Renderer renderer{stage};
  cairo::PixelBuffer buffer;
  Clip& cursor = *stage.root().child("cursor");
  Busy(int w, int h) : buffer(w, h) {}
};

// The stage's own size and twice that each way, which is four times the pixels: 384,000 and
// 1,536,000.
void sizes(benchmark::internal::Benchmark* b) {
  b->Args({800, 480})->Args({1600, 960})->Unit(benchmark::kMicrosecond);
}

void BM_RenderFull(benchmark::State& state) {
  Busy s(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    // Toggles between two places, so each frame has a change to draw while the clip never drifts
    // across the scene.
    s.cursor.setX(s.cursor.x() == 400 ? 401 : 400);
    cairo::renderFullInto(s.renderer, s.buffer);
  }
}
BENCHMARK(BM_RenderFull)->Apply(sizes);

// The cached path, one small clip moved by a whole pixel each frame.
void BM_RenderCachedSmallMove(benchmark::State& state) {
  Busy s(int(state.range(0)), int(state.range(1)));
  // The first frame is drawn outside the loop, so making the layers does not count in the time of
  // a small move.
  cairo::renderInto(s.renderer, s.buffer);
  double area = 0;
  for (auto _ : state) {
    s.cursor.setX(s.cursor.x() == 400 ? 401 : 400);
    const FrameStats& st = cairo::renderInto(s.renderer, s.buffer);
    for (const Rect& r : st.dirty) area += r.w * r.h;
  }
  // kAvgIterations divides the sum by the number of iterations, which reports the dirty area of
  // one frame.
  state.counters["dirty_px"] = benchmark::Counter(area, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RenderCachedSmallMove)->Apply(sizes);

// The same, but every frame lands on a new sub-pixel offset, so the moving clip's layer is
// rasterised anew each frame.
void BM_RenderCachedSubpixelMove(benchmark::State& state) {
  Busy s(int(state.range(0)), int(state.range(1)));
  cairo::renderInto(s.renderer, s.buffer);
  double x = 300;
  for (auto _ : state) {
    // Steps from 300 until past 500 and then starts over, which keeps the cursor on the stage
    // however many iterations run. The first frame is at 300.37.
    x = x > 500 ? 300 : x + 0.37;
    s.cursor.setX(x);
    cairo::renderInto(s.renderer, s.buffer);
  }
}
BENCHMARK(BM_RenderCachedSubpixelMove)->Apply(sizes);

// The floor of the cached path: what a frame costs when nothing moved since the one before.
void BM_RenderCachedNoChange(benchmark::State& state) {
  Busy s(int(state.range(0)), int(state.range(1)));
  cairo::renderInto(s.renderer, s.buffer);
  for (auto _ : state) cairo::renderInto(s.renderer, s.buffer);
}
BENCHMARK(BM_RenderCachedNoChange)->Apply(sizes);

// The first cached frame: every layer made, the whole buffer painted.
void BM_RenderCachedFirstFrame(benchmark::State& state) {
  Busy s(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    // Both calls are inside the timed loop, so their cost is part of the result; building the
    // scene is not.
    s.renderer.dropCache();
    s.renderer.invalidate();
    cairo::renderInto(s.renderer, s.buffer);
  }
}
BENCHMARK(BM_RenderCachedFirstFrame)->Apply(sizes);

// The heap a library holds once read, against the bytes of its JSON.
void heldAgainstJson(benchmark::State& state, const std::filesystem::path& dir) {
  size_t json = 0;
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".json") json += e.file_size();
  malloc_trim(0);
  size_t before = mallinfo2().uordblks;
  auto lib = loadAssetFolder(dir);
  malloc_trim(0);
  size_t held = mallinfo2().uordblks - before;
  state.counters["heldMB"] = double(held) / 1e6;
  state.counters["jsonMB"] = double(json) / 1e6;
  state.counters["held_per_json_byte"] = double(held) / double(json);
}

void BM_LoadShippedAssets(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::path(ER_SOURCE_ASSETS) / "clips";
  heldAgainstJson(state, dir);
  size_t symbols = 0;
  for (auto _ : state) {
    try {
      auto lib = loadAssetFolder(dir);
      symbols = lib->symbols.size();
      // Reading is timed, not freeing what was read.
      state.PauseTiming();
      lib.reset();
      state.ResumeTiming();
    } catch (const AssetError& e) {
      state.SkipWithError(e.what());
      return;
    }
  }
  state.counters["symbols"] = double(symbols);
}
BENCHMARK(BM_LoadShippedAssets)->Unit(benchmark::kMillisecond);

// What the window and the page read before their first picture: the shell's art, not the
// levels' (app::isLevelArt).
void BM_ReadFirstPictureArt(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::path(ER_SOURCE_ASSETS) / "clips";
  size_t symbols = 0;
  for (auto _ : state) {
    AssetFolderReader reader(dir, app::isLevelArt);
    symbols = reader.library()->symbols.size();
  }
  state.counters["symbols"] = double(symbols);
}
BENCHMARK(BM_ReadFirstPictureArt)->Unit(benchmark::kMicrosecond);

}  // namespace
