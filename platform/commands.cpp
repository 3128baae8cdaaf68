/*
 * Checks one line of driver text against a table of commands and throws Error with a readable
 * reason when it does not fit. A line passes through check: raw bytes first, then the split into
 * words, the command name, the number of words and last the command's own test of its arguments.
 * The value readers, such as waitMs or key, return what they parsed as well as refusing bad input,
 * so the same rules serve for checking and for reading. Nothing here carries a command out.
 */
#include "platform/commands.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/utf8.h"

namespace platform::commands {

// There is no quoting or escaping, so an argument cannot contain a space. Runs of white space
// count as one gap, and blank text gives no words.
Words words(std::string_view text) {
  // Split where a stream would: on the C locale's white space.
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  Words out;
  for (size_t at = text.find_first_not_of(kSpace); at != std::string_view::npos;) {
    // The last word has no space after it; the minimum turns npos into the end of the text.
    size_t end = std::min(text.find_first_of(kSpace, at), text.size());
    out.emplace_back(text.substr(at, end - at));
    at = text.find_first_not_of(kSpace, end);
  }
  return out;
}

// Makes input fit for a message by writing bytes outside printable ASCII as hex, so a two-byte
// character appears as two escapes. The limit counts input bytes, not output: an escaped byte
// takes four characters. The dots appear only if something was cut.
std::string printableExcerpt(std::string_view text, size_t limit) {
  std::string out;
  for (size_t i = 0; i < text.size() && i < limit; ++i) {
    // Without the cast, a byte from 0x80 up could be negative and print as a longer hex number.
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The backslash is escaped too, so one in the output can only begin an escape.
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += char(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  if (text.size() > limit) out += "...";
  return out;
}

std::string inQuotes(std::string_view text) { return "\"" + printableExcerpt(text) + "\""; }

// Returns the reason for refusal, or an empty string for an acceptable line. Length is tested
// first, which bounds the work of the two scans. NUL needs its own test because it is valid UTF-8.
// Reported positions count from 1.
std::string badLine(std::string_view text) {
  auto refuse = [&](const std::string& why) { return "bad line: " + why + ": " + inQuotes(text); };
  if (text.size() > kMaxLineBytes)
    return refuse("it is " + std::to_string(text.size()) + " bytes, above the limit of " +
                  std::to_string(kMaxLineBytes));
  if (size_t nul = text.find('\0'); nul != std::string_view::npos)
    return refuse("a NUL byte at byte " + std::to_string(nul + 1));
  if (auto bad = firstInvalidUtf8(text)) return refuse("invalid UTF-8 at byte " + std::to_string(*bad + 1));
  return {};
}

double number(const std::string& w, const char* what) {
  // As std::stod reads it, out of range (1e999, 1e-999) being no number either; white space
  // before it, which strtod skips, is not part of a number.
  errno = 0;
  // The end pointer must reach the end of the word: "12px" stops at the p and is refused. The
  // finite test catches "inf" and "nan", which strtod accepts.
  char* end = nullptr;
  double v = std::strtod(w.c_str(), &end);
  bool all = !w.empty() && !std::isspace(static_cast<unsigned char>(w[0])) && end == w.c_str() + w.size();
  if (!all || errno == ERANGE || !std::isfinite(v))
    throw Error(std::string(what) + " must be a number, not " + inQuotes(w));
  return v;
}

// Reads through number, so "3.0" and "1e2" pass as 3 and 100 while "2.5" is refused. The range is
// tested on the double, before the cast, so the conversion cannot overflow. Both bounds are
// allowed.
int wholeNumber(const std::string& w, const char* what, int lo, int hi) {
  double v = number(w, what);
  if (v != std::floor(v) || v < lo || v > hi)
    throw Error(std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " +
                std::to_string(hi) + ", not " + inQuotes(w));
  return static_cast<int>(v);
}

double waitMs(const std::string& w) {
  double ms = number(w, "MS");
  if (ms < 0 || ms > kMaxWaitMs) throw Error("MS must lie from 0 to 3600000, not " + inQuotes(w));
  return ms;
}

int frameCount(const std::string& w) { return wholeNumber(w, "N", 0, kMaxFrames); }

// Fractions such as 0.5 are accepted, and the sign is kept as the direction of the turn.
double notches(const std::string& w) {
  double n = number(w, "N");
  if (n == 0 || std::abs(n) > 100)
    throw Error("N must be a number of notches, -100..100 but not 0, not " + inQuotes(w));
  return n;
}

// Hands back the caller's own string, so the reference lives only as long as the argument. Only
// the form is tested, not whether such a clip exists.
const std::string& target(const std::string& w) {
  // "a..b", ".a" and "a." name a clip without a name: nothing on any stage.
  if (w.empty() || w.front() == '.' || w.back() == '.' || w.find("..") != std::string::npos)
    throw Error("TARGET must be an instance name or names joined by dots, not " + inQuotes(w));
  return w;
}

namespace {

// Used by the table and by the error of key, so both show the same text. A name added to the list
// in key has to be added here by hand.
constexpr const char* kKeyUsage =
    "key back|menu|search|mute|reveal|escape|tab|shift+tab|left|right|up|down|enter";
constexpr const char* kPadUsage = "pad a|b|x|y|start|up|down|left|right";

void none(const Words&) {}
void oneTarget(const Words& w) { target(w[1]); }
void targets(const Words& w) {
  // Word 0 is the command itself. With no arguments, as a bare "tree", the loop does nothing.
  for (size_t i = 1; i < w.size(); ++i) target(w[i]);
}
void point(const Words& w) {
  // The value is dropped; the call is made for the exception it throws on a bad number.
  number(w[1], "X");
  number(w[2], "Y");
}

}  // namespace

// A key as the driver names it: one of the system keys (Escape is back), or one that moves or
// uses the focus.
std::variant<SystemKey, FocusKey> key(const std::string& w) {
  // Names match exactly, case included. The variant tells the caller which of the two kinds of key
  // was named.
  static const std::pair<const char*, std::variant<SystemKey, FocusKey>> keys[] = {
      {"back", SystemKey::Back},     {"escape", SystemKey::Back},      {"menu", SystemKey::Menu},
      {"search", SystemKey::Search}, {"mute", SystemKey::Mute},        {"reveal", SystemKey::Reveal},
      {"tab", FocusKey::Next},       {"shift+tab", FocusKey::Previous}, {"left", FocusKey::Left},
      {"right", FocusKey::Right},    {"up", FocusKey::Up},             {"down", FocusKey::Down},
      {"enter", FocusKey::Press},
  };
  for (auto& [name, k] : keys)
    if (w == name) return k;
  throw Error(std::string("usage: ") + kKeyUsage + " (not " + inQuotes(w) + ")");
}

PadButton pad(const std::string& w) {
  static const std::pair<const char*, PadButton> buttons[] = {
      {"a", PadButton::A},       {"b", PadButton::B},       {"x", PadButton::X},
      {"y", PadButton::Y},       {"start", PadButton::Start}, {"up", PadButton::Up},
      {"down", PadButton::Down}, {"left", PadButton::Left}, {"right", PadButton::Right},
  };
  for (auto& [name, button] : buttons)
    if (w == name) return button;
  throw Error(std::string("usage: ") + kPadUsage + " (not " + inQuotes(w) + ")");
}

bool networkOn(const std::string& w) {
  if (w != "on" && w != "off") throw Error("usage: network on|off (not " + inQuotes(w) + ")");
  return w == "on";
}

PictureSize pictureSize(const std::string& w) {
  // Splits at the first x: "800x480" gives 800 and 480. A missing side, as in "x480", leaves an
  // empty word, which number refuses.
  auto x = w.find('x');
  if (x == std::string::npos) throw Error("size must be WxH, e.g. 800x480, not " + inQuotes(w));
  return {wholeNumber(w.substr(0, x), "W", 1, 8192), wholeNumber(w.substr(x + 1), "H", 1, 8192)};
}

int iconSize(const std::string& w) { return wholeNumber(w, "SIZE", 1, 1024); }

void iconShape(const std::string& w) {
  if (w != "maskable") throw Error("icon: the third word may only be \"maskable\", not " + inQuotes(w));
}

namespace {

// Constant data: nothing to build when the program starts.
constexpr Command kTable[] = {
    {"wait", "wait MS", 1, 1, [](const Words& w) { waitMs(w[1]); }},
    {"frames", "frames N", 1, 1, [](const Words& w) { frameCount(w[1]); }},
    {"tap", "tap TARGET", 1, 1, oneTarget},
    {"drag", "drag FROM TO", 2, 2, targets},
    {"tapxy", "tapxy X Y", 2, 2, point},
    {"down", "down X Y", 2, 2, point},
    {"move", "move X Y", 2, 2, point},
    {"up", "up X Y", 2, 2, point},
    {"wheel", "wheel X Y N", 3, 3,
     [](const Words& w) {
       // Reads words 1 and 2; word 3 is sure to exist because the table asks for exactly three
       // arguments.
       point(w);
       notches(w[3]);
     }},
    {"key", kKeyUsage, 1, 1, [](const Words& w) { key(w[1]); }},
    {"pad", kPadUsage, 1, 1, [](const Words& w) { pad(w[1]); }},
    {"background", "background", 0, 0, none},
    {"foreground", "foreground", 0, 0, none},
    {"network", "network on|off", 1, 1, [](const Words& w) { networkOn(w[1]); }},
    // The advert modes are the simulated device's own; it refuses one it has not.
    {"ads", "ads unsupported|fill|nofill|dismiss", 1, 1, none},
    {"find", "find TARGET", 1, 1, oneTarget},
    {"tree", "tree [TARGET]", 0, 1, targets},
    {"dump", "dump", 0, 0, none},
    {"screenshot", "screenshot FILE [WxH]", 1, 2,
     [](const Words& w) {
       // The count includes the command word, so more than 2 means that the optional size was
       // given.
       if (w.size() > 2) pictureSize(w[2]);
     }},
    {"icon", "icon FILE SIZE [maskable]", 2, 3,
     [](const Words& w) {
       iconSize(w[2]);
       if (w.size() > 3) iconShape(w[3]);
     }},
    {"quit", "quit", 0, 0, none},
};

}  // namespace

std::span<const Command> table() { return kTable; }

// The pointer leads into the constant table and stays valid for the whole run; null means an
// unknown name.
const Command* find(std::string_view name) {
  for (const Command& c : table())
    if (c.name == name) return &c;
  return nullptr;
}

// Order matters: the commands' own tests index into the words without looking at the count, so the
// count has to be settled before they run. The first failure is the one reported.
Words check(std::string_view text) {
  if (std::string why = badLine(text); !why.empty()) throw Error(why);
  Words w = words(text);
  if (w.empty()) throw Error("empty command");
  const Command* c = find(w[0]);
  if (!c) {
    std::string names;
    // Adds a space before each name but the first, so the message lists the commands in table
    // order.
    for (const Command& each : table()) (names += names.empty() ? "" : " ") += each.name;
    throw Error("unknown command " + inQuotes(w[0]) + " (commands: " + names + ")");
  }
  // The subtraction cannot wrap, since an empty line was refused above. "drag A" has one argument
  // where two are required and gets the usage text.
  if (w.size() - 1 < c->least || w.size() - 1 > c->most) throw Error("usage: " + std::string(c->usage));
  c->check(w);
  return w;
}

}  // namespace platform::commands
