// The desktop's ways for a player who does not point or does not see: gamepads through SDL's
// game controller interface (a pad made by SDL's virtual joystick stands in for hardware), and
// speech through speech-dispatcher's library (a stand-in library that writes down what it was
// asked to say, tests/fake_speechd.cpp).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/gamepads.h"
#include "desktop/input_map.h"
#include "desktop/speech.h"
#include "game_fixture.h"
#include "platform/frame_loop.h"

namespace {

using platform::PadButton;

SDL_Event buttonEvent(Uint8 button, Uint32 type = SDL_CONTROLLERBUTTONDOWN) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.type = type;
  e.cbutton.button = button;
  return e;
}

TEST(DesktopPad, ButtonsAndTheDPadBecomeThePadsInput) {
  struct Case {
    const char* what;
    SDL_Event event;
    std::optional<PadButton> button;
  } cases[] = {
      {"A", buttonEvent(SDL_CONTROLLER_BUTTON_A), PadButton::A},
      {"B", buttonEvent(SDL_CONTROLLER_BUTTON_B), PadButton::B},
      {"X", buttonEvent(SDL_CONTROLLER_BUTTON_X), PadButton::X},
      {"Y", buttonEvent(SDL_CONTROLLER_BUTTON_Y), PadButton::Y},
      {"Start", buttonEvent(SDL_CONTROLLER_BUTTON_START), PadButton::Start},
      {"D-pad up", buttonEvent(SDL_CONTROLLER_BUTTON_DPAD_UP), PadButton::Up},
      {"D-pad down", buttonEvent(SDL_CONTROLLER_BUTTON_DPAD_DOWN), PadButton::Down},
      {"D-pad left", buttonEvent(SDL_CONTROLLER_BUTTON_DPAD_LEFT), PadButton::Left},
      {"D-pad right", buttonEvent(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), PadButton::Right},
      {"A released", buttonEvent(SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLERBUTTONUP), std::nullopt},
      {"Guide (the system's)", buttonEvent(SDL_CONTROLLER_BUTTON_GUIDE), std::nullopt},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(desktop::padButtonFor(c.event.cbutton), c.button);
  }
}

TEST(DesktopPad, AStickIsOnePushEachWayAndDoesNotChatter) {
  auto axis = [](Uint8 a, int v) {
    SDL_ControllerAxisEvent e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.axis = a;
    e.value = Sint16(v);
    return e;
  };
  constexpr Uint8 X = SDL_CONTROLLER_AXIS_LEFTX, Y = SDL_CONTROLLER_AXIS_LEFTY;
  struct Step {
    Uint8 axis;
    int value;
    std::optional<PadButton> push;
  } steps[] = {
      {X, 10000, std::nullopt},        // not yet half way
      {X, 20000, PadButton::Right},    // past it: one push
      {X, 32767, std::nullopt},        // further: the same push
      {X, 12000, std::nullopt},        // back under half way, not near the middle: still held
      {X, 20000, std::nullopt},        // and out again: no second push
      {X, 3000, std::nullopt},         // near the middle: let go
      {X, 20000, PadButton::Right},    // a new push
      {X, -20000, PadButton::Left},    // straight over to the other side
      {Y, -30000, PadButton::Up},      // the other axis on its own (up is negative)
      {Y, 30000, PadButton::Down},
      {SDL_CONTROLLER_AXIS_RIGHTX, 30000, std::nullopt},  // the right stick is not the focus's
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000, std::nullopt},
  };
  desktop::StickMap stick;
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(stick.map(axis(steps[i].axis, steps[i].value)), steps[i].push);
  }
}

// A loop with no picture: its clock is a number the test moves.
struct Backend : platform::LoopBackend {
  platform::Micros now = 0;
  platform::Micros realNow() override { return now; }
  platform::Canvas* canvas() override { return nullptr; }
  bool present(const std::vector<platform::IRect>&) override { return false; }
  void setHandCursor(bool) override {}
  void setActive(bool) override {}
  void setOnline(bool) override {}
};

struct VirtualPad : GameFixture {
  desktop::Gamepads pads;
  Backend backend;
  std::unique_ptr<platform::FrameLoop> loop;
  int device = -1;
  SDL_Joystick* stick = nullptr;

  void SetUp() override {
    GameFixture::SetUp();
    loop = std::make_unique<platform::FrameLoop>(session->runtime(), backend, session->lifecycle,
                                                  session->keys, nullptr);
  }
  void TearDown() override {
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    loop.reset();
    GameFixture::TearDown();
  }
  // 50 ms of the loop: the pads are read when due, and what they said goes in as its inputs.
  void turn() {
    backend.now += 50'000;
    pads.update(backend.now);
    std::vector<platform::Input> inputs;
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (auto in = pads.take(e)) inputs.push_back(*in);
    loop->turn(inputs);
  }
  void plugIn() {
    device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    for (int i = 0; i < 70 && pads.open() == 0; ++i) turn();  // found at the next look
    ASSERT_EQ(pads.open(), 1u);
    if (!stick) stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr);
  }
  void press(SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(stick, b, 1);
    turn();
    SDL_JoystickSetVirtualButton(stick, b, 0);
    turn();
  }
  void tilt(int value) {
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, Sint16(value));
    turn();
  }
  std::string focused() {
    auto f = session->runtime().focus().focused();
    return f ? f->clip->path() : "(none)";
  }
};

TEST_F(VirtualPad, PluggedInItMovesThePadsFocusAndPressesThroughTheLoop) {
  toLevelSelect();
  plugIn();
  press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // the first push shows where the focus is
  EXPECT_EQ(focused(), "soundBtn");
  press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // the speaker stands above L1
  EXPECT_EQ(focused(), "L1");
  tilt(30000);
  EXPECT_EQ(focused(), "L2");
  tilt(0);
  tilt(-30000);
  EXPECT_EQ(focused(), "L1");
  tilt(0);
  press(SDL_CONTROLLER_BUTTON_A);  // L1, as a tap on it: room 1's start page comes
  auto startPage = [&] { return mainLabel() == "a5" && levelClip(1).currentLabel() == "PLAYPAGE"; };
  for (int i = 0; i < 80 && !startPage(); ++i) turn();
  ASSERT_TRUE(startPage()) << mainLabel();
  // B is back: the exit dialog.
  press(SDL_CONTROLLER_BUTTON_B);
  for (int i = 0; i < 40 && shellField("isBackground") != true; ++i) turn();
  EXPECT_EQ(shellField("isBackground"), true);
  // Pulled out, it is closed.
  SDL_JoystickDetachVirtual(device);
  device = -1;
  turn();
  EXPECT_EQ(pads.open(), 0u);
}

// --- speech ----------------------------------------------------------------------------------

template <typename Fn>
Fn fakeSpeechd(const char* name) {
  void* lib = dlopen(ER_FAKE_SPEECHD, RTLD_NOW);
  EXPECT_NE(lib, nullptr) << dlerror();
  return lib ? reinterpret_cast<Fn>(dlsym(lib, name)) : nullptr;
}

TEST(DesktopSpeech, SaysEachLineThroughSpeechDispatcherInOrder) {
  std::ostringstream log;
  desktop::DesktopSpeech speech(true, log, ER_FAKE_SPEECHD);
  ASSERT_TRUE(speech.speaking()) << log.str();
  speech.say("Choose a level");
  speech.say("");  // nothing to say
  speech.say("L1");
  auto said = fakeSpeechd<const char* (*)(int)>("fake_spd_said");
  ASSERT_NE(said, nullptr);
  // Priority 2: a message, queued after the one before it.
  EXPECT_STREQ(said(0), "2:Choose a level");
  EXPECT_STREQ(said(1), "2:L1");
  EXPECT_EQ(said(2), nullptr);
  EXPECT_EQ(log.str(), "");
}

TEST(DesktopSpeech, WithoutSpeechDispatcherItSaysSoPlainlyAndPlaysOn) {
  struct Case {
    const char* what;
    bool on;
    const char* library;
    bool refuse;
    const char* told;  // a part of the one line on the log; null: nothing
  } cases[] = {
      {"not asked for: nothing is loaded", false, "libspeechd-not-here.so.2", false, nullptr},
      {"the library is not installed", true, "libspeechd-not-here.so.2", false,
       "libspeechd-not-here.so.2 is not installed, so nothing is read aloud (apt-get install "
       "speech-dispatcher)"},
      {"another library of that name", true, "libm.so.6", false,
       "is not speech-dispatcher's library"},
      {"speech-dispatcher does not answer", true, ER_FAKE_SPEECHD, true,
       "speech-dispatcher does not answer"},
  };
  auto refuse = fakeSpeechd<void (*)(int)>("fake_spd_refuse");
  ASSERT_NE(refuse, nullptr);
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    refuse(c.refuse);
    std::ostringstream log;
    desktop::DesktopSpeech speech(c.on, log, c.library);
    EXPECT_FALSE(speech.speaking());
    speech.say("Loading");  // said to nobody, harmlessly
    std::string told = log.str();
    if (c.told) {
      EXPECT_NE(told.find(c.told), std::string::npos) << told;
      EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    } else {
      EXPECT_EQ(told, "");
    }
  }
  refuse(0);
}

}  // namespace
