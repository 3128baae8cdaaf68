// Reading JSON files that people edit: a parser that refuses duplicate keys and reports
// file:line:column, and typed access where every message names the file, the symbol (where
// there is one) and the JSON pointer of the value at fault. The asset loader reads with it;
// any other reader of hand-edited JSON can too.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::reader {

using json = nlohmann::json;

// A fault in a file being read; the message is located (see `located`).
struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where a value sits: the file, the symbol it belongs to, its JSON pointer. A loader makes one
// for every value it reads and needs it only for the rare message, so it is cheap to make and
// extend: it views names that outlive it (the file's, the symbol's, the document's keys) and
// keeps the pointer's steps inline; the pointer is written out only for a message.
class Where {
 public:
  Where() = default;
  explicit Where(std::string_view file, std::string_view symbol = {})
      : file(file), symbol(symbol) {}
  // Copies the steps it has, not all it could hold: a loader makes one for every value.
  Where(const Where& o) : file(o.file), symbol(o.symbol), count_(o.count_), cut_(o.cut_) {
    std::copy_n(o.steps_, count_, steps_);
  }
  Where& operator=(const Where& o) {
    file = o.file;
    symbol = o.symbol;
    count_ = o.count_;
    cut_ = o.cut_;
    std::copy_n(o.steps_, count_, steps_);
    return *this;
  }
  Where operator/(std::string_view key) const;
  Where operator/(size_t index) const;
  // "/symbols/Door/items/2"; empty for the file's top object.
  std::string pointer() const;

  std::string_view file;
  std::string_view symbol;  // empty outside a symbol

 private:
  // A key, or an index (no key).
  struct Step {
    const char* key;  // null: an index
    size_t size;      // the key's length, or the index
  };
  Where with(const Step& step) const;
  // Deeper than any asset file's fields go (10 steps at most); steps past it are told as "…".
  static constexpr size_t kSteps = 12;
  Step steps_[kSteps];
  uint8_t count_ = 0;
  bool cut_ = false;
};

// "file:/pointer: symbol "S": message".
std::string located(const Where& w, const std::string& message);
std::string located(std::string_view file, std::string_view symbol, const std::string& pointer,
                    const std::string& message);
[[noreturn]] void fail(const Where& w, const std::string& message);

std::string quote(std::string_view s);
std::string num(double v);  // shortest form, for messages

// How a caller names a duplicate key, from the tokens leading to the object that holds it:
// the symbol it belongs to (or "") and the message.
using DuplicateNamer = std::function<std::pair<std::string, std::string>(
    const std::vector<std::string>& path, const std::string& key)>;

// Refused as the file is read, so that a hostile file costs little time and memory, and so that
// nothing that walks the tree afterwards recurses deeper than maxDepth.
struct Limits {
  size_t maxBytes;
  size_t maxDepth;  // of nested lists and objects; the top level counts 1
};
// Far above anything shipped or hand-edited (the deepest shipped file nests 9, the largest is
// 150 KB); documented in docs/assets.md.
inline constexpr Limits kFileLimits{16u << 20, 64};

// Reads a whole file, stopping one byte past maxBytes. Empty, or why it failed.
std::string readFile(const std::filesystem::path& file, size_t maxBytes, std::string& out);

// Parses a whole file into nlohmann-json values, refused above its size limit before it is
// read and as soon as its nesting passes the limit (the parser keeps no stack on the program
// stack). A syntax error is reported as "file:line:column: syntax error: ...", a duplicate key
// as a located message (the library alone would keep the last of two equal keys without a
// word), a number past a double's range too; every double is exactly the one its text reads.
// Throws Error.
json parse(const std::string& file, const std::string& text, const DuplicateNamer& namer = {},
           const Limits& limits = kFileLimits);
// The same, keeping the members of each object in file order.
nlohmann::ordered_json parseOrdered(const std::string& file, const std::string& text,
                                    const Limits& limits);

// --- a document read once, for a loader that walks a whole file ----------------------------
// The values of one file in a few flat arrays, built as the parser goes (one pass over the
// text, nothing walked twice): every string and key in one block of characters, far fewer
// allocations than a tree of json values, and nothing to free value by value. The parser is
// Boost.JSON's (about four times as fast as nlohmann-json's on the asset files; it keeps its
// own stack, so nesting costs no program stack). A Node reads like a json value; it lives as
// long as its Doc.
class Doc;

class Node {
 public:
  using value_t = json::value_t;
  value_t type() const { return type_; }
  bool is_null() const { return type_ == value_t::null; }
  bool is_boolean() const { return type_ == value_t::boolean; }
  bool is_string() const { return type_ == value_t::string; }
  bool is_object() const { return type_ == value_t::object; }
  bool is_array() const { return type_ == value_t::array; }
  bool is_number() const { return is_number_integer() || type_ == value_t::number_float; }
  bool is_number_integer() const {
    return type_ == value_t::number_integer || type_ == value_t::number_unsigned;
  }
  bool is_number_unsigned() const { return type_ == value_t::number_unsigned; }

  size_t size() const { return is_object() || is_array() ? count_ : 0; }
  const Node& operator[](size_t i) const;          // an array's element
  const Node* find(std::string_view key) const;    // an object's member, or null

  // An object's members in file order.
  struct Member {
    uint32_t name, length;  // in the Doc's characters
    uint32_t node;
  };
  class Iterator {
   public:
    Iterator(const Doc* doc, const Member* at) : doc_(doc), at_(at) {}
    std::string_view key() const;
    const Node& value() const;
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return at_ != o.at_; }

   private:
    const Doc* doc_;
    const Member* at_;
  };
  Iterator begin() const;
  Iterator end() const;

  // A number as double, int64_t or uint64_t (as json converts them), a bool, a string.
  template <class T>
  T get() const;
  std::string_view string() const;  // empty unless a string
  // A scalar as JSON text, for messages.
  std::string dump() const;

 private:
  friend class Doc;
  friend class DocBuilder;

  const Doc* doc_ = nullptr;
  value_t type_ = value_t::null;
  uint32_t count_ = 0;  // string: its length; array, object: its elements
  union {
    double f;
    int64_t i;
    uint64_t u;
    bool b;
    uint32_t first;  // string: its first character; array, object: its first element
  } v_{};
};

template <>
double Node::get<double>() const;
template <>
int64_t Node::get<int64_t>() const;
template <>
uint64_t Node::get<uint64_t>() const;
template <>
bool Node::get<bool>() const;
template <>
std::string Node::get<std::string>() const;  // a copy of string()

class Doc {
 public:
  const Node& root() const { return nodes_.front(); }

 private:
  friend class Node;
  friend class DocBuilder;
  std::vector<Node> nodes_;
  std::vector<uint32_t> elements_;
  std::vector<Node::Member> members_;
  std::string chars_;  // every string and key, back to back; never grows past the text's size
};

// Parses a whole file into a Doc, with the faults of `parse`: its size refused before it is
// read, its nesting as soon as it passes the limit, a syntax error at file:line:column, a
// duplicate key named. Time and memory grow in step with the file, however its objects are
// shaped (a duplicate is looked for in a hash set once an object has many keys).
std::unique_ptr<const Doc> parseDoc(const std::string& file, const std::string& text,
                                    const DuplicateNamer& namer = {},
                                    const Limits& limits = kFileLimits);

// --- typed access: each throws Error naming the place and what was expected -----------------
std::string describe(const Node& v);
std::string describe(const nlohmann::json& v);
[[noreturn]] void typeError(const Node& v, const Where& w, const std::string& expected);
// Every key must be one of `allowed`; "//" is a comment anywhere.
void checkFields(const Node& v, const Where& w, std::initializer_list<std::string_view> allowed);
const Node* field(const Node& v, std::string_view key);  // null when absent
[[noreturn]] void unknownField(const Where& w, std::string_view key,
                               const std::string_view* allowed, size_t count);

// An object's members matched once each against the fields a reader knows, in one walk:
// fields[i] is the member named known[i], or null. An unknown member is an error naming what
// is allowed; "//" is a comment anywhere.
// `othersAllowed`: an unknown member is left to the caller, which learns of it by others().
template <size_t N>
class Fields {
 public:
  Fields(const Node& v, const Where& w, const std::array<std::string_view, N>& known,
         bool othersAllowed = false) {
    if (!v.is_object()) typeError(v, w, "an object");
    for (auto it = v.begin(); it != v.end(); ++it) {
      std::string_view key = it.key();
      size_t i = 0;
      while (i < N && known[i] != key) ++i;
      if (i < N) {
        found_[i] = &it.value();
      } else if (key != "//") {
        if (!othersAllowed) unknownField(w, key, known.data(), N);
        others_ = true;
      }
    }
  }
  const Node* operator[](size_t i) const { return found_[i]; }
  bool others() const { return others_; }

 private:
  std::array<const Node*, N> found_{};
  bool others_ = false;
};
double number(const Node& v, const Where& w);
double numberIn(const Node& v, const Where& w, double lo, double hi, const std::string& what);
double nonNegative(const Node& v, const Where& w, const std::string& what);
int integer(const Node& v, const Where& w);
bool boolean(const Node& v, const Where& w);
std::string_view text(const Node& v, const Where& w);
// Names end up in dot paths and "@Symbol" references: letters, digits and _ (and - where
// `dash`), starting with a letter or _.
bool isName(std::string_view s, bool dash);
void checkName(std::string_view s, const Where& w, const std::string& what, bool dash = false);
// An array of exactly N numbers.
template <size_t N>
std::array<double, N> numbers(const Node& v, const Where& w, const char* shape) {
  if (!v.is_array() || v.size() != N) typeError(v, w, shape);
  std::array<double, N> out;
  for (size_t i = 0; i < N; ++i) {
    const Node& e = v[i];
    if (!e.is_number()) typeError(e, w / i, "a number");  // the place made only when needed
    out[i] = e.get<double>();
  }
  return out;
}

}  // namespace platform::reader
