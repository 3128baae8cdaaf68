// How reading JSON grows with the number of keys in one object: a store and the preferences of
// 1,000, 10,000 and 100,000 keys, an asset file of 1,600, 16,000 and 160,000 symbols (all
// inside their size limits). Each should take about ten times as long as the size before:
// Google Benchmark fits the curve and prints it (BigO, RMS).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets.h"
#include "platform/preferences.h"
#include "platform/store.h"

using namespace platform;

namespace {

// A short name for each number, so that 100,000 keys stay inside a store's 1 MiB.
std::string name(int64_t i) {
  std::string s;
  do {
    s += "0123456789abcdefghijklmnopqrstuvwxyz"[i % 36];
    i /= 36;
  } while (i);
  return s;
}

// {"0":0,"1":0,...}
std::string keys(int64_t n) {
  std::string out = "{";
  for (int64_t i = 0; i < n; ++i) out += (i ? ",\"" : "\"") + name(i) + "\":0";
  return out + "}";
}

std::string storeFile(const std::string& name, int64_t n) {
  return R"({"format": 1, "store": ")" + name + R"(", "keys": )" + keys(n) + "}";
}

// A store folder of its own holding one file, removed at the end.
struct Folder {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("er-bench-reading-" + std::to_string(::getpid()));
  Folder(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / (name + ".json")) << text;
  }
  ~Folder() { std::filesystem::remove_all(dir); }
};

void BM_ReadStore(benchmark::State& state) {
  Folder folder("survival_01", storeFile("survival_01", state.range(0)));
  for (auto _ : state) {
    StoreFolder stores(folder.dir);
    auto store = stores.open("survival_01");
    if (store->size() != size_t(state.range(0))) state.SkipWithError("the store was not read whole");
  }
  state.SetComplexityN(state.range(0));
}

void BM_ReadPreferences(benchmark::State& state) {
  Folder folder(Preferences::kStoreName, storeFile(Preferences::kStoreName, state.range(0)));
  for (auto _ : state) {
    StoreFolder stores(folder.dir);
    Preferences preferences(stores);
    if (preferences.number("0", -1) != 0) state.SkipWithError("the preferences were not read");
  }
  state.SetComplexityN(state.range(0));
}

// One object of many keys in an asset file: its symbols.
void BM_ReadAssetFile(benchmark::State& state) {
  std::string symbols;
  for (int64_t i = 0; i < state.range(0); ++i) symbols += "\"S" + name(i) + "\": {}, ";
  std::string file = R"({"format": 1, "main": "Main", "symbols": {)" + symbols + R"("Main": {}}})";
  for (auto _ : state) {
    auto lib = loadAssetTexts({{"many.json", file}});
    if (lib->symbols.size() != size_t(state.range(0)) + 1) state.SkipWithError("symbols lost");
  }
  state.SetComplexityN(state.range(0));
}

void storeSizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}
void assetSizes(benchmark::internal::Benchmark* b) {
  b->Arg(1600)->Arg(16000)->Arg(160000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}
BENCHMARK(BM_ReadStore)->Apply(storeSizes);
BENCHMARK(BM_ReadPreferences)->Apply(storeSizes);
BENCHMARK(BM_ReadAssetFile)->Apply(assetSizes);

}  // namespace
