// The headless driver's command lines (docs/driver.md) as words: the table of its commands with
// their usage and the words each takes, and the check of every word's form. The driver runs
// the commands (app/driver.cpp); a step list (shell/walkthrough.h) is made of the same lines
// and is checked by these same rules as it is read, long before any of it runs, so that a line
// the driver would refuse never reaches a player's Hint page.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/input.h"
#include "platform/services.h"

namespace platform::commands {

// Lines longer than this are refused without being kept or echoed whole.
inline constexpr size_t kMaxLineBytes = 4096;
// Of a bad line or a bad word, what an error quotes.
inline constexpr size_t kExcerptBytes = 60;
// One hour of game time per wait.
inline constexpr double kMaxWaitMs = 3'600'000;
inline constexpr int kMaxFrames = 100'000;

// A line or a word the driver cannot take; the message says which and why.
struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using Words = std::vector<std::string>;
Words words(std::string_view text);

// The bytes as a reader can see them: printable ASCII as it stands, anything else as \xNN, cut
// after `limit` bytes with "...".
std::string printableExcerpt(std::string_view text, size_t limit = kExcerptBytes);
// `text` in double quotes, by excerpt.
std::string inQuotes(std::string_view text);

// Why a line is refused before it is read as a command (too long, a NUL byte, invalid UTF-8),
// with a printable excerpt; empty for a good line.
std::string badLine(std::string_view text);

// The words of the commands, each read as the driver reads it; each throws Error naming the
// word by excerpt.
double number(const std::string& w, const char* what);
int wholeNumber(const std::string& w, const char* what, int lo, int hi);
double waitMs(const std::string& w);    // wait MS: 0 to an hour
int frameCount(const std::string& w);   // frames N
// TARGET: an instance name, or names joined by dots (none of them empty).
const std::string& target(const std::string& w);
double notches(const std::string& w);  // wheel's N: -100 to 100, not 0
std::variant<SystemKey, FocusKey> key(const std::string& w);
PadButton pad(const std::string& w);
bool networkOn(const std::string& w);   // network on|off
struct PictureSize {
  int width = 0, height = 0;
};
PictureSize pictureSize(const std::string& w);  // screenshot's WxH
int iconSize(const std::string& w);             // icon's SIZE
void iconShape(const std::string& w);           // icon's third word: only "maskable"

struct Command {
  std::string_view name;
  std::string_view usage;
  size_t least = 0, most = 0;  // words after the name
  void (*check)(const Words&) = nullptr;  // the forms of those words
};
// In the order docs/driver.md lists them.
std::span<const Command> table();
const Command* find(std::string_view name);

// The line's words, once it is a good line of a known command with the right number of words,
// each of the right form; else Error saying what is wrong. The driver runs only what passes.
Words check(std::string_view text);

}  // namespace platform::commands
