/*
 * Passes the game's service calls on to the page's ER object and turns what the page reports into
 * the game's signals. Lifecycle and network keep the last state reported, so a repeated report
 * ends here, and a change is stored before its signal goes out. The store mirror works in two
 * steps: loading has the page fill the folder and remembers each file's text, then each sync
 * compares the folder with that memory and passes on only the differences.
 */
#include "web/web_services.h"

#include <emscripten.h>

#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "platform/store.h"

// clang-format off
EM_JS(void, er_keep_awake, (int on), { ER.keepAwake(!!on); });
EM_JS(void, er_quit, (), { ER.quit(); });
EM_JS(int, er_online_now, (), { return ER.online(); });
EM_JS(int, er_play, (const char* name), { return ER.play(UTF8ToString(name)); });
EM_JS(void, er_stop_all, (), { ER.stopAll(); });
EM_JS(void, er_open, (const char* url), { ER.open(UTF8ToString(url)); });
EM_JS(void, er_say, (const char* line), { ER.say(UTF8ToString(line)); });
EM_JS(void, er_load_stores, (const char* dir), { ER.loadStores(UTF8ToString(dir)); });
EM_JS(int, er_store_put, (const char* name, const char* text),
      { return ER.storePut(UTF8ToString(name), UTF8ToString(text)); });
EM_JS(void, er_store_remove, (const char* name), { ER.storeRemove(UTF8ToString(name)); });
// clang-format on

namespace web {

void WebLifecycle::keepAwake(bool on) {
  awake_ = on;
  // The wish is stored even while the game is inactive; setActive combines the two again, so it
  // takes effect on return.
  er_keep_awake(active_ && awake_);
}

void WebLifecycle::quit() {
  if (quit_) return;
  quit_ = true;
  er_quit();
}

void WebLifecycle::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  er_keep_awake(active_ && awake_);
  if (active)
    activated.emit();
  else
    deactivated.emit();
}

WebNetwork::WebNetwork() : online_(er_online_now() != 0) {}

void WebNetwork::setOnline(bool on) {
  if (on == online_) return;
  online_ = on;
  changed.emit();
}

void WebSpeech::say(const std::string& line) { er_say(line.c_str()); }

int WebSound::play(const std::string& name) {
  // Names come from the game's code; the store-name rule keeps them inside the folder.
  if (!platform::StoreFolder::validName(name)) {
    std::cerr << "escape-room: no sound can be named \"" << name << "\"\n";
    return 0;
  }
  return er_play(name.c_str());
}

void WebSound::stopAll() { er_stop_all(); }

void WebBrowser::openPage(const std::string& page) {
  if (!platform::isOwnPage(page))
    refuse("not opening \"" + page + "\": not a page of the game's own");
  else
    launch("pages/" + page);
}

void WebBrowser::launch(const std::string& url) { er_open(url.c_str()); }

void WebBrowser::refused(const std::string& why) { std::cerr << "escape-room: " << why << "\n"; }

namespace {
bool readFile(const std::filesystem::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}
}  // namespace

StoreMirror StoreMirror::loaded(std::filesystem::path dir) {
  StoreMirror m(std::move(dir));
  er_load_stores(m.dir_.c_str());
  std::error_code ec;
  // With an error code, a folder that cannot be opened gives an empty loop instead of an
  // exception.
  for (const auto& e : std::filesystem::directory_iterator(m.dir_, ec)) {
    std::string text;
    if (e.is_regular_file(ec) && readFile(e.path(), text)) m.kept_[e.path().filename()] = text;
  }
  return m;
}

void StoreMirror::sync() {
  std::error_code ec;
  std::set<std::string> seen;
  for (const auto& e : std::filesystem::directory_iterator(dir_, ec)) {
    std::string name = e.path().filename();
    // A write in progress: the store renames it over the real name when it is whole.
    if (!e.is_regular_file(ec) || e.path().extension() == ".tmp") continue;
    // Noted before the read, so that a file that is there but cannot be read keeps its entry in
    // the loop below.
    seen.insert(name);
    std::string text;
    if (!readFile(e.path(), text)) continue;
    auto it = kept_.find(name);
    if (it != kept_.end() && it->second == text) continue;
    // Remembered only once the page reports success: if "b" replaces "a" and the put returns 0,
    // kept_ still says "a", so the next sync tries again.
    if (er_store_put(name.c_str(), text.c_str())) kept_[name] = text;
  }
  for (auto it = kept_.begin(); it != kept_.end();) {
    if (seen.count(it->first)) {
      ++it;
      continue;
    }
    er_store_remove(it->first.c_str());
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
    it = kept_.erase(it);
  }
}

}  // namespace web
