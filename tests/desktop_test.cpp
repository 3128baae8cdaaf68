// The desktop frontend without a window: how SDL input maps to the game's input, the window's
// lifecycle and close path (the close rule itself is the frame loop's), the network poll, the
// browser's address check and the sounds.
#include <gtest/gtest.h>

#include <net/if.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "desktop/fullscreen.h"
#include "cairo/cairo_canvas.h"
#include "desktop/input_map.h"
#include "desktop/network.h"
#include "desktop/presenter.h"
#include "desktop/sdl_app.h"
#include "desktop/sdl_services.h"
#include "game_fixture.h"
#include "temp_dir.h"
#include "platform/assets.h"
#include "headless/headless.h"

namespace {

using platform::SystemKey;

SDL_Event keyEvent(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false,
                   Uint32 type = SDL_KEYDOWN) {
  SDL_Event e{};
  e.type = type;
  e.key.type = type;
  e.key.repeat = repeat;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

TEST(DesktopInput, KeysBecomeTheGamesSystemKeys) {
  using platform::FocusKey;
  struct Case {
    const char* what;
    SDL_Event event;
    std::optional<SystemKey> key;
    bool fullscreen = false;
    std::optional<FocusKey> focus = std::nullopt;
  } cases[] = {
      {"Escape", keyEvent(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), SystemKey::Back},
      {"AC Back (a remote, a phone's back key)", keyEvent(SDL_SCANCODE_AC_BACK, SDLK_AC_BACK),
       SystemKey::Back},
      {"F1", keyEvent(SDL_SCANCODE_F1, SDLK_F1), SystemKey::Menu},
      {"Menu", keyEvent(SDL_SCANCODE_MENU, SDLK_MENU), SystemKey::Menu},
      // Defect: the PC keyboard's menu key arrives as Application and did nothing.
      {"PC menu key", keyEvent(SDL_SCANCODE_APPLICATION, SDLK_APPLICATION), SystemKey::Menu},
      {"Ctrl+F", keyEvent(SDL_SCANCODE_F, SDLK_f, KMOD_LCTRL), SystemKey::Search},
      {"right Ctrl+F", keyEvent(SDL_SCANCODE_F, SDLK_f, KMOD_RCTRL | KMOD_NUM), SystemKey::Search},
      // Ctrl+F by key code: on a layout where F sits elsewhere, the F key still searches.
      {"Ctrl+F on another layout", keyEvent(SDL_SCANCODE_U, SDLK_f, KMOD_LCTRL),
       SystemKey::Search},
      {"AC Search", keyEvent(SDL_SCANCODE_AC_SEARCH, SDLK_AC_SEARCH), SystemKey::Search},
      // Defect: a plain F (typing) must not open the search.
      {"plain F", keyEvent(SDL_SCANCODE_F, SDLK_f), std::nullopt},
      {"Ctrl+Alt+F", keyEvent(SDL_SCANCODE_F, SDLK_f, KMOD_LCTRL | KMOD_LALT), std::nullopt},
      // Defect: holding Escape repeated the key and opened and closed the exit dialog.
      {"Escape held (repeat)", keyEvent(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, true),
       std::nullopt},
      {"Escape released", keyEvent(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, false, SDL_KEYUP),
       std::nullopt},
      {"M", keyEvent(SDL_SCANCODE_M, SDLK_m), SystemKey::Mute},
      {"Shift+M", keyEvent(SDL_SCANCODE_M, SDLK_m, KMOD_LSHIFT), SystemKey::Mute},
      // By key code, as Ctrl+F: on a layout where M sits on another key, that key mutes.
      {"M on another layout", keyEvent(SDL_SCANCODE_SEMICOLON, SDLK_m), SystemKey::Mute},
      {"Ctrl+M (a shortcut of the desktop's)", keyEvent(SDL_SCANCODE_M, SDLK_m, KMOD_LCTRL),
       std::nullopt},
      {"M held (repeat)", keyEvent(SDL_SCANCODE_M, SDLK_m, KMOD_NONE, true), std::nullopt},
      {"Space", keyEvent(SDL_SCANCODE_SPACE, SDLK_SPACE), SystemKey::Reveal},
      {"Space held (repeat)", keyEvent(SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, true),
       std::nullopt},
      {"F11", keyEvent(SDL_SCANCODE_F11, SDLK_F11), std::nullopt, true},
      {"F11 held (repeat)", keyEvent(SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, true), std::nullopt},
      // The keys of the focus.
      {"Tab", keyEvent(SDL_SCANCODE_TAB, SDLK_TAB), std::nullopt, false, FocusKey::Next},
      {"Shift+Tab", keyEvent(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT), std::nullopt, false,
       FocusKey::Previous},
      {"Tab held (repeat) goes on", keyEvent(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, true),
       std::nullopt, false, FocusKey::Next},
      {"Alt+Tab (the desktop's)", keyEvent(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LALT), std::nullopt},
      {"Ctrl+Tab", keyEvent(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LCTRL), std::nullopt},
      {"Left", keyEvent(SDL_SCANCODE_LEFT, SDLK_LEFT), std::nullopt, false, FocusKey::Left},
      {"Right", keyEvent(SDL_SCANCODE_RIGHT, SDLK_RIGHT), std::nullopt, false, FocusKey::Right},
      {"Up held (repeat) goes on", keyEvent(SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, true),
       std::nullopt, false, FocusKey::Up},
      {"Down", keyEvent(SDL_SCANCODE_DOWN, SDLK_DOWN), std::nullopt, false, FocusKey::Down},
      {"Enter", keyEvent(SDL_SCANCODE_RETURN, SDLK_RETURN), std::nullopt, false, FocusKey::Press},
      {"keypad Enter", keyEvent(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), std::nullopt, false,
       FocusKey::Press},
      // Holding Enter must not press again and again.
      {"Enter held (repeat)", keyEvent(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, true),
       std::nullopt},
      {"Enter released", keyEvent(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, false, SDL_KEYUP),
       std::nullopt},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(desktop::systemKeyFor(c.event.key), c.key);
    EXPECT_EQ(desktop::togglesFullscreen(c.event.key), c.fullscreen);
    EXPECT_EQ(desktop::focusKeyFor(c.event.key), c.focus);
  }
}

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// One pointer through a sequence of events, in a 1600 x 960 window over the 800 x 480 stage.
TEST(DesktopInput, MouseAndTouchBecomeOnePointerInStageUnits) {
  using platform::PointerPhase;
  struct Step {
    const char* what;
    SDL_Event event;
    std::optional<PointerPhase> phase;  // nothing: the event is ignored
    double x = 0, y = 0;
  } steps[] = {
      // Defect: window pixels passed through unscaled put the press at (800, 480).
      {"left button down mid-window", mouseButton(SDL_MOUSEBUTTONDOWN, 800, 480),
       PointerPhase::Down, 400, 240},
      {"drag", mouseMotion(1000, 200), PointerPhase::Move, 500, 100},
      {"a finger while the mouse holds", finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), std::nullopt},
      {"release at the far corner", mouseButton(SDL_MOUSEBUTTONUP, 1600, 960), PointerPhase::Up,
       800, 480},
      {"right button", mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), std::nullopt},
      {"right button up", mouseButton(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_RIGHT), std::nullopt},
      // Defect: SDL's mouse copy of a touch pressed everything twice.
      {"mouse made from a touch",
       mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), std::nullopt},
      {"mouse motion made from a touch", mouseMotion(10, 10, SDL_TOUCH_MOUSEID), std::nullopt},
      {"first finger down", finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f), PointerPhase::Down, 200, 240},
      // Defect: a second finger moved the one pointer back and forth between the two.
      {"second finger down", finger(SDL_FINGERDOWN, 8, 0.75f, 0.75f), std::nullopt},
      {"second finger moves", finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f), std::nullopt},
      {"mouse hovers while the finger holds", mouseMotion(5, 5), std::nullopt},
      {"first finger moves", finger(SDL_FINGERMOTION, 7, 0.5f, 0.25f), PointerPhase::Move, 400,
       120},
      {"second finger up", finger(SDL_FINGERUP, 8, 0.8f, 0.8f), std::nullopt},
      {"first finger up", finger(SDL_FINGERUP, 7, 1.0f, 1.0f), PointerPhase::Up, 800, 480},
      {"stray finger motion after", finger(SDL_FINGERMOTION, 7, 0.1f, 0.1f), std::nullopt},
      {"mouse hovering", mouseMotion(400, 480), PointerPhase::Move, 200, 240},
      {"an up without a down", mouseButton(SDL_MOUSEBUTTONUP, 40, 40), std::nullopt},
      {"down", mouseButton(SDL_MOUSEBUTTONDOWN, 40, 40), PointerPhase::Down, 20, 20},
      // Defect: a release lost outside the window left the mouse pressed for good.
      {"down again (its up was lost)", mouseButton(SDL_MOUSEBUTTONDOWN, 80, 80),
       PointerPhase::Down, 40, 40},
      {"up", mouseButton(SDL_MOUSEBUTTONUP, 80, 80), PointerPhase::Up, 40, 40},
  };
  desktop::Viewport v{1600, 960, 800, 480};
  desktop::PointerMap map;
  for (auto& s : steps) {
    SCOPED_TRACE(s.what);
    auto in = map.map(s.event, v);
    ASSERT_EQ(in.has_value(), s.phase.has_value());
    if (!in) continue;
    EXPECT_EQ(in->phase, *s.phase);
    // Defect: a finger showed the hand cursor where it touched.
    bool fromMouse = s.event.type == SDL_MOUSEBUTTONDOWN || s.event.type == SDL_MOUSEBUTTONUP ||
                     s.event.type == SDL_MOUSEMOTION;
    EXPECT_EQ(in->mouse, fromMouse);
    EXPECT_DOUBLE_EQ(in->at.x, s.x);
    EXPECT_DOUBLE_EQ(in->at.y, s.y);
  }
  EXPECT_FALSE(map.pressed());
}

// The mouse wheel reaches the game where the mouse is, in stage units, as notches (a code
// wheel under it turns); a wheel SDL makes up from a touch, or one that did not turn, is none.
TEST(DesktopInput, TheMouseWheelTurnsWhereTheMouseIs) {
  struct Case {
    const char* what;
    Uint32 which;
    float y;
    std::optional<double> notches;
  } cases[] = {
      {"a notch away from the player", 0, 1, 1},
      {"two towards", 0, -2, -2},
      {"a touchpad's fraction", 0, 0.25f, 0.25},
      {"made up from a touch", SDL_TOUCH_MOUSEID, 1, std::nullopt},
      {"sideways only", 0, 0, std::nullopt},
  };
  desktop::Viewport v{1600, 960, 800, 480};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_MouseWheelEvent w{};
    w.type = SDL_MOUSEWHEEL;
    w.which = c.which;
    w.preciseY = c.y;
    w.y = int(c.y);
    w.mouseX = 400;
    w.mouseY = 480;
    auto in = desktop::mapWheel(w, v);
    ASSERT_EQ(in.has_value(), c.notches.has_value());
    if (!in) continue;
    EXPECT_DOUBLE_EQ(in->notches, *c.notches);
    EXPECT_DOUBLE_EQ(in->at.x, 200);
    EXPECT_DOUBLE_EQ(in->at.y, 240);
  }
}

TEST(DesktopInput, StretchFollowsEachDirectionOnItsOwn) {
  // A window resized to 1000 x 400 stretches x by 1.25 and y by 0.833: no aspect is kept.
  desktop::Viewport v{1000, 400, 800, 480};
  auto p = v.fromWindow(500, 200);
  EXPECT_DOUBLE_EQ(p.x, 400);
  EXPECT_DOUBLE_EQ(p.y, 240);
  // Defect: a window of no size (minimised) divided by zero.
  desktop::Viewport none{0, 0, 800, 480};
  EXPECT_DOUBLE_EQ(none.fromWindow(10, 10).x, 0);
}

TEST(DesktopInput, FitKeepsTheStagesShapeInTheMiddle) {
  struct Case {
    const char* what;
    int w, h;
    platform::IRect place;
  } cases[] = {
      {"the stage's own shape: all of it", 1600, 960, {0, 0, 1600, 960}},
      // A 19.5:9 phone: bars left and right, the stage 1.30 times narrower than stretched.
      {"wider: bars beside", 2532, 1170, {291, 0, 1950, 1170}},
      {"taller: bars above and below", 800, 800, {0, 160, 800, 480}},
      {"no size: nowhere", 0, 480, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(desktop::stagePlace(c.w, c.h, 800, 480, true), c.place);
    if (c.w > 0) {
      EXPECT_EQ(desktop::stagePlace(c.w, c.h, 800, 480, false), (platform::IRect{0, 0, c.w, c.h}));
    }
  }
  // The pointer in a fitted window: the stage's corners where the picture's are.
  desktop::Viewport v{1000, 480, 800, 480, true};
  EXPECT_DOUBLE_EQ(v.fromWindow(100, 0).x, 0);
  EXPECT_DOUBLE_EQ(v.fromWindow(900, 480).x, 800);
  EXPECT_DOUBLE_EQ(v.fromWindow(500, 240).y, 240);
  EXPECT_DOUBLE_EQ(v.fromNormalised(0.5, 1).x, 400);
  EXPECT_DOUBLE_EQ(v.fromNormalised(0.5, 1).y, 480);
}

TEST(DesktopWindow, StartsAtTheLargestWholeScaleThatFits) {
  struct Case {
    int screenW, screenH, scale;
  } cases[] = {
      {1920, 1080, 2}, {1920, 1040, 2},  // a full HD screen, with or without a task bar
      {1024, 768, 1},  {800, 480, 1},    // the stage's own size: room for the frame is not had
      {640, 360, 1},                     // smaller than the stage: never below 1
      {2560, 1440, 2},                   // 3 x 480 leaves no room for the title bar
      {3840, 2160, 4},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH));
    EXPECT_EQ(desktop::windowScale(800, 480, c.screenW, c.screenH), c.scale);
  }
}

SDL_WindowEvent windowEvent(Uint8 what) {
  SDL_WindowEvent e{};
  e.type = SDL_WINDOWEVENT;
  e.event = what;
  return e;
}

TEST(DesktopLifecycle, FocusAndMinimiseSendEachChangeOnce) {
  desktop::DesktopLifecycle lc;
  platform::Owner owner;
  std::string got;
  lc.activated.connect(owner, "t", [&] { got += "+"; });
  lc.deactivated.connect(owner, "t", [&] { got += "-"; });
  lc.keepAwake(true);
  struct Step {
    Uint8 event;
    const char* signals;  // what this event sends
    bool awake;           // the screen kept awake afterwards
  } steps[] = {
      {SDL_WINDOWEVENT_MOVED, "", true},
      {SDL_WINDOWEVENT_FOCUS_LOST, "-", false},
      // Defect: minimising after losing focus saved and paused the game a second time.
      {SDL_WINDOWEVENT_MINIMIZED, "", false},
      {SDL_WINDOWEVENT_RESTORED, "+", true},
      {SDL_WINDOWEVENT_FOCUS_GAINED, "", true},
      {SDL_WINDOWEVENT_MINIMIZED, "-", false},
      {SDL_WINDOWEVENT_FOCUS_GAINED, "+", true},
  };
  for (auto& s : steps) {
    SCOPED_TRACE(int(s.event));
    got.clear();
    if (auto active = desktop::activityOf(windowEvent(s.event))) lc.setActive(*active);
    EXPECT_EQ(got, s.signals);
    EXPECT_EQ(lc.screenKeptAwake(), s.awake);
  }
}

// A lifecycle that writes down the order of the close path's steps.
struct RecordingLifecycle : headless::HeadlessLifecycle {
  std::vector<std::string>* log = nullptr;
  void quit() override {
    log->push_back("quit");
    HeadlessLifecycle::quit();
  }
};

TEST(DesktopClose, TheGameHearsTheCloseOnceAndTheWindowQuitsInAnyCase) {
  // A stand-in for the shell: it saves and then quits, as MainClass::handleCloseRequest does.
  std::vector<std::string> log;
  RecordingLifecycle lc;
  lc.log = &log;
  platform::Owner owner;
  lc.closeRequested.connect(owner, "t", [&] {
    log.push_back("save");
    lc.quit();
  });
  platform::requestClose(lc);
  EXPECT_EQ(log, (std::vector<std::string>{"save", "quit"}));
  // Defect: SDL reports one close as a window close and then a quit; the level was saved twice.
  platform::requestClose(lc);
  EXPECT_EQ(log, (std::vector<std::string>{"save", "quit"}));
  // Nobody listening (or a game that does not quit by itself): the window still quits.
  RecordingLifecycle bare;
  bare.log = &log;
  platform::requestClose(bare);
  EXPECT_EQ(log.back(), "quit");
  EXPECT_TRUE(bare.quitRequested());
}

struct DesktopCloseGame : GameFixture {};

TEST_F(DesktopCloseGame, TheShellQuitsAGameInALevelWhenTheWindowCloses) {
  toLevelSelect();
  playLevel(1);
  ASSERT_NE(level(1), nullptr);
  int closes = 0;
  platform::Owner owner;
  session->lifecycle.closeRequested.connect(owner, "count", [&] { ++closes; });
  // The shell's own answer, without the window's fallback quit.
  session->lifecycle.closeRequested.emit();
  EXPECT_TRUE(session->lifecycle.quitRequested());
  // Saving leaves the level as it was: the game ends from here, not from a dropped level.
  EXPECT_NE(level(1), nullptr);
  // A game that already quits hears no second close.
  platform::requestClose(session->lifecycle);
  EXPECT_EQ(closes, 1);
}

// A getifaddrs list by hand: one entry per address, as the system gives it.
struct IfList {
  std::vector<ifaddrs> entries;
  std::vector<std::string> names;
  IfList(std::initializer_list<std::pair<const char*, unsigned>> list) {
    names.reserve(list.size());
    for (auto& [name, flags] : list) {
      names.emplace_back(name);
      ifaddrs a{};
      a.ifa_flags = flags;
      entries.push_back(a);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
      entries[i].ifa_name = names[i].data();
      entries[i].ifa_next = i + 1 < entries.size() ? &entries[i + 1] : nullptr;
    }
  }
  const ifaddrs* head() const { return entries.empty() ? nullptr : &entries[0]; }
};

TEST(DesktopNetwork, ActiveInterfacesFromTheSystemList) {
  const unsigned up = IFF_UP | IFF_RUNNING;
  IfList list{{"lo", up | IFF_LOOPBACK}, {"eth0", up},   {"wlan0", IFF_UP},
              {"eth0", up},              {"docker0", 0}, {"lo", up | IFF_LOOPBACK}};
  auto got = desktop::interfacesFrom(list.head());
  // Defect: eth0 listed once per address counted as two interfaces.
  ASSERT_EQ(got.size(), 4u);
  std::vector<std::pair<std::string, bool>> seen;
  for (auto& i : got) seen.emplace_back(i.name, i.active);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{
                      {"lo", false},  // the loopback never counts
                      {"eth0", true},
                      {"wlan0", false},  // up but not running: no link
                      {"docker0", false}}));
  EXPECT_TRUE(desktop::interfacesFrom(nullptr).empty());
}

TEST(DesktopNetwork, ChangedOnlyWhenTheSetOfActiveInterfacesChanges) {
  using List = std::vector<platform::NetworkInterface>;
  desktop::DesktopNetwork net(std::nullopt);
  platform::Owner owner;
  int changes = 0;
  net.changed.connect(owner, "t", [&] { ++changes; });
  net.update(List{{"lo", false}, {"eth0", true}});  // from whatever this machine has
  struct Step {
    const char* what;
    std::optional<List> list;
    bool changed;
  } steps[] = {
      {"the same again", List{{"lo", false}, {"eth0", true}}, false},
      {"an inactive interface appears", List{{"lo", false}, {"eth0", true}, {"tun0", false}},
       false},
      {"the same interfaces in another order", List{{"eth0", true}, {"lo", false}}, false},
      {"the cable is pulled", List{{"lo", false}, {"eth0", false}}, true},
      {"the system gives no list", std::nullopt, false},
      {"the wireless comes up", List{{"wlan0", true}}, true},
      {"one link goes for another", List{{"eth0", true}}, true},
  };
  for (auto& s : steps) {
    SCOPED_TRACE(s.what);
    changes = 0;
    net.update(s.list);
    EXPECT_EQ(changes, s.changed ? 1 : 0);
    EXPECT_EQ(net.interfaces().has_value(), s.list.has_value());
  }
}

TEST(DesktopNetwork, ForcedStateStaysWhatTheCommandLineSaid) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    desktop::DesktopNetwork net(on);
    platform::Owner owner;
    int changes = 0;
    net.changed.connect(owner, "t", [&] { ++changes; });
    net.poll();  // the system's interfaces are not looked at
    auto list = net.interfaces();
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].name, "override");
    EXPECT_EQ((*list)[0].active, on);
    EXPECT_EQ(changes, 0);
  }
}

TEST(DesktopBrowser, OpensOnlyWebAddresses) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://example.org/privacy", true},
      {"http://example.org", true},
      {"https://", false},  // nothing after the scheme
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"example.org", false},
      // Defect: an address with a space or a newline reached the opener as two arguments.
      {"https://example.org/a b", false},
      {"https://example.org/\n--help", false},
      {" https://example.org", false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(platform::isWebAddress(c.url), c.ok);
  }
  std::ostringstream log;
  desktop::DesktopBrowser browser(log);
  browser.open("file:///etc/passwd");
  EXPECT_EQ(log.str(),
            "escape-room: not opening \"file:///etc/passwd\": only http:// and https:// "
            "addresses\n");
}

// Sets an environment variable for one test and puts the old value back.
struct ScopedEnv {
  std::string name;
  std::optional<std::string> old;
  ScopedEnv(const char* n, const char* value) : name(n) {
    if (const char* v = std::getenv(n)) old = v;
    ::setenv(n, value, 1);
  }
  ~ScopedEnv() {
    if (old)
      ::setenv(name.c_str(), old->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
};

// A 64 x 48 window on SDL's off-screen display and its surface presenter.
struct SurfacePresent : ::testing::Test {
  ScopedEnv driver{"SDL_VIDEODRIVER", "offscreen"};  // first made, last gone
  SDL_Window* window = nullptr;
  std::unique_ptr<desktop::Presenter> presenter;
  std::ostringstream log;
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("t", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    presenter = desktop::makePresenter(desktop::PresentPath::Surface, window, log);
    ASSERT_NE(presenter, nullptr) << log.str();
  }
  void TearDown() override {
    presenter.reset();
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

// What a present sends, and what it leaves.
TEST_F(SurfacePresent, TheSurfaceGetsTheChangedRectanglesAndKeepsTheRest) {
  int w = 0, h = 0;
  ASSERT_TRUE(presenter->outputSize(w, h));
  ASSERT_TRUE(presenter->resize(w, h, {0, 0, w, h}, log)) << log.str();
  cairo::PixelBuffer buffer(w, h), shot(w, h);
  const cairo::Rgba8 red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  buffer.fill({1, 0, 0, 1});
  presenter->present(buffer, {{0, 0, w, h}});
  buffer.fill({0, 0, 1, 1});
  // One rectangle inside, one hanging over the right edge (clipped, not written past it).
  presenter->present(buffer, {{8, 4, 16, 8}, {w - 4, 30, 10, 5}});
  std::string why;
  ASSERT_TRUE(presenter->readBack(shot, why)) << why;
  struct Probe {
    const char* what;
    int x, y;
    cairo::Rgba8 colour;
  } probes[] = {
      {"inside the first rectangle", 8, 4, blue},
      {"its last pixel", 23, 11, blue},
      // Defect: rows or columns offset by the rectangle's corner showed the wrong pixels.
      {"just right of it", 24, 4, red},
      {"just below it", 8, 12, red},
      {"the clipped rectangle", w - 1, 34, blue},
      {"above the clipped one", w - 1, 29, red},
      {"never sent", 0, 0, red},
  };
  for (auto& p : probes) {
    SCOPED_TRACE(p.what);
    EXPECT_EQ(shot.rgba(p.x, p.y), p.colour);
  }
}

// A picture fitted in the middle: sent at its place, the bars beside it in the frame's colour.
TEST_F(SurfacePresent, AFittedPictureLandsAtItsPlaceWithBarsBeside) {
  ASSERT_TRUE(presenter->resize(32, 48, {16, 0, 32, 48}, log)) << log.str();
  cairo::PixelBuffer buffer(32, 48), shot(64, 48);
  buffer.fill({0, 0, 1, 1});
  presenter->present(buffer, {{0, 0, 32, 48}, {28, 0, 8, 8}});  // the second hangs over
  std::string why;
  ASSERT_TRUE(presenter->readBack(shot, why)) << why;
  const cairo::Rgba8 blue{0, 0, 255, 255},
      bar{desktop::kBarColour[0], desktop::kBarColour[1], desktop::kBarColour[2], 255};
  for (auto [x, colour] : {std::pair{0, bar}, {15, bar}, {16, blue}, {47, blue}, {48, bar}, {63, bar}}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(shot.rgba(x, 20), colour);
  }
}

// F11 with no window manager: the window covers the screen by itself, and each further F11
// switches back and forth (SDL's own full screen changed nothing on screen there, and a second
// F11 did not undo it). With one, SDL asks it, as before.
TEST(DesktopFullscreen, WithoutAWindowManagerTheWindowCoversTheScreenAndComesBack) {
  ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    SDL_Rect screen;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("t", 30, 40, 320, 200, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    auto where = [&] {
      SDL_Rect r;
      SDL_GetWindowPosition(window, &r.x, &r.y);
      SDL_GetWindowSize(window, &r.w, &r.h);
      return std::vector<int>{r.x, r.y, r.w, r.h};
    };
    const std::vector<int> windowed{30, 40, 320, 200}, full{screen.x, screen.y, screen.w, screen.h};
    ASSERT_NE(windowed, full);
    desktop::Fullscreen fullscreen(window, [](SDL_Window*) { return false; });
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      fullscreen.toggle();
      EXPECT_TRUE(fullscreen.on());
      EXPECT_EQ(where(), full);
      EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) << "SDL was asked";
      fullscreen.toggle();
      EXPECT_FALSE(fullscreen.on());
      EXPECT_EQ(where(), windowed);
    }
    desktop::Fullscreen managed(window, [](SDL_Window*) { return true; });
    managed.set(true);
    EXPECT_TRUE(managed.on());
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
    managed.set(false);
    EXPECT_FALSE(managed.on());
    SDL_DestroyWindow(window);
  }
  SDL_Quit();
}

// The window's title follows the game's: a language chosen while the game runs (its title
// asked again after each turn) retitles the window, and a title that stays is not sent again.
TEST(DesktopWindow, TheTitleFollowsTheGameWhileItRuns) {
  ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
  ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  const std::string english = "Escape the Room", spanish = "Escapa de la habitación";
  struct TitledGame final : desktop::WindowGame {
    platform::Runtime rt{platform::loadAssetTexts({{"main.json", R"({"format": 1, "main": "Main",
        "frameRate": 24, "stage": [800, 480], "symbols": {"Main": {"frames": 1, "items": []}}})"}})};
    platform::Lifecycle* lifecycle = nullptr;
    std::vector<std::string>* seen = nullptr;  // the window's title as each turn ends
    std::string english, spanish;
    platform::Runtime& runtime() override { return rt; }
    int asked = 0;
    std::string title() override {
      ++asked;
      for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) seen->push_back(SDL_GetWindowTitle(w));
      if (asked == 5) lifecycle->quit();
      SDL_Event next{};
      next.type = SDL_USEREVENT;  // the next turn at once, not at the loop's rest
      SDL_PushEvent(&next);
      // Asked as the window opens, then after each turn; the language changes in the second.
      return asked < 3 ? english : spanish;
    }
  };
  std::vector<std::string> seen;
  std::ostringstream log;
  desktop::WindowOptions options;
  int rc = desktop::runWindow(options, [&](const platform::Services& services) {
    auto game = std::make_unique<TitledGame>();
    game->lifecycle = services.lifecycle;
    game->seen = &seen;
    game->english = english;
    game->spanish = spanish;
    return game;
  }, log);
  EXPECT_EQ(rc, 0) << log.str();
  // The window's title after each of the four turns.
  EXPECT_EQ(seen, (std::vector<std::string>{english, english, spanish, spanish})) << log.str();
}

// Defect: the window kept a buffer of its own size beside its surface (6 MB in a window of
// twice the stage) and copied every present into it. A surface of 32-bit pixels is drawn in.
TEST(DesktopPresent, TheSurfaceIsDrawnInWhereItIsAndMadeAnewWithTheWindow) {
  ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    std::ostringstream log;
    auto presenter = desktop::makePresenter(desktop::PresentPath::Surface, window, log);
    ASSERT_NE(presenter, nullptr) << log.str();
    int w = 0, h = 0;
    ASSERT_TRUE(presenter->outputSize(w, h));
    ASSERT_TRUE(presenter->resize(w, h, {0, 0, w, h}, log)) << log.str();
    auto buffer = presenter->makeBuffer(w, h);
    ASSERT_EQ(static_cast<const void*>(buffer->data()), SDL_GetWindowSurface(window)->pixels);
    EXPECT_TRUE(presenter->holds(*buffer));
    // Drawn on the canvas, read back from the window as it was presented.
    {
      cairo::CairoCanvas canvas(*buffer);
      canvas.clear({0, 1, 0, 1});
    }
    presenter->present(*buffer, {{0, 0, w, h}});
    cairo::PixelBuffer shot(w, h);
    std::string why;
    ASSERT_TRUE(presenter->readBack(shot, why)) << why;
    EXPECT_EQ(shot.rgba(10, 10), (cairo::Rgba8{0, 255, 0, 255}));
    // A new size makes new pixels: the buffer stands for the window no more.
    SDL_SetWindowSize(window, 80, 60);
    ASSERT_TRUE(presenter->outputSize(w, h));
    EXPECT_EQ(w, 80);
    EXPECT_FALSE(presenter->holds(*buffer));
    buffer.reset();
    ASSERT_TRUE(presenter->resize(w, h, {0, 0, w, h}, log)) << log.str();
    buffer = presenter->makeBuffer(w, h);
    EXPECT_TRUE(presenter->holds(*buffer));
    // A buffer of its own (another size than the window's) always stands.
    cairo::PixelBuffer own(8, 8);
    EXPECT_TRUE(presenter->holds(own));
    buffer.reset();
    presenter.reset();
    SDL_DestroyWindow(window);
  }
  SDL_Quit();
}

TEST(DesktopSound, PlaysShippedSoundsAndNamesWhatIsMissing) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");  // a device that plays nothing aloud
  std::ostringstream log;
  {
    desktop::DesktopSound sound(std::filesystem::path(ER_SOURCE_ASSETS) / "sounds", log);
    ASSERT_TRUE(sound.audible()) << log.str();
    // Every sound the game plays decodes and plays.
    for (const std::string& name : app::gameSounds()) EXPECT_GT(sound.play(name), 0) << name;
    EXPECT_GT(sound.play("Button"), 0);  // from the cache, on a channel of its own
    EXPECT_EQ(sound.play("Nowhere"), 0);
    EXPECT_NE(log.str().find("sound " + std::string(ER_SOURCE_ASSETS) + "/sounds/Nowhere.wav: "),
              std::string::npos)
        << log.str();
    // Told once: the button sound of every click would flood the terminal.
    std::string once = log.str();
    EXPECT_EQ(sound.play("Nowhere"), 0);
    // Defect: a name with a path in it read a file outside the sound folder.
    EXPECT_EQ(sound.play("../settings"), 0);
    EXPECT_EQ(log.str(), once + "escape-room: no sound can be named \"../settings\"\n");
    sound.stopAll();
  }
  SDL_Quit();
}

// When the audio device is open, on a fake clock: from a sound or a press until a silence
// in which the window rests.
TEST(DesktopSound, TheDeviceOpensForSoundAndClosesAfterASilence) {
  using Step = desktop::SoundDevice::Step;
  constexpr platform::Micros kSilence = desktop::SoundDevice::kSilence;
  enum class Event { Wanted, RestQuiet, RestPlaying, OpenFails };
  struct Case {
    const char* what;
    std::vector<std::pair<platform::Micros, Event>> events;
    std::vector<Step> steps;  // each event's answer
    bool open;                // at the end
  } cases[] = {
      {"closed until something is wanted", {{0, Event::RestQuiet}}, {Step::None}, false},
      {"a press opens it; a second press does not again",
       {{0, Event::Wanted}, {10, Event::Wanted}},
       {Step::Open, Step::None},
       true},
      {"a rest soon after the sound keeps it",
       {{0, Event::Wanted}, {kSilence - 1, Event::RestQuiet}},
       {Step::Open, Step::None},
       true},
      {"a rest after the silence closes it, and a sound opens it again",
       {{0, Event::Wanted}, {kSilence, Event::RestQuiet}, {kSilence + 5, Event::Wanted}},
       {Step::Open, Step::Close, Step::Open},
       true},
      // Defect: a long sound was cut off by the close the silence called for.
      {"a sound still playing is no silence",
       {{0, Event::Wanted}, {kSilence, Event::RestPlaying}, {kSilence + 1, Event::RestQuiet}},
       {Step::Open, Step::None, Step::None},
       true},
      {"the silence counts from the last sound heard",
       {{0, Event::Wanted}, {kSilence, Event::RestPlaying}, {2 * kSilence, Event::RestQuiet}},
       {Step::Open, Step::None, Step::Close},
       false},
      {"a press counts as a sound",
       {{0, Event::Wanted}, {kSilence - 1, Event::Wanted}, {kSilence + 1, Event::RestQuiet}},
       {Step::Open, Step::None, Step::None},
       true},
      {"a device that failed to open is not tried again",
       {{0, Event::OpenFails}, {10, Event::Wanted}, {kSilence, Event::RestQuiet}},
       {Step::Open, Step::None, Step::None},
       false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    desktop::SoundDevice device;
    std::vector<Step> steps;
    for (auto [at, event] : c.events) {
      switch (event) {
        case Event::Wanted:
        case Event::OpenFails: {
          Step step = device.wanted(at);
          if (step == Step::Open) device.opened(event == Event::Wanted);
          steps.push_back(step);
          break;
        }
        case Event::RestQuiet:
        case Event::RestPlaying:
          steps.push_back(device.resting(at, event == Event::RestPlaying));
          break;
      }
    }
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(device.open(), c.open);
  }
}

// Overlapping sounds are summed into the device's buffer, each voice from where it stands, and
// a voice ends once played out; a sound over all busy voices is dropped.
TEST(DesktopSound, VoicesMixIntoTheBufferAndEndWhenPlayedOut) {
  auto pcm = [](std::vector<Sint16> samples) {
    desktop::Pcm p;
    p.bytes.resize(samples.size() * 2);
    std::memcpy(p.bytes.data(), samples.data(), p.bytes.size());
    return p;
  };
  auto mixed = [](desktop::SoundMixer& m, size_t samples) {
    std::vector<Sint16> out(samples, 0);
    m.mixInto(reinterpret_cast<Uint8*>(out.data()), int(out.size() * 2));
    return out;
  };
  desktop::Pcm a = pcm({100, 200, 300, 400}), b = pcm({10, 20}), loud = pcm({30000, -30000});
  desktop::SoundMixer m;
  EXPECT_FALSE(m.playing());
  EXPECT_EQ(m.start(a), 1);
  EXPECT_EQ(mixed(m, 2), (std::vector<Sint16>{100, 200}));
  EXPECT_EQ(m.start(b), 2);  // a second sound over the first
  EXPECT_EQ(mixed(m, 3), (std::vector<Sint16>{310, 420, 0}));
  EXPECT_FALSE(m.playing()) << "both played out";
  // The same sound twice at once is two voices; a sum past the range is clipped, not wrapped.
  m.start(loud);
  m.start(loud);
  EXPECT_EQ(mixed(m, 2), (std::vector<Sint16>{32767, -32768}));
  // Every voice busy: the next sound is dropped, and a stop frees them all.
  for (int i = 0; i < desktop::SoundMixer::kVoices; ++i) EXPECT_EQ(m.start(a), i + 1);
  EXPECT_EQ(m.start(b), 0);
  m.stopAll();
  EXPECT_FALSE(m.playing());
  EXPECT_EQ(mixed(m, 2), (std::vector<Sint16>{0, 0}));
}

// Each shipped sound decodes and is converted to what the device plays (16-bit stereo at
// 44.1 kHz, whatever its own rate); a file that is no WAV is named with SDL's reason.
TEST(DesktopSound, SoundsAreDecodedToTheDevicesFormat) {
  const std::filesystem::path dir = std::filesystem::path(ER_SOURCE_ASSETS) / "sounds";
  for (const std::string& name : app::gameSounds()) {
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 size = 0;
    ASSERT_NE(SDL_LoadWAV((dir / (name + ".wav")).c_str(), &spec, &data, &size), nullptr) << name;
    double seconds = double(size) / (spec.freq * spec.channels * SDL_AUDIO_BITSIZE(spec.format) / 8);
    SDL_FreeWAV(data);
    desktop::Pcm pcm = desktop::Pcm::load(dir / (name + ".wav"));
    ASSERT_EQ(pcm.error, "") << name;
    EXPECT_NEAR(double(pcm.bytes.size()) / (desktop::kMixRate * 2 * 2), seconds, 0.01) << name;
  }
  TempDir tmp{"er-sound", true};
  std::ofstream(tmp.path / "Not.wav") << "no sound here";
  desktop::Pcm bad = desktop::Pcm::load(tmp.path / "Not.wav");
  EXPECT_TRUE(bad.bytes.empty());
  EXPECT_NE(bad.error, "");
}

// The same through SDL's audio on a device that plays nothing aloud.
TEST(DesktopSound, ClosedAtRestAndOpenAgainForTheNextClick) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  std::ostringstream log;
  platform::Micros now = 0;
  {
    desktop::DesktopSound sound(std::filesystem::path(ER_SOURCE_ASSETS) / "sounds", log,
                                [&] { return now; });
    EXPECT_FALSE(sound.deviceOpen()) << "nothing has played yet: no audio thread";
    EXPECT_GT(sound.play("Button"), 0);
    EXPECT_TRUE(sound.deviceOpen());
    now += desktop::SoundDevice::kSilence;
    sound.rest();
    EXPECT_TRUE(sound.deviceOpen()) << "the click still sounds (the device plays in real time)";
    sound.stopAll();
    now += desktop::SoundDevice::kSilence;
    sound.rest();
    EXPECT_FALSE(sound.deviceOpen());
    // The press before the click opens it, so that the click's sound starts at once.
    now += 5'000'000;
    sound.prepare();
    EXPECT_TRUE(sound.deviceOpen());
    EXPECT_GT(sound.play("Button"), 0) << "the sound loaded before the close plays again";
  }
  SDL_Quit();
  EXPECT_EQ(log.str(), "");
}

TEST(DesktopSound, WithoutAnAudioDeviceTheGameRunsSilently) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  std::ostringstream log;
  {
    desktop::DesktopSound sound(std::filesystem::path(ER_SOURCE_ASSETS) / "sounds", log);
    EXPECT_FALSE(sound.audible());
    EXPECT_EQ(sound.play("Button"), 0);
    sound.stopAll();
  }
  SDL_Quit();
  EXPECT_TRUE(log.str().starts_with("escape-room: no audio")) << log.str();
  EXPECT_NE(log.str().find("; the game runs silently\n"), std::string::npos) << log.str();
  EXPECT_EQ(log.str().find('\n'), log.str().size() - 1) << "said once";
}

}  // namespace
