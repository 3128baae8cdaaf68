// ShellContext: what the parts of the shell (shell/main_class.h) share: the main timeline with
// its five screens, named here, and its one input switch; time, the services, the adverts,
// the owner every handler and delay of the shell belongs to, the developer's trace, opening a
// link, and asking for an interstitial, which the shell as a whole coordinates.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/clip.h"
#include "platform/owner.h"
#include "platform/runtime.h"
#include "platform/services.h"
#include "shell/adverts.h"

namespace shell {

class LanguageChoice;

// The main timeline's screens, in the order of its labels "a1".."a5".
enum class Screen { Loading = 1, PlayPage, Instructions, LevelSelect, Game };
// The label of a screen: "a1" for Loading, ...; all five in their order.
std::string label(Screen s);
std::vector<std::string> screenLabels();

class ShellContext {
 public:
  using Trace = std::function<void(const std::string&)>;
  ShellContext(platform::Runtime& rt, platform::Services services, Adverts& ads, Trace trace);
  ShellContext(const ShellContext&) = delete;
  ShellContext& operator=(const ShellContext&) = delete;

  platform::Runtime& runtime() const { return rt_; }
  platform::Clock& clock() const { return rt_.clock(); }
  const platform::Services& services() const { return svc_; }
  Adverts& ads() const { return ads_; }
  const platform::Owner& owner() const { return owner_; }
  // Nothing of the shell runs after this (the shell is going).
  void revoke() { owner_.revoke(); }
  void trace(const std::string& line) const {
    if (trace_) trace_(line);
  }
  const Trace& traceSink() const { return trace_; }

  // --- the main timeline ---------------------------------------------------------------
  platform::Clip& main() const { return main_; }
  bool on(Screen s) const { return main_.standsAt(label(s)); }
  void show(Screen s) { main_.gotoAndStop(label(s)); }
  // A child of the main timeline, traced when it is missing.
  platform::Clip* child(const char* name) const;
  // Blocks and restores all pointer input: the game's one switch.
  void blockInput() { main_.setInputEnabled(false); }
  void restoreInput() { main_.setInputEnabled(true); }

  // --- wiring ------------------------------------------------------------------------------
  // Makes `c` a button whose click runs `onClick` under `handler`; null stays null.
  platform::Clip* button(platform::Clip* c, const char* handler, std::function<void()> onClick);
  void unbutton(platform::Clip* c, const char* handler);
  // One script per label the code names, each running one of the part's own handlers.
  template <class Part>
  void bindLabels(platform::Clip& clip, Part* part,
                  std::initializer_list<std::pair<const char*, void (Part::*)()>> labels) {
    for (auto& [name, handler] : labels)
      clip.setLabelScript(name, owner_, [part, h = handler] { (part->*h)(); });
  }
  // Opens a link of the settings: a web address, or a page of the game's own (in the language
  // the game is shown in).
  void openLink(const std::string& link);
  // The title screen's language choice, once the preferences it keeps are read.
  void setLanguage(LanguageChoice& language) { language_ = &language; }
  LanguageChoice* language() const { return language_; }

  // --- adverts as the flow asks for them ---------------------------------------------------
  // Asks for the interstitial and schedules its follow-ups (the shell's, main_class.h); false
  // when the request does not go ahead (no advert network, the exit dialog open, the app in
  // the background).
  bool requestInterstitial() { return request_(); }
  void setInterstitialRequest(std::function<bool()> request) { request_ = std::move(request); }
  // Input back once an interstitial has had its turn, and the next one loaded.
  void afterInterstitial() {
    restoreInput();
    ads_.afterInterstitial();
  }

 private:
  platform::Runtime& rt_;
  platform::Services svc_;
  Adverts& ads_;
  Trace trace_;
  platform::Clip& main_;
  std::function<bool()> request_;
  LanguageChoice* language_ = nullptr;
  platform::Owner owner_;
};

}  // namespace shell
