// A room's step list played through the headless driver from a new game, each step checked
// against what it says it does: its actions all answered, the thing that marks it done not done
// before and done after, the close-up it names open, and Hint pointing at the next step. The
// tests prove the shipped walkthroughs with it, and the page build takes each step's picture
// from the same replay, so a picture cannot show a room that changed since.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "app/driver.h"
#include "app/session.h"
#include "lifecycle/level.h"
#include "shell/walkthrough.h"

namespace app {

// A step that does not do what it says; the message names the level, the step and what went
// wrong.
struct ReplayFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class WalkthroughReplay {
 public:
  // `session` runs a new game (its store folder holds nothing of the level); `driver` drives it.
  WalkthroughReplay(Session& session, Driver& driver, const shell::Walkthrough& walkthrough);

  // From launch to the level's first wall right after Play: the loader, the title pages, the
  // level select (Yes on the unlock prompt of a locked level), Play.
  void start();
  // Plays step n (from 1) from the state the step before left, and checks it.
  void play(int n);
  // After the last step: frame by frame while the exit door swings open, to its last frame
  // before it stands open (there the level's end dims the room): the moment the last step's
  // picture shows. Within 10 s.
  void doorSwung();
  // After the last step: the level-complete page must come, on its own, within 20 s.
  void finish();
  // All of it, calling `afterStep(n)` once step n has been checked; for the last step once the
  // door has swung open (doorSwung).
  void run(const std::function<void(int n)>& afterStep = {});

  // A command that must answer ok; the fault names `where`.
  nlohmann::json command(const std::string& line, const std::string& where);

 private:
  [[noreturn]] void fault(int step, const std::string& what) const;
  const lifecycle::LevelController& level(const std::string& where) const;

  Session& session_;
  Driver& driver_;
  const shell::Walkthrough& w_;
};

}  // namespace app
