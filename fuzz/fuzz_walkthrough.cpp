// Fuzz target: the step list reader on any bytes, against room 1. It reads or throws
// WalkthroughError naming the file; nothing else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/game.h"
#include "shell/walkthrough.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    shell::Walkthrough::parse(text, "fuzz-level1.json", app::shippedRooms().find(1)->room());
  } catch (const shell::WalkthroughError& e) {
    if (std::string(e.what()).find("fuzz-level1.json") == std::string::npos) __builtin_trap();
  }
  return 0;
}
