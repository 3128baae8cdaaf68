// Reading JSON files that people edit: a parser that refuses duplicate keys and reports
// file:line:column, and typed access where every message names the file, the symbol (where
// there is one) and the JSON pointer of the value at fault. The asset loader reads with it;
// any other reader of hand-edited JSON can too.
#pragma once

#include <cstddef>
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

// Parses a whole file. A syntax error is reported as "file:line:column: syntax error: ...",
// a duplicate key as a located message: the library alone would keep the last of two equal
// keys without a word. Throws Error.
json parse(const std::string& file, const std::string& text, const DuplicateNamer& namer = {});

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
