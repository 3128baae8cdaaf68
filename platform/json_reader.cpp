#include "platform/json_reader.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <fstream>
#include <set>
#include <tuple>

namespace platform::reader {

namespace {
// ---------------------------------------------------------------------------------------
// Where a value sits, so that every message names the file, the symbol and the JSON pointer.

std::string escapeToken(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

}  // namespace

Where Where::operator/(const std::string& key) const {
  return {file, symbol, pointer + "/" + escapeToken(key)};
}
Where Where::operator/(size_t index) const {
  return {file, symbol, pointer + "/" + std::to_string(index)};
}

std::string located(const Where& w, const std::string& message) {
  std::string s = w.file;
  if (!w.pointer.empty()) s += ":" + w.pointer;
  s += ": ";
  if (!w.symbol.empty()) s += "symbol \"" + w.symbol + "\": ";
  return s + message;
}

[[noreturn]] void fail(const Where& w, const std::string& message) {
  throw Error(located(w, message));
}

std::string quote(const std::string& s) { return "\"" + s + "\""; }

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

namespace {

// ---------------------------------------------------------------------------------------
// Parsing: a SAX handler that builds the tree itself, because the library's own parser keeps
// the last of two equal keys without a word.

template <class Json>
class TreeBuilder final : public nlohmann::json_sax<Json> {
 public:
  using json = Json;
  using number_integer_t = typename json::number_integer_t;
  using number_unsigned_t = typename json::number_unsigned_t;
  using number_float_t = typename json::number_float_t;
  using string_t = typename json::string_t;
  using binary_t = typename json::binary_t;

  TreeBuilder(const std::string& file, const std::string& text, const DuplicateNamer& namer)
      : file_(file), text_(text), namer_(namer) {}

  json root;
  std::string error;  // the full message once parsing stopped

  bool null() override { return put(nullptr); }
  bool boolean(bool v) override { return put(v); }
  bool number_integer(number_integer_t v) override { return put(v); }
  bool number_unsigned(number_unsigned_t v) override { return put(v); }
  bool number_float(number_float_t v, const string_t&) override { return put(v); }
  bool string(string_t& v) override { return put(std::move(v)); }
  bool binary(binary_t&) override { return put(nullptr); }  // never produced from JSON text
  bool start_object(std::size_t) override { return open(json::object()); }
  bool start_array(std::size_t) override { return open(json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& k) override {
    Open& top = open_.back();
    if (!top.keys.insert(k).second) {
      duplicate(k);
      return false;
    }
    key_ = k;
    return true;
  }

  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& e) override {
    // The byte offset counts the offending character; turn it into line:column.
    size_t at = std::min(position > 0 ? position - 1 : 0, text_.size());
    size_t line = 1 + std::count(text_.begin(), text_.begin() + long(at), '\n');
    size_t lastNl = at == 0 ? std::string::npos : text_.rfind('\n', at - 1);
    size_t column = lastNl == std::string::npos ? at + 1 : at - lastNl;
    // Drop the library's "[json.exception...] parse error at line L, column C: " prefix.
    std::string detail = e.what();
    if (detail.rfind("[json.exception", 0) == 0 && detail.find("] ") != std::string::npos)
      detail = detail.substr(detail.find("] ") + 2);
    if (detail.rfind("parse error", 0) == 0 && detail.find(": ") != std::string::npos)
      detail = detail.substr(detail.find(": ") + 2);
    if (detail.rfind("syntax error", 0) != 0) detail = "syntax error: " + detail;
    error = file_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + detail;
    return false;
  }

 private:
  struct Open {
    json* value;
    std::string token;  // how it is reached from its parent
    std::set<std::string> keys;
  };

  json* insert(json v, std::string& token) {
    if (open_.empty()) {
      root = std::move(v);
      return &root;
    }
    json& top = *open_.back().value;
    if (top.is_object()) {
      token = key_;
      return &(top[key_] = std::move(v));
    }
    token = std::to_string(top.size());
    top.push_back(std::move(v));
    return &top.back();
  }
  bool put(json v) {
    std::string token;
    insert(std::move(v), token);
    return true;
  }
  bool open(json v) {
    std::string token;
    json* at = insert(std::move(v), token);
    open_.push_back({at, token, {}});
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  // Names the duplicate by what the enclosing object holds, in the caller's words.
  void duplicate(const std::string& k) {
    std::vector<std::string> path;  // tokens from the root to the enclosing object
    for (size_t i = 1; i < open_.size(); ++i) path.push_back(open_[i].token);
    Where w{file_, "", ""};
    for (auto& t : path) w = w / t;
    w = w / k;
    std::string what = "duplicate key " + quote(k) + ": the second would silently replace the first";
    if (namer_) std::tie(w.symbol, what) = namer_(path, k);
    error = located(w, what);
  }

  const std::string& file_;
  const std::string& text_;
  const DuplicateNamer& namer_;
  std::vector<Open> open_;
  std::string key_;
};

}  // namespace

namespace {
template <class Json>
Json parseAs(const std::string& file, const std::string& text, const DuplicateNamer& namer,
             const Limits& limits) {
  checkLimits(file, text, limits);
  TreeBuilder<Json> b(file, text, namer);
  // Whatever the library throws (it reports most faults through parse_error) is a fault of
  // the file, never of the program.
  try {
    if (!Json::sax_parse(text, &b) || !b.error.empty())
      throw Error(b.error.empty() ? file + ": cannot be parsed" : b.error);
  } catch (const nlohmann::json::exception& e) {
    throw Error(file + ": cannot be parsed: " + e.what());
  }
  return std::move(b.root);
}
}  // namespace

size_t nestingDepth(std::string_view text, size_t stopAt) {
  size_t depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > stopAt) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

void checkLimits(const std::string& file, std::string_view text, const Limits& limits) {
  if (text.size() > limits.maxBytes)
    throw Error(file + ": the file is " + std::to_string(text.size()) +
                " bytes, above the limit of " + std::to_string(limits.maxBytes));
  if (nestingDepth(text, limits.maxDepth) > limits.maxDepth)
    throw Error(file + ": lists and objects are nested deeper than the limit of " +
                std::to_string(limits.maxDepth));
}

json parse(const std::string& file, const std::string& text, const DuplicateNamer& namer,
           const Limits& limits) {
  return parseAs<json>(file, text, namer, limits);
}

nlohmann::ordered_json parseOrdered(const std::string& file, const std::string& text,
                                    const Limits& limits) {
  return parseAs<nlohmann::ordered_json>(file, text, {}, limits);
}

std::string readFile(const std::filesystem::path& file, size_t maxBytes, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot be read";
  char buf[16384];
  while (in) {
    in.read(buf, sizeof buf);
    out.append(buf, size_t(in.gcount()));
    // One byte past the limit is enough to refuse the file: a huge one is never held whole.
    if (out.size() > maxBytes) return "is larger than the limit of " + std::to_string(maxBytes) +
                                      " bytes";
  }
  if (in.bad()) return "cannot be read";
  return {};
}

// ---------------------------------------------------------------------------------------
// Typed access with messages.

std::string describe(const json& v) {
  switch (v.type()) {
    case json::value_t::string:
      return "the string " + v.dump();
    case json::value_t::object:
      return "an object";
    case json::value_t::array:
      return "an array";
    case json::value_t::boolean:
      return v.dump();
    case json::value_t::null:
      return "null";
    default:
      return "the number " + v.dump();
  }
}

[[noreturn]] void typeError(const json& v, const Where& w, const std::string& expected) {
  fail(w, "expected " + expected + ", got " + describe(v));
}

void checkFields(const json& v, const Where& w, std::initializer_list<const char*> allowed) {
  if (!v.is_object()) typeError(v, w, "an object");
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it.key() == "//") continue;
    bool known =
        std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; });
    if (known) continue;
    std::string list;
    for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
    fail(w / it.key(), "unknown field " + quote(it.key()) + " (allowed here: " + list + ")");
  }
}

const json* field(const json& v, const char* key) {
  auto it = v.find(key);
  return it == v.end() ? nullptr : &*it;
}

double number(const json& v, const Where& w) {
  if (!v.is_number()) typeError(v, w, "a number");
  return v.get<double>();
}

double numberIn(const json& v, const Where& w, double lo, double hi, const std::string& what) {
  double d = number(v, w);
  if (d < lo || d > hi)
    fail(w, what + " must lie in " + num(lo) + ".." + num(hi) + ", not " + num(d));
  return d;
}

double nonNegative(const json& v, const Where& w, const std::string& what) {
  double d = number(v, w);
  if (d < 0) fail(w, what + " must be 0 or more, not " + num(d));
  return d;
}

int integer(const json& v, const Where& w) {
  if (!v.is_number_integer()) typeError(v, w, "a whole number");
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > uint64_t(INT_MAX))
      fail(w, "the number " + v.dump() + " is out of range");
    return int(v.get<uint64_t>());
  }
  int64_t i = v.get<int64_t>();
  if (i > INT_MAX || i < INT_MIN) fail(w, "the number " + v.dump() + " is out of range");
  return int(i);
}

bool boolean(const json& v, const Where& w) {
  if (!v.is_boolean()) typeError(v, w, "true or false");
  return v.get<bool>();
}

const std::string& text(const json& v, const Where& w) {
  if (!v.is_string()) typeError(v, w, "a string");
  return v.get_ref<const std::string&>();
}

bool isName(const std::string& s, bool dash) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(), [&](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (dash && c == '-');
  });
}

void checkName(const std::string& s, const Where& w, const std::string& what, bool dash) {
  if (!isName(s, dash))
    fail(w, what + " " + quote(s) + " is not a name: use letters, digits" +
                (dash ? ", _ and -" : " and _") + ", starting with a letter or _");
}

std::vector<double> numbers(const json& v, const Where& w, size_t count, const char* shape) {
  if (!v.is_array() || v.size() != count) typeError(v, w, shape);
  std::vector<double> out;
  for (size_t i = 0; i < count; ++i) out.push_back(number(v[i], w / i));
  return out;
}

}  // namespace platform::reader
