// Fuzz target: the driver's line reader and command parser on the shipped game, and the game
// behind them. An input is a script of up to 64 lines run on a fresh game, which may move the
// clock by a bounded amount (waits, frames and drags, 60 s of game time in all), so that it
// can go through the title screens into a level and play. Every line gets exactly one answer,
// itself one line of valid JSON; nothing throws or crashes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/game.h"
#include "app/session.h"
#include "platform/assets.h"
#include "platform/store.h"

namespace {

constexpr double kBudgetMs = 60'000;  // game time one input may move
constexpr size_t kMaxLines = 64;
constexpr double kFrameMs = 1000.0 / 24;

// The game time a line moves, as the driver reads its numbers (0 when it moves none; a number
// the driver refuses moves none either).
double timeOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  if (w.empty()) return 0;
  auto num = [&](size_t i) {
    if (w.size() != 2) return 0.0;
    try {
      size_t used = 0;
      double v = std::stod(w[i], &used);
      return used == w[i].size() && v > 0 ? v : 0.0;
    } catch (const std::exception&) {
      return 0.0;
    }
  };
  if (w[0] == "wait") return num(1);
  if (w[0] == "frames") return num(1) * kFrameMs;
  if (w[0] == "drag") return 13 * kFrameMs;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const fs::path dir = fs::temp_directory_path() / ("er-fuzz-driver-" + std::to_string(::getpid()));
  static const auto clips = platform::loadAssetFolder(fs::path(ER_SOURCE_ASSETS) / "clips");
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  for (size_t pos = 0; pos <= text.size() && lines.size() <= kMaxLines;) {
    size_t nl = text.find('\n', pos);
    lines.push_back(text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  if (lines.size() > kMaxLines) return 0;
  fs::remove_all(dir);  // every input starts from a first launch
  app::Options o;
  o.assets = ER_SOURCE_ASSETS;
  o.storeDir = dir;
  app::Session session(o, app::makeGame, {}, clips);
  session.stores().setErrorSink([](const std::string&) {});
  std::ostringstream out;
  app::Driver driver(session, out);
  double moved = 0;
  for (const std::string& line : lines) {
    // Files are not written, and time moves only within the budget.
    if (line.find("screenshot") != std::string::npos) continue;
    double t = timeOf(line);
    if (moved + t > kBudgetMs) continue;
    moved += t;
    std::string before = out.str();
    bool goOn = driver.line(line);
    // One answer (none for a blank line or a comment), and the game's quit event after it
    // when the line made the game quit.
    std::string answer = out.str().substr(before.size());
    if (!answer.empty() && answer.back() != '\n') __builtin_trap();
    std::istringstream got(answer);
    int n = 0;
    for (std::string l; std::getline(got, l); ++n) {
      if (!nlohmann::json::accept(l)) __builtin_trap();
      if (n == 1 && l != R"({"event":"quit"})") __builtin_trap();
    }
    if (n > 2) __builtin_trap();
    if (!goOn) break;
  }
  return 0;
}
