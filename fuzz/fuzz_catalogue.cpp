// Fuzz target: the catalogue reader on any bytes. It reads, or throws reader::Error naming the
// file; a catalogue read shows a text as its translation or as it is.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/catalogue.h"
#include "platform/json_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    platform::Catalogue c = platform::Catalogue::parse(text, "fuzz-lang.json");
    if (c.code().empty() || c.name().empty()) __builtin_trap();
    if (c.shown("a text no catalogue holds \x01") != "a text no catalogue holds \x01") __builtin_trap();
  } catch (const platform::reader::Error& e) {
    if (std::string(e.what()).find("fuzz-lang.json") == std::string::npos) __builtin_trap();
  }
  return 0;
}
