// Reading JSON files that people edit: a parser that refuses duplicate keys and reports
// file:line:column, and typed access where every message names the file, the symbol (where
// there is one) and the JSON pointer of the value at fault. The asset loader reads with it;
// any other reader of hand-edited JSON can too.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace platform::reader {

using json = nlohmann::json;

// A fault in a file being read; the message is located (see `located`).
struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where a value sits: the file, the symbol it belongs to, its JSON pointer.
struct Where {
  std::string file;
  std::string symbol;   // empty outside a symbol
  std::string pointer;  // JSON pointer; empty for the file's top object

  Where operator/(const std::string& key) const;
  Where operator/(size_t index) const;
};

// "file:/pointer: symbol "S": message".
std::string located(const Where& w, const std::string& message);
[[noreturn]] void fail(const Where& w, const std::string& message);

std::string quote(const std::string& s);
std::string num(double v);  // shortest form, for messages

// How a caller names a duplicate key, from the tokens leading to the object that holds it:
// the symbol it belongs to (or "") and the message.
using DuplicateNamer = std::function<std::pair<std::string, std::string>(
    const std::vector<std::string>& path, const std::string& key)>;

// Refused before parsing, so that a hostile file costs little time and memory, and so that
// nothing that walks the tree afterwards recurses deeper than maxDepth.
struct Limits {
  size_t maxBytes;
  size_t maxDepth;  // of nested lists and objects; the top level counts 1
};
// Far above anything shipped or hand-edited (the deepest shipped file nests 9, the largest is
// 150 KB); documented in docs/assets.md.
inline constexpr Limits kFileLimits{16u << 20, 64};

// Deepest nesting of [ and { outside strings; stops at the first depth above stopAt.
size_t nestingDepth(std::string_view text, size_t stopAt);
// Throws Error naming the file when the text passes a limit.
void checkLimits(const std::string& file, std::string_view text, const Limits& limits);
// Reads a whole file, stopping one byte past maxBytes. Empty, or why it failed.
std::string readFile(const std::filesystem::path& file, size_t maxBytes, std::string& out);

// Parses a whole file, after checking its limits. A syntax error is reported as "file:line:column: syntax error: ...",
// a duplicate key as a located message: the library alone would keep the last of two equal
// keys without a word. Throws Error.
// Any exception of the library becomes an Error naming the file.
json parse(const std::string& file, const std::string& text, const DuplicateNamer& namer = {},
           const Limits& limits = kFileLimits);
// The same, keeping the members of each object in file order.
nlohmann::ordered_json parseOrdered(const std::string& file, const std::string& text,
                                    const Limits& limits);

// --- typed access: each throws Error naming the place and what was expected -----------------
std::string describe(const json& v);
[[noreturn]] void typeError(const json& v, const Where& w, const std::string& expected);
// Every key must be one of `allowed`; "//" is a comment anywhere.
void checkFields(const json& v, const Where& w, std::initializer_list<const char*> allowed);
const json* field(const json& v, const char* key);  // null when absent
double number(const json& v, const Where& w);
double numberIn(const json& v, const Where& w, double lo, double hi, const std::string& what);
double nonNegative(const json& v, const Where& w, const std::string& what);
int integer(const json& v, const Where& w);
bool boolean(const json& v, const Where& w);
const std::string& text(const json& v, const Where& w);
// Names end up in dot paths and "@Symbol" references: letters, digits and _ (and - where
// `dash`), starting with a letter or _.
bool isName(const std::string& s, bool dash);
void checkName(const std::string& s, const Where& w, const std::string& what, bool dash = false);
std::vector<double> numbers(const json& v, const Where& w, size_t count, const char* shape);

}  // namespace platform::reader
