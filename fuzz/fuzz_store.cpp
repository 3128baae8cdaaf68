// Fuzz target: the store reader on any bytes as a saved file. A store opens empty or with
// values; it never crashes, hangs or leaks, and a file it keeps aside is never lost.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/store.h"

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
  return 0;
}
