// Fuzz target: the asset loader on a whole folder of files at once, so that faults across files
// are tried (a symbol, colour or style defined in two files, a main symbol in two or in none, a
// symbol placed from another file, a cycle through several files). An input is the files one
// after another, each after a line "--- NAME" (made a plain file name); text before the first
// such line is a file of its own. It loads or throws AssetError naming a file; nothing else.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/assets.h"

namespace {

// A name a file in a folder could have: the loader names files as the folder lists them.
std::string fileName(std::string_view s) {
  std::string out;
  for (char c : s.substr(0, 64))
    out += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-') ? c : '_';
  return out.empty() ? "_" : out;
}

std::vector<std::pair<std::string, std::string>> files(std::string_view in) {
  std::vector<std::pair<std::string, std::string>> out;
  std::string name = "first.json";
  size_t at = 0;
  auto add = [&](size_t end) {
    if (end > at || !out.empty() || name != "first.json")
      out.emplace_back(name, std::string(in.substr(at, end - at)));
  };
  for (size_t pos = 0; pos <= in.size();) {
    size_t nl = in.find('\n', pos);
    std::string_view line = in.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    if (line.rfind("--- ", 0) == 0) {
      add(pos);
      name = fileName(line.substr(4));
      at = nl == std::string_view::npos ? in.size() : nl + 1;
    }
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  add(in.size());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  auto folder = files(in);
  if (folder.size() > 16) return 0;  // a folder of a few files is the point
  try {
    platform::loadAssetTexts(folder);
  } catch (const platform::AssetError& e) {
    // Every fault names the file it is in, or for a fault of the whole set, the set's files.
    std::string what = e.what();
    bool named = folder.empty();
    for (const auto& [name, text] : folder) named = named || what.find(name) != std::string::npos;
    if (!named) __builtin_trap();
  }
  return 0;
}
