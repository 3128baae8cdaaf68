/*
 * Maps screens to timeline labels and gives the shell's parts one way to find clips, wire clicks
 * and open links. A missing clip comes back as null, which the button calls accept, so a lookup
 * can be passed straight on.
 */
#include "shell/context.h"

#include "shell/language.h"

namespace shell {

// The enum starts at 1, so Game, its fifth value, gives "a5".
std::string label(Screen s) { return "a" + std::to_string(int(s)); }

std::vector<std::string> screenLabels() {
  std::vector<std::string> out;
  for (Screen s : {Screen::Loading, Screen::PlayPage, Screen::Instructions, Screen::LevelSelect, Screen::Game})
    out.push_back(label(s));
  return out;
}

ShellContext::ShellContext(platform::Runtime& rt, platform::Services services, Adverts& ads, Trace trace)
    : rt_(rt), svc_(services), ads_(ads), trace_(std::move(trace)), main_(rt.stage().root()) {}

platform::Clip* ShellContext::child(const char* name) const {
  platform::Clip* c = main_.child(name);
  if (!c) trace(std::string("main timeline has no ") + name + " on " + main_.currentLabel());
  return c;
}

platform::Clip* ShellContext::button(platform::Clip* c, const char* handler, std::function<void()> onClick) {
  if (!c) return nullptr;
  c->arm(owner_, handler, [fn = std::move(onClick)](const platform::PointerEvent&) { fn(); });
  return c;
}

void ShellContext::unbutton(platform::Clip* c, const char* handler) {
  if (c) c->disarm(owner_, handler);
}

void ShellContext::openLink(const std::string& link) {
  if (!svc_.browser || link.empty()) return;
  if (platform::isWebAddress(link))
    svc_.browser->open(link);
  else
    svc_.browser->openPage(language_ ? language_->page(link) : link);
}

}  // namespace shell
