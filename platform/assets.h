// Loading the asset files (our own JSON, described in docs/assets.md) into an AssetLibrary,
// and the static check that the names the code binds exist in it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/symbol.h"

namespace platform {

// A broken asset file. The message names the file, the symbol and the JSON location:
//   room.json:/symbols/Door/items/2/frames: symbol "Door": frame span 3..9 lies outside ...
struct AssetError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Bounds a loaded asset set keeps (docs/assets.md), far above what the game ships (its main
// symbol holds 2262 clip placements in all, nested 9 deep; its stage is 800 x 480): past them
// an instance would exhaust memory or the program stack, or the stage could not be drawn.
inline constexpr uint64_t kMaxClips = 100'000;
inline constexpr int kMaxNesting = 100;
inline constexpr double kMaxStageSide = 8192;

// Every *.json directly in `dir`, in file-name order; their symbols, colours and styles form
// one library. Throws AssetError on the first fault found.
std::shared_ptr<const AssetLibrary> loadAssetFolder(const std::filesystem::path& dir);

// The same from (file name, JSON text) pairs, for tests and tools.
std::shared_ptr<const AssetLibrary> loadAssetTexts(
    const std::vector<std::pair<std::string, std::string>>& files);

// An asset folder read in two groups of files, so that a game can show its first picture
// before it has read all of its art: the first group at once, the files `later` picks one
// step at a time. Each group's files are parsed, then the names they define (colours, styles,
// symbols) are collected, then their symbols are made; a group uses the colours and styles of
// its own files and of the first group. A clip may place a symbol of the later group: every
// reference is checked, with cycles and sizes, once every file is in; until then each group's
// symbols join the library only once they are checked among themselves.
//
// The library never lacks a symbol the folder defines: asked for one while the later group
// is still being read, it reads the rest at once (the caller then learns of a fault at its
// next step).
class AssetFolderReader {
 public:
  using Later = std::function<bool(const std::string& fileName)>;
  // Lists `dir` and reads its first group; throws AssetError as loadAssetFolder does.
  explicit AssetFolderReader(const std::filesystem::path& dir, Later later = {});
  ~AssetFolderReader();
  AssetFolderReader(const AssetFolderReader&) = delete;
  AssetFolderReader& operator=(const AssetFolderReader&) = delete;

  std::shared_ptr<const AssetLibrary> library() const;
  // One piece of the rest: one file read and parsed, the later group's names collected, one
  // file's symbols made, or the last checks. True while more remains. Throws AssetError on
  // the first fault, and the same one at every step after it.
  bool step();
  // Every step that remains.
  void finish();
  bool done() const;

 private:
  struct Loading;
  std::unique_ptr<Loading> loading_;
};

// A clip the code reaches by name, and what it expects of it.
struct Binding {
  // Dot path of instance names from the main symbol ("" is the main symbol itself,
  // "StartGameMc.MainGameMc1"); "@SymbolName" or "@SymbolName.a.b" starts from a named symbol.
  // Each name matches a clip placement of that name on any frame of the symbol reached so far.
  std::string path;
  std::vector<std::string> labels;    // frame labels the clip must carry
  std::vector<std::string> children;  // names of placements (clip or field) it must hold
  std::string who;                    // the code that binds it, for the message
};

// One message per fault; empty when every binding is found. When a name is placed with
// different symbols on different frames, every one of them must satisfy the binding.
std::vector<std::string> checkBindings(const AssetLibrary& lib,
                                       const std::vector<Binding>& bindings);

}  // namespace platform
