// Fuzz target: the asset loader on any bytes as one asset file. It loads or throws AssetError;
// nothing else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/assets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    platform::loadAssetTexts({{"fuzz.json", text}});
  } catch (const platform::AssetError&) {
  }
  return 0;
}
