// Fuzz target: the settings reader on any bytes. It reads or throws SettingsError naming the
// file; nothing else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    shell::Settings::parse(text, "fuzz-settings.json", 3);
  } catch (const shell::SettingsError& e) {
    if (std::string(e.what()).find("fuzz-settings.json") == std::string::npos) __builtin_trap();
  }
  return 0;
}
