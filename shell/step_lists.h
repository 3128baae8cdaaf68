// The rooms' step lists as the game uses them: only Hint needs one, so each is read the first
// time Hint asks for its room, not while the first picture waits. `--validate` reads them all
// at once (loadWalkthroughs), with every check; here a list that cannot be read is told once
// through the fault sink, naming the file and the step, and its room is then one without a
// list: Hint opens its page at the top.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/room_list.h"
#include "shell/walkthrough.h"

namespace shell {

class StepLists {
 public:
  using Fault = std::function<void(const std::string&)>;

  // No lists: every Hint opens its page at the top.
  StepLists() = default;
  // Level n's list is `dir`/level<n>.json, read when first asked for.
  StepLists(std::filesystem::path dir, const engine::RoomList& rooms, Fault fault = {});
  // Lists read already.
  explicit StepLists(Walkthroughs ready);

  // Level n's list, read now if it was not yet; null for a room without one (no file, a file
  // that could not be read, or no such room).
  const Walkthrough* find(int level) const;

 private:
  std::filesystem::path dir_;
  const engine::RoomList* rooms_ = nullptr;
  Fault fault_;
  // Each level asked for so far, with its list or none. Filled on demand from a const Hint.
  mutable std::map<int, std::optional<Walkthrough>> read_;
};

}  // namespace shell
