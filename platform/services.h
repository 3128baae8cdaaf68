// Platform services other than the display tree: lifecycle, system keys, network, sound,
// speech, browser and the advert bridge. The game sees only these interfaces; the headless backend
// (headless.h) and the desktop frontend implement them.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/owner.h"

namespace platform {

// A list of listeners, each tied to an owner: a listener whose owner is gone is never called.
template <typename... Args>
class Signal {
 public:
  using Fn = std::function<void(Args...)>;
  // The same owner and name again replaces nothing and adds nothing.
  void connect(OwnerRef owner, std::string name, Fn fn) {
    prune();
    for (auto& s : slots_)
      if (s.name == name && sameOwner(s.owner, owner)) return;
    slots_.push_back({std::move(owner), std::move(name), std::move(fn)});
  }
  void emit(Args... args) {
    auto copy = slots_;
    for (auto& s : copy)
      if (alive(s.owner)) s.fn(args...);
  }
  size_t size() {
    prune();
    return slots_.size();
  }

 private:
  struct Slot {
    OwnerRef owner;
    std::string name;
    Fn fn;
  };
  void prune() {
    std::erase_if(slots_, [](const Slot& s) { return !alive(s.owner); });
  }
  std::vector<Slot> slots_;
};

// --- application lifecycle ---------------------------------------------------------------
class Lifecycle {
 public:
  virtual ~Lifecycle() = default;
  Signal<> activated;    // the app came to the front
  Signal<> deactivated;  // sent to the background or covered by another full-screen activity
  // The player closed the app's window: the game saves what must not be lost and quits.
  Signal<> closeRequested;
  virtual void keepAwake(bool on) = 0;
  virtual void quit() = 0;
  virtual bool quitRequested() const = 0;
};

// --- system keys ---------------------------------------------------------------------------
// Back, menu and search are the device's own keys. Mute (sound off and on again) and Reveal
// (a look at what reacts) are keys a keyboard offers for two things the game also shows on
// screen; a device without a keyboard never sends them.
enum class SystemKey { Back, Menu, Search, Mute, Reveal, Other };

struct KeyEvent {
  SystemKey key = SystemKey::Other;
  int code = 0;  // the backend's own key code, for Other
  bool suppressed = false;
  // Keeps the system from handling the key its own way (leaving the app on back).
  void suppressDefault() { suppressed = true; }
};

class Keys {
 public:
  virtual ~Keys() = default;
  Signal<KeyEvent&> keyDown;
};

// --- network -------------------------------------------------------------------------------
struct NetworkInterface {
  std::string name;
  bool active = false;
};

class Network {
 public:
  virtual ~Network() = default;
  // The device's interfaces in order, or nothing when the device offers no list.
  virtual std::optional<std::vector<NetworkInterface>> interfaces() const = 0;
  Signal<> changed;
};

// --- sound ---------------------------------------------------------------------------------
class Sound {
 public:
  virtual ~Sound() = default;
  // Plays the sound asset of that name once; returns a channel number (0 if nothing plays).
  virtual int play(const std::string& name) = 0;
  virtual void stopAll() = 0;
};

// --- speech ------------------------------------------------------------------------------
// Words for a player who cannot see the screen: the game decides what to say (a screen entered,
// the name of what the focus came to, what an action did), the backend says it (a screen
// reader's live region in a page, the desktop's speech synthesiser, the driver's record).
class Speech {
 public:
  virtual ~Speech() = default;
  // One line, said after the ones before it.
  virtual void say(const std::string& line) = 0;
};

// --- browser -------------------------------------------------------------------------------
// The longest link the game opens, in bytes: far beyond any address or page it ships (tens of
// bytes) and what web servers take in a request line, and far below what a desktop's opener
// can be handed as one argument (128 KiB, beyond which it fails without a word).
inline constexpr size_t kMaxLinkBytes = 8192;

// What a browser backend opens: only http:// and https:// addresses without spaces or
// control characters, so a setting cannot make it run or open anything else.
bool isWebAddress(const std::string& url);

// A page the game ships (its walkthroughs, its privacy statement), named relative to the
// game's page folder: plain names of letters, digits, "_" and "-" (dots inside a name) joined
// by "/", ending in ".html". With `state`, as the game opens a page, it may carry what the page
// is to show: an optional query of the same letters and "=", "," and "&" after a "?", then an
// optional "#" and a fragment of those letters ("walkthrough/level1.html?done=1-4,7#step-5").
// No "..", "." or empty part: the name cannot leave the folder.
bool isOwnPage(const std::string& page, bool state = true);

// The file: URL of own page `page` (query and fragment kept) in `folder`: the file's canonical path,
// symlinks resolved, percent-encoded. Empty, with `why` told, unless the page names a regular
// file that lies inside the folder.
std::string ownPageUrl(const std::filesystem::path& folder, const std::string& page, std::string& why);

// Every backend opens through these two, so that one check stands before any system opener.
class Browser {
 public:
  virtual ~Browser() = default;
  // Opens a web address (isWebAddress) in the external browser, in a new window; anything
  // else is refused. Never through a shell.
  void open(const std::string& url);
  // Opens one of the game's own pages (isOwnPage). By default the file of that name in the
  // page folder, as a file: URL, when it is a file there; a browser page opens the page of the
  // same site instead.
  virtual void openPage(const std::string& page);
  // Where the game's own pages are: found from where its assets are (app/session.h).
  void setPageFolder(std::filesystem::path dir) { pages_ = std::move(dir); }
  const std::filesystem::path& pageFolder() const { return pages_; }
  // Why each address or page that was not opened was refused, in order (the driver's `dump`).
  const std::vector<std::string>& refusals() const { return refusals_; }

 protected:
  // Hands a checked address to the system's browser.
  virtual void launch(const std::string& url) = 0;
  // Keeps why a link was not opened and tells the backend (refused).
  void refuse(const std::string& why);
  // Tells why an address or a page was not opened (for the log; the player sees nothing).
  virtual void refused(const std::string& why) = 0;

 private:
  std::filesystem::path pages_;
  std::vector<std::string> refusals_;
};

// --- adverts -------------------------------------------------------------------------------
// One advert object (banner, interstitial or rewarded video) of the ad network.
struct AdListener {
  std::function<void()> loaded;
  std::function<void(int code)> error;
  std::function<void()> shown;
  std::function<void(int code)> failedToShow;
  std::function<void()> dismissed;
};

class AdObject {
 public:
  virtual ~AdObject() = default;
  virtual void setAdUnit(const std::string& id) = 0;
  virtual void setListener(AdListener l) = 0;
  virtual void load() = 0;  // a default request; may be called again while loading or loaded
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
  virtual void destroy() = 0;
};

class AdBanner : public AdObject {
 public:
  virtual void setAdaptiveSize() = 0;
  virtual void placeBottomCentre() = 0;
};

class AdBridge {
 public:
  virtual ~AdBridge() = default;
  virtual bool supported() const = 0;         // the bridge exists on this device
  virtual bool networkSupported() const = 0;  // the one ad network is available
  virtual bool interstitialsSupported() const = 0;
  virtual bool rewardedSupported() const = 0;
  // Set up for the network; `initialised` arrives once, later.
  virtual void setUp(std::function<void()> initialised) = 0;
  virtual void initialise() = 0;
  virtual std::shared_ptr<AdBanner> createBanner() = 0;  // may give none
  virtual std::shared_ptr<AdObject> createInterstitial() = 0;
  virtual std::shared_ptr<AdObject> createRewarded() = 0;
};

// Everything the game reaches beyond the display tree, clock and stores.
class Languages;  // platform/languages.h

struct Services {
  Lifecycle* lifecycle = nullptr;
  Keys* keys = nullptr;
  Network* network = nullptr;
  Sound* sound = nullptr;
  Browser* browser = nullptr;
  AdBridge* ads = nullptr;
  Speech* speech = nullptr;
  Languages* languages = nullptr;  // the game's catalogues: the session's own, never a backend's
};

}  // namespace platform
