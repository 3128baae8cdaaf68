// Preferences: the player's own choices that outlive a launch (sound on or off; later, say, a
// display scale), kept as one store of the store folder, beside the saved games, so that they
// live wherever the saves live (the desktop's data folder, the browser's storage). Each change
// is written out at once. A value of another type than its reader asks for (a hand-edited file)
// keeps the whole file aside, as a damaged save is kept, reports it, and reads as the default.
#pragma once

#include <memory>
#include <string>

#include "platform/store.h"

namespace platform {

class Preferences {
 public:
  static constexpr const char* kStoreName = "preferences";
  explicit Preferences(StoreFolder& folder) : store_(folder.open(kStoreName)) {}

  // The stored value of `key`, or `fallback` when none is stored (or it was of another type).
  bool flag(const std::string& key, bool fallback);
  double number(const std::string& key, double fallback);
  std::string text(const std::string& key, const std::string& fallback);
  // Keeps the value and writes the store out; false when it could not be written (the folder's
  // write-failure handler has been told).
  bool set(const std::string& key, Value value);

 private:
  const Value* read(const std::string& key, bool (Value::*is)() const, const char* type);
  std::shared_ptr<Store> store_;
};

}  // namespace platform
