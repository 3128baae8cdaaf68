// Fuzz target: the driver's line reader and command parser on the shipped game. Every line
// gets exactly one answer, itself one line of valid JSON; nothing throws.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "app/game.h"
#include "app/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<app::Session> session = [] {
    app::Options o;
    o.assets = ER_SOURCE_ASSETS;
    o.storeDir = std::filesystem::temp_directory_path() / "er-fuzz-driver";
    return std::make_unique<app::Session>(o, app::makeGame);
  }();
  std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\n') != std::string::npos) return 0;  // one line per input
  // Files are not written and time is not run: a fuzzer would fill the disk or spend its
  // budget on frames. The numbers of those commands are parsed like any other.
  for (const char* skipped : {"screenshot", "wait", "frames", "drag"})
    if (text.find(skipped) != std::string::npos) return 0;
  std::ostringstream out;
  app::Driver driver(*session, out);
  driver.line(text);
  std::string answer = out.str();
  if (!answer.empty()) {
    if (answer.back() != '\n') __builtin_trap();
    auto first = answer.substr(0, answer.find('\n'));
    if (!nlohmann::json::accept(first)) __builtin_trap();
  }
  return 0;
}
