// Fuzz target: the store reader on any bytes as a saved file, then level 1's save check on
// what it read, and the load when the check passes. A store opens empty or with values; the
// check passes or names a fault; nothing crashes, hangs, leaks or converts out of range.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "app/game.h"
#include "app/session.h"
#include "platform/store.h"

namespace {

// One game, brought once into a new game of level 1; its store receives each input's values.
lifecycle::LevelController& level1() {
  static std::unique_ptr<app::Session> session;
  static std::unique_ptr<app::Driver> driver;
  static std::ostringstream out;
  if (!session) {
    app::Options o;
    o.assets = ER_SOURCE_ASSETS;
    o.storeDir = std::filesystem::temp_directory_path() /
                 ("er-fuzz-store-game-" + std::to_string(::getpid()));
    session = std::make_unique<app::Session>(o, app::makeGame);
    session->stores().setErrorSink([](const std::string&) {});
    driver = std::make_unique<app::Driver>(*session, out);
    for (const char* c : {"wait 4500", "tap play_btn", "tap next_btns", "tap L1", "wait 3000",
                          "tap Play_level"})
      driver->command(c);
  }
  auto* lvl = static_cast<app::ShellGame*>(session->game())->shell().liveLevel();
  if (!lvl) __builtin_trap();
  return *lvl;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const fs::path dir =
      fs::temp_directory_path() / ("er-fuzz-store-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    std::ofstream out(dir / "survival_01.json", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  platform::StoreFolder folder(dir);
  folder.setErrorSink([](const std::string&) {});
  auto store = folder.open("survival_01");
  // What was read must write back and read again as the same values.
  if (store->size() > 0 && store->flush()) {
    platform::StoreFolder again(dir);
    again.setErrorSink([](const std::string&) {});
    auto back = again.open("survival_01");
    if (back->keys() != store->keys()) __builtin_trap();
    for (const auto& k : store->keys())
      if (!(*back->get(k) == *store->get(k))) __builtin_trap();
  }
  // The save check, and the load once it passes.
  lifecycle::LevelController& lvl = level1();
  auto& live = lvl.store();
  live.clear();
  for (const auto& k : store->keys()) live.set(k, *store->get(k));
  if (!lvl.checkSave()) lvl.load();
  return 0;
}
