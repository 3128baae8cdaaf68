// The headless test driver: reads commands one a line and answers each with exactly one JSON
// object on one line. The commands are listed in docs/driver.md; their words are checked by
// the table they share with the step lists (platform/commands.h).
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "app/session.h"

namespace app {

class Driver {
 public:
  Driver(Session& session, std::ostream& out);

  // Runs one line; blank lines and # comments give no answer. Returns false once the driver
  // should end (quit, or the game quit).
  bool line(const std::string& text);
  // Runs every line of the stream until it ends or the driver quits; returns the exit code:
  // 1 if any command failed, else 0.
  int run(std::istream& in);

  // One command, answered as the JSON object that `line` writes (used by tests).
  nlohmann::json command(const std::string& text);
  bool ended() const { return ended_; }

  // The commands it runs, as docs/driver.md lists them: the name, its usage, how many words
  // may follow.
  struct CommandInfo {
    std::string name;
    std::string usage;
    size_t least = 0, most = 0;
  };
  static std::vector<CommandInfo> commands();

 private:
  void answer(nlohmann::json a);  // writes it, "ok" first

  Session& s_;
  std::ostream& out_;
  bool failed_ = false;
  bool ended_ = false;
};

}  // namespace app
