/*
 * Drives a running session through a walkthrough by sending text commands to the driver, and reads
 * the session's own state to judge the outcome. A run starts a new game, plays the steps in order,
 * follows the exit door after the last one and then waits for the final page. Each stage continues
 * from the state the one before left, so the order of calls matters. The first mismatch throws
 * ReplayFault and ends the replay there.
 */
#include "app/walkthrough_replay.h"

#include "app/game.h"
#include "platform/clip.h"

namespace app {

namespace {

const shell::MainClass& shellOf(Session& s) {
  auto* game = dynamic_cast<ShellGame*>(s.game());
  if (!game) throw ReplayFault("the session runs no game shell to replay a walkthrough on");
  return game->shell();
}

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

// Only references are kept, so the session, driver and walkthrough must outlive this object.
WalkthroughReplay::WalkthroughReplay(Session& session, Driver& driver, const shell::Walkthrough& w)
    : session_(session), driver_(driver), w_(w) {}

// Steps count from 1. A number outside the list, such as 0, leaves the step out of the message
// instead of indexing past the vector.
void WalkthroughReplay::fault(int step, const std::string& what) const {
  std::string where = "walkthrough of level " + std::to_string(w_.level);
  if (step > 0 && step <= int(w_.steps.size()))
    where += ", step " + std::to_string(step) + " (" + inQuotes(w_.steps[step - 1].answer) + ")";
  throw ReplayFault(where + ": " + what);
}

// A reply without "ok" counts as a failure, and one without "error" is quoted whole in the
// message.
nlohmann::json WalkthroughReplay::command(const std::string& line, const std::string& where) {
  nlohmann::json a = driver_.command(line);
  if (!a.value("ok", false))
    throw ReplayFault(where + ": " + inQuotes(line) + " failed: " + a.value("error", a.dump()));
  return a;
}

// Looked up afresh on each call, since commands can end or replace the live level; a different
// level counts as none.
const lifecycle::LevelController& WalkthroughReplay::level(const std::string& where) const {
  const auto* lvl = shellOf(session_).liveLevel();
  if (!lvl || lvl->level() != w_.level)
    throw ReplayFault(where + ": level " + std::to_string(w_.level) + " is not in play");
  return *lvl;
}

void WalkthroughReplay::start() {
  std::string where = "walkthrough of level " + std::to_string(w_.level) + ", starting a new game";
  std::string button = "L" + std::to_string(w_.level);
  for (const char* line : {"wait 4500", "tap play_btn", "tap next_btns"}) command(line, where);
  command("tap " + button, where);
  // A locked level asks first: Yes unlocks it a moment later.
  if (session_.stage().root().currentLabel() != "a5") {
    command("tap levelYes", where);
    command("wait 1000", where);
    // The first tap only brought up the prompt, so the level has to be chosen again.
    command("tap " + button, where);
  }
  for (const char* line : {"wait 3000", "tap Play_level", "frames 2"}) command(line, where);
  const auto& lvl = level(where);
  if (!lvl.inPlay() || lvl.room().sceneFrame() != 2 || lvl.room().openZoom() != 0)
    throw ReplayFault(where + ": Play did not lead to the level's first wall");
}

void WalkthroughReplay::play(int n) {
  // at() throws for an n past the end, and for 0 too, because -1 becomes a huge size_t.
  const shell::WalkStep& step = w_.steps.at(size_t(n - 1));
  const std::string where =
      "walkthrough of level " + std::to_string(w_.level) + ", step " + std::to_string(n);
  std::string done = shell::describe(step.done, level(where).room().data());
  // Without this check, a step whose actions do nothing could still pass the same test afterwards.
  if (step.done.holds(level(where).room()))
    fault(n, done + " is done before the step's actions: the step is out of order or done by an "
              "earlier one");
  for (size_t i = 0; i < step.actions.size(); ++i) {
    // Sent to the driver directly, not through command(), so that the fault can name the step's
    // answer and the action's number.
    nlohmann::json a = driver_.command(step.actions[i]);
    if (!a.value("ok", false))
      fault(n, "action " + std::to_string(i + 1) + " " + inQuotes(step.actions[i]) +
                   " failed: " + a.value("error", a.dump()));
    // A press that lands on nothing it names does nothing a player would see.
    if (a.value("cmd", "") == "tap" && a.contains("reached") && !a["reached"].get<bool>())
      fault(n, "action " + std::to_string(i + 1) + " " + inQuotes(step.actions[i]) +
                   " does not reach its target (it hits " +
                   (a["hit"].is_string() ? a["hit"].get<std::string>() : std::string("nothing")) +
                   (a.value("input", true) ? "" : ", input blocked") + ")");
  }
  const auto& lvl = level(where);
  if (!step.done.holds(lvl.room()))
    fault(n, "its actions leave " + done + " not done: they do not do what the step says");
  // An `at` of 0 means that no zoom view may be open.
  if (lvl.room().openZoom() != step.at)
    fault(n, "it should end in " +
                 (step.at ? "zoom view " + std::to_string(step.at) : std::string("no zoom view")) +
                 ", but " +
                 (lvl.room().openZoom() ? "zoom view " + std::to_string(lvl.room().openZoom())
                                        : std::string("no zoom view")) +
                 " is open");
  // Hint now tells the page that steps 1 to n are done, and points at the next step, or at
  // the page's top once all are done.
  const std::string page = shell::walkthroughPage(w_.level);
  const auto& links = session_.settings().walkthroughUrls;
  // Hint is checked only where the settings link this level to this very page; a shorter list or
  // another link skips it.
  if (w_.level < int(links.size()) && links[w_.level] == page) {
    // With three steps, n = 1 gives "?done=1#" and the anchor of step 2, while n = 3 gives
    // "?done=1-3" with no anchor.
    std::string want = page + "?done=" + (n == 1 ? "1" : "1-" + std::to_string(n)) +
                       (n < int(w_.steps.size()) ? "#" + shell::stepAnchor(n + 1) : "");
    std::string got = shellOf(session_).hintLink();
    if (got != want) fault(n, "afterwards Hint would open " + inQuotes(got) + ", not " + inQuotes(want));
  }
}

void WalkthroughReplay::doorSwung() {
  std::string where = "walkthrough of level " + std::to_string(w_.level) + ", the exit door after the last step";
  // The close-up closes first; then the wall shows the door (m<n>_2.door) playing its swing.
  for (int frame = 0; frame < 240; ++frame) {
    // A failed find is expected while the door is not yet showing, so this bypasses command(),
    // which would throw.
    nlohmann::json door = driver_.command("find door");
    if (door.value("ok", false)) {
      const std::string path = door.value("path", "");
      const platform::Clip* clip = session_.stage().root().descendant(path);
      auto open = clip ? clip->frameOf("a3") : std::nullopt;
      if (!open) throw ReplayFault(where + ": " + path + " has no label \"a3\" (open)");
      if (clip->currentFrame() >= *open)
        throw ReplayFault(where + ": " + path + " stands open before it was seen swinging");
      // If "a3" is frame 10, this returns at frame 9. The door must be looked at after every
      // single frame, or that moment could be passed over.
      if (clip->currentFrame() + 1 == *open) return;
    }
    command("frames 1", where);
  }
  throw ReplayFault(where + ": the exit door did not swing open within 10 s");
}

void WalkthroughReplay::finish() {
  std::string where = "walkthrough of level " + std::to_string(w_.level) + ", after the last step";
  std::string holder = "StartGameMc.MainGameMc" + std::to_string(w_.level);
  // Looks first and waits after, so a page already there costs no game time. A missing label just
  // means another wait, but a failed find throws at once.
  for (int t = 0; t <= 20000; t += 100) {
    if (command("find " + holder, where).value("label", "") == "FinalPage") return;
    command("wait 100", where);
  }
  throw ReplayFault(where + ": the level-complete page did not come within 20 s");
}

void WalkthroughReplay::run(const std::function<void(int n)>& afterStep) {
  start();
  for (int n = 1; n <= int(w_.steps.size()); ++n) {
    play(n);
    // Must come before the callback, which would otherwise see the last step before the door has
    // swung.
    if (n == int(w_.steps.size())) doorSwung();
    if (afterStep) afterStep(n);
  }
  finish();
}

}  // namespace app
