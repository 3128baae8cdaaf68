/*
 * Reads a room's step list on the first find() and keeps the outcome, list or none, so a bad file
 * is neither read nor reported twice.
 */
#include "shell/step_lists.h"

#include <system_error>

namespace shell {

StepLists::StepLists(std::filesystem::path dir, const engine::RoomList& rooms, Fault fault)
    : dir_(std::move(dir)), rooms_(&rooms), fault_(std::move(fault)) {}

// rooms_ stays null here, so find() answers from these lists alone.
StepLists::StepLists(Walkthroughs ready) {
  for (auto& [level, w] : ready) read_.emplace(level, std::move(w));
}

const Walkthrough* StepLists::find(int level) const {
  auto it = read_.find(level);
  if (it == read_.end()) {
    std::optional<Walkthrough> list;
    const engine::RoomEntry* row = rooms_ ? rooms_->find(level) : nullptr;
    std::filesystem::path file = dir_ / ("level" + std::to_string(level) + ".json");
    std::error_code ec;
    // A room without a file has no list; a file that is there must read.
    if (row && std::filesystem::exists(file, ec)) {
      try {
        list = Walkthrough::load(file, row->room());
      } catch (const WalkthroughError& e) {
        if (fault_) fault_(e.what());
      }
    }
    it = read_.emplace(level, std::move(list)).first;
  }
  // Points into a map node, which later insertions do not move.
  return it->second ? &*it->second : nullptr;
}

}  // namespace shell
