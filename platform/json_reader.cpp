#include "platform/json_reader.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <tuple>
#include <unordered_set>
#include <version>
#if defined(__cpp_lib_to_chars)
#include <charconv>
#endif

// Boost.JSON's parser, compiled here (its header-only form): no library to link or ship.
#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/src.hpp>

namespace platform::reader {

namespace {
// ---------------------------------------------------------------------------------------
// Where a value sits, so that every message names the file, the symbol and the JSON pointer.

std::string escapeToken(std::string_view s) {
  // The escapes of a JSON pointer: "a/b~c" becomes "a~1b~0c". Going character by character keeps
  // the '~' of a fresh "~1" from being escaped again.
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

// Extends a copy, so one Where can serve for all children of a value. Past kSteps further steps
// are dropped and only cut_ remembers them: the steps nearest the root are kept.
Where Where::with(const Step& step) const {
  Where w = *this;
  if (w.count_ < kSteps)
    w.steps_[w.count_++] = step;
  else
    w.cut_ = true;
  return w;
}

Where Where::operator/(std::string_view key) const {
  // A null key marks an index step, so an empty view with null data is given "" to remain a key.
  // The step holds only the pointer: the key's characters must outlive the Where.
  return with({key.data() ? key.data() : "", key.size()});
}
Where Where::operator/(size_t index) const { return with({nullptr, index}); }

// The root gives an empty string, which located() leaves out of the message. Key "a" followed by
// index 2 gives "/a/2".
std::string Where::pointer() const {
  std::string out;
  for (uint8_t i = 0; i < count_; ++i) {
    out += '/';
    const Step& s = steps_[i];
    out += s.key ? escapeToken({s.key, s.size}) : std::to_string(s.size);
  }
  if (cut_) out += "/\u2026";
  return out;
}

// With file "f.json", pointer "/a/2" and symbol "s" the result is: f.json:/a/2: symbol "s":
// message. An empty pointer or symbol drops out together with its punctuation.
std::string located(std::string_view file, std::string_view symbol, const std::string& pointer,
                    const std::string& message) {
  std::string s(file);
  if (!pointer.empty()) s += ":" + pointer;
  s += ": ";
  if (!symbol.empty()) s += "symbol \"" + std::string(symbol) + "\": ";
  return s + message;
}

std::string located(const Where& w, const std::string& message) {
  return located(w.file, w.symbol, w.pointer(), message);
}

[[noreturn]] void fail(const Where& w, const std::string& message) {
  throw Error(located(w, message));
}

std::string quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Six significant digits without trailing zeros: 0.5 prints as 0.5, where std::to_string would
// give 0.500000.
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

namespace {

// "file:line:column" of a byte offset into the text.
std::string placeOf(const std::string& file, std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t line = 1 + size_t(std::count(text.begin(), text.begin() + long(offset), '\n'));
  size_t lastNl = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
  size_t column = lastNl == std::string::npos ? offset + 1 : offset - lastNl;
  return file + ":" + std::to_string(line) + ":" + std::to_string(column);
}

// A duplicate key, named by what the enclosing object holds in the caller's words; `path`
// leads from the root to that object.
std::string duplicateError(const std::string& file, const std::vector<std::string>& path,
                           const std::string& k, const DuplicateNamer& namer) {
  std::string pointer;
  for (auto& t : path) pointer += "/" + escapeToken(t);
  pointer += "/" + escapeToken(k);
  std::string symbol;
  // The wording used without a namer. With one, both the symbol and the text come from it, and the
  // pointer stays as built above.
  std::string what = "duplicate key " + quote(k) + ": the second would silently replace the first";
  if (namer) std::tie(symbol, what) = namer(path, k);
  return located(file, symbol, pointer, what);
}

// A text of exactly maxBytes passes.
void checkSize(const std::string& file, std::string_view text, const Limits& limits) {
  if (text.size() > limits.maxBytes)
    throw Error(file + ": the file is " + std::to_string(text.size()) +
                " bytes, above the limit of " + std::to_string(limits.maxBytes));
}

// An object with more keys than this looks for a duplicate in a hash set, not member by member.
constexpr size_t kKeysLookedAtOneByOne = 16;

std::string tooDeep(const std::string& file, const Limits& limits) {
  return file + ": lists and objects are nested deeper than the limit of " +
         std::to_string(limits.maxDepth);
}

// ---------------------------------------------------------------------------------------
// Parsing: Boost.JSON's parser, with a handler of our own that builds a flat document as it
// goes, refuses a key given twice (the libraries alone would keep the last without a word),
// stops at the nesting limit and gives every double exactly as its text reads (the parser's
// own conversion may miss by a unit in the last place). A tree of nlohmann-json values is made
// from that document: one parser's code in the page's module, not one for each kind of tree.

namespace bj = boost::json;

// What the parser's fault is, in words.
std::string syntaxDetail(const bj::error_code& ec, std::string_view text, size_t at) {
  auto shown = [&] {
    unsigned char c = at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
    if (c >= 0x20 && c < 0x7f) return "'" + std::string(1, char(c)) + "'";
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02x", c);
    return std::string(buf);
  };
  if (ec == bj::error::incomplete) return "unexpected end of input";
  if (ec == bj::error::extra_data) return "unexpected " + shown() + " after the value";
  if (ec == bj::error::exponent_overflow) return "a number beyond the range of a double";
  if (at < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    if (c >= 0x80) return "invalid UTF-8 (byte " + shown() + ")";
    if (c < 0x20 && c != '\n' && c != '\r' && c != '\t') return "a control character (" + shown() + ")";
  }
  if (ec == bj::error::syntax) return "unexpected " + shown();
  return "unexpected " + shown() + " (" + ec.message() + ")";
}

// What the handler keeps beside the document: the limits, the message once it stopped, and
// the parts of a string, key or number that come in more than one piece.
class Handling {
 public:
  // What the parser asks of a handler: no limits of its own on sizes.
  static constexpr size_t max_object_size = size_t(-1);
  static constexpr size_t max_array_size = size_t(-1);
  static constexpr size_t max_key_size = size_t(-1);
  static constexpr size_t max_string_size = size_t(-1);

  Handling(const std::string& file, const DuplicateNamer& namer, const Limits& limits)
      : file_(file), namer_(namer), limits_(limits) {}

  std::string error;  // a fault the handler found: a duplicate key, too deep, a number

  bool on_document_begin(bj::error_code&) { return true; }
  bool on_document_end(bj::error_code&) { return true; }
  bool on_number_part(bj::string_view s, bj::error_code&) {
    number_.append(s.data(), s.size());
    return true;
  }
  // Comments are refused by the parser's options; never called.
  bool on_comment_part(bj::string_view, bj::error_code&) { return true; }
  bool on_comment(bj::string_view, bj::error_code&) { return true; }

 protected:
  bool stop(bj::error_code& ec, std::string message) {
    error = std::move(message);
    ec = bj::error::exception;  // any fault: the message says which
    return false;
  }
  bool tooDeepAt(size_t open, bj::error_code& ec) {
    return open + 1 > limits_.maxDepth && !stop(ec, tooDeep(file_, limits_));
  }
  // The double a number's text stands for, exactly. With std::from_chars for doubles (the
  // desktop), a number of at most 15 digits and no exponent is the parser's own (`parsed`: its
  // mantissa and power of ten are exact in a double and the quotient is rounded right) and the
  // rest read again; without (the page, whose module would otherwise keep the parser's tables
  // of powers), every one is read by strtod. False, and stopped, past a double's range.
  // Not inlined: each of the parser's many instances would carry a copy.
  [[gnu::noinline]] bool exact([[maybe_unused]] double parsed, bj::string_view last, double& v,
                               bj::error_code& ec) {
    std::string_view text(last.data(), last.size());
    if (!number_.empty()) text = number_.append(text);
#if defined(__cpp_lib_to_chars)
    size_t digits = size_t(std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
    if (digits <= 15 && text.find_first_of("eE") == std::string_view::npos) {
      v = parsed;
    } else {
      auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), v);
      if (err != std::errc()) v = HUGE_VAL;
    }
#else
    std::string copy(text);  // strtod wants the end marked
    v = std::strtod(copy.c_str(), nullptr);
#endif
    bool finite = std::isfinite(v);
    if (!finite) stop(ec, "the number " + std::string(text) + " is beyond the range of a double");
    number_.clear();
    return finite;
  }
  void integer() { number_.clear(); }
  std::string duplicateMessage(const std::vector<std::string>& path, std::string_view k) const {
    return duplicateError(file_, path, std::string(k), namer_);
  }

  const std::string& file_;
  const DuplicateNamer& namer_;
  const Limits& limits_;
  std::string number_;  // the parts of the number being read
};

// Runs the parser over the whole text with the handler; throws Error, located, on a fault.
template <class Handler>
Handler& runParser(bj::basic_parser<Handler>& parser, const std::string& file,
                   const std::string& text) {
  // A byte-order mark is no part of the JSON; editors on some systems write one.
  std::string_view body = text;
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  bj::error_code ec;
  size_t read = parser.write_some(false, body.data(), body.size(), ec);
  size_t at = size_t(body.data() - text.data()) + read;
  if (!ec && read < body.size()) ec = bj::error::extra_data;
  if (ec) {
    const std::string& found = parser.handler().error;
    if (!found.empty() && found.rfind(file + ":", 0) == 0) throw Error(found);  // located already
    throw Error(placeOf(file, text, at) + ": " +
                (found.empty() ? "syntax error: " + syntaxDetail(ec, text, at) : found));
  }
  return parser.handler();
}

bj::parse_options parserOptions(const Limits& limits) {
  bj::parse_options options;
  options.max_depth = limits.maxDepth + 1;  // the handler refuses first, with its own message
  return options;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The flat document: a handler that appends each value to the Doc's arrays as it comes. A
// container's children are gathered on a scratch stack and copied into place, one run per
// container, when it closes.

class DocBuilder final : public Handling {
 public:
  DocBuilder(Doc& doc, const std::string& file, const std::string& text,
             const DuplicateNamer& namer, const Limits& limits)
      : Handling(file, namer, limits), doc_(doc) {
    // About what the asset files hold per byte, so that the arrays seldom grow. The characters
    // never outgrow the text (an escape is longer than what it stands for), so views into them
    // stay valid.
    doc_.nodes_.reserve(text.size() / 10);
    doc_.members_.reserve(text.size() / 24);
    doc_.elements_.reserve(text.size() / 16);
    doc_.chars_.reserve(text.size());
  }

  bool on_object_begin(bj::error_code& ec) { return open(Node::value_t::object, ec); }
  bool on_array_begin(bj::error_code& ec) { return open(Node::value_t::array, ec); }
  bool on_object_end(size_t, bj::error_code&) { return close(); }
  bool on_array_end(size_t, bj::error_code&) { return close(); }
  bool on_key_part(bj::string_view s, size_t, bj::error_code&) { return part(s); }
  bool on_string_part(bj::string_view s, size_t, bj::error_code&) { return part(s); }
  bool on_key(bj::string_view s, size_t, bj::error_code& ec) {
    std::string_view k = whole(s);
    if (duplicate(k)) return stop(ec, duplicateMessage(k));
    key_ = {uint32_t(k.data() - doc_.chars_.data()), uint32_t(k.size())};
    return true;
  }
  bool on_string(bj::string_view s, size_t, bj::error_code&) {
    std::string_view v = whole(s);
    Node& n = put(Node::value_t::string);
    n.v_.first = uint32_t(v.data() - doc_.chars_.data());
    n.count_ = uint32_t(v.size());
    return true;
  }
  bool on_int64(int64_t v, bj::string_view, bj::error_code&) {
    integer();
    put(Node::value_t::number_integer).v_.i = v;
    return true;
  }
  bool on_uint64(uint64_t v, bj::string_view, bj::error_code&) {
    integer();
    put(Node::value_t::number_unsigned).v_.u = v;
    return true;
  }
  bool on_double(double parsed, bj::string_view text, bj::error_code& ec) {
    double v = 0;
    if (!exact(parsed, text, v, ec)) return false;
    put(Node::value_t::number_float).v_.f = v;
    return true;
  }
  bool on_bool(bool v, bj::error_code&) {
    put(Node::value_t::boolean).v_.b = v;
    return true;
  }
  bool on_null(bj::error_code&) {
    put(Node::value_t::null);
    return true;
  }

 private:
  struct Open {
    uint32_t node;
    bool object;
    size_t scratch;  // where its children start on the scratch stack
    size_t via;      // how it is reached from its parent: its member there, or its index
    // An object's keys once it has many (views into the Doc's characters).
    std::unique_ptr<std::unordered_set<std::string_view>> keys;
  };

  // A string or key comes in parts when it holds escapes; its characters go on the block.
  bool part(bj::string_view s) {
    if (partFrom_ == npos) partFrom_ = doc_.chars_.size();
    doc_.chars_.append(s.data(), s.size());
    return true;
  }
  std::string_view whole(bj::string_view last) {
    size_t from = partFrom_ == npos ? doc_.chars_.size() : partFrom_;
    partFrom_ = npos;
    doc_.chars_.append(last.data(), last.size());
    return {doc_.chars_.data() + from, doc_.chars_.size() - from};
  }

  std::string_view nameOf(const Node::Member& m) const { return {doc_.chars_.data() + m.name, m.length}; }

  bool duplicate(std::string_view k) {
    Open& top = open_.back();
    size_t count = members_.size() - top.scratch;
    if (!top.keys && count < kKeysLookedAtOneByOne) {
      for (size_t i = top.scratch; i < members_.size(); ++i)
        if (nameOf(members_[i]) == k) return true;
      return false;
    }
    if (!top.keys) {
      top.keys = std::make_unique<std::unordered_set<std::string_view>>();
      top.keys->reserve(count * 2);
      for (size_t i = top.scratch; i < members_.size(); ++i) top.keys->insert(nameOf(members_[i]));
    }
    return !top.keys->insert(k).second;
  }

  std::string duplicateMessage(std::string_view k) const {
    std::vector<std::string> path;  // tokens from the root to the enclosing object
    for (size_t j = 1; j < open_.size(); ++j)
      path.push_back(open_[j - 1].object ? std::string(nameOf(members_[open_[j].via]))
                                         : std::to_string(open_[j].via));
    return Handling::duplicateMessage(path, k);
  }

  // A new value, as the next child of the open container.
  Node& put(Node::value_t type) {
    uint32_t at = uint32_t(doc_.nodes_.size());
    Node& n = doc_.nodes_.emplace_back();
    n.doc_ = &doc_;
    n.type_ = type;
    if (!open_.empty()) {
      if (open_.back().object)
        members_.push_back({key_.first, key_.second, at});
      else
        elements_.push_back(at);
    }
    return n;
  }
  bool open(Node::value_t type, bj::error_code& ec) {
    if (tooDeepAt(open_.size(), ec)) return false;
    size_t via = 0;
    if (!open_.empty())
      via = open_.back().object ? members_.size() : elements_.size() - open_.back().scratch;
    uint32_t at = uint32_t(doc_.nodes_.size());
    put(type);
    bool object = type == Node::value_t::object;
    open_.push_back({at, object, object ? members_.size() : elements_.size(), via, nullptr});
    return true;
  }
  bool close() {
    const Open& top = open_.back();
    Node& n = doc_.nodes_[top.node];
    if (top.object) {
      n.v_.first = uint32_t(doc_.members_.size());
      n.count_ = uint32_t(members_.size() - top.scratch);
      doc_.members_.insert(doc_.members_.end(), members_.begin() + long(top.scratch), members_.end());
      members_.resize(top.scratch);
    } else {
      n.v_.first = uint32_t(doc_.elements_.size());
      n.count_ = uint32_t(elements_.size() - top.scratch);
      doc_.elements_.insert(doc_.elements_.end(), elements_.begin() + long(top.scratch),
                            elements_.end());
      elements_.resize(top.scratch);
    }
    open_.pop_back();
    return true;
  }

  static constexpr size_t npos = size_t(-1);
  Doc& doc_;
  std::vector<Open> open_;
  std::vector<Node::Member> members_;  // of the open objects, innermost last
  std::vector<uint32_t> elements_;     // of the open arrays, innermost last
  std::pair<uint32_t, uint32_t> key_{0, 0};  // the member's key being read
  size_t partFrom_ = npos;                    // where the string being read began
};

const Node& Node::operator[](size_t i) const { return doc_->nodes_[doc_->elements_[v_.first + i]]; }

const Node* Node::find(std::string_view key) const {
  if (!is_object()) return nullptr;
  const char* chars = doc_->chars_.data();
  for (uint32_t i = v_.first; i < v_.first + count_; ++i) {
    const Member& m = doc_->members_[i];
    // Keys are short: compared here, without a call per member.
    if (m.length == key.size() && std::equal(key.begin(), key.end(), chars + m.name))
      return &doc_->nodes_[m.node];
  }
  return nullptr;
}

std::string_view Node::Iterator::key() const { return {doc_->chars_.data() + at_->name, at_->length}; }
const Node& Node::Iterator::value() const { return doc_->nodes_[at_->node]; }

Node::Iterator Node::begin() const {
  return {doc_, is_object() ? doc_->members_.data() + v_.first : nullptr};
}
Node::Iterator Node::end() const {
  return {doc_, is_object() ? doc_->members_.data() + v_.first + count_ : nullptr};
}

std::string_view Node::string() const {
  if (!is_string()) return {};
  return {doc_->chars_.data() + v_.first, count_};
}

template <>
double Node::get<double>() const {
  switch (type_) {
    case value_t::number_integer:
      return double(v_.i);
    case value_t::number_unsigned:
      return double(v_.u);
    default:
      return v_.f;
  }
}
template <>
int64_t Node::get<int64_t>() const {
  return type_ == value_t::number_unsigned ? int64_t(v_.u) : v_.i;
}
template <>
uint64_t Node::get<uint64_t>() const {
  return type_ == value_t::number_integer ? uint64_t(v_.i) : v_.u;
}
template <>
bool Node::get<bool>() const {
  return v_.b;
}
template <>
std::string Node::get<std::string>() const {
  return std::string(string());
}

std::string Node::dump() const {
  switch (type_) {
    case value_t::boolean:
      return json(v_.b).dump();
    case value_t::string:
      // Replaced, not refused: a message must never fail on the text it shows.
      return json(std::string(string())).dump(-1, ' ', false, json::error_handler_t::replace);
    case value_t::number_integer:
      return json(v_.i).dump();
    case value_t::number_unsigned:
      return json(v_.u).dump();
    case value_t::number_float:
      return json(v_.f).dump();
    case value_t::object:
      return "{...}";
    case value_t::array:
      return "[...]";
    default:
      return "null";
  }
}

std::unique_ptr<const Doc> parseDoc(const std::string& file, const std::string& text,
                                    const DuplicateNamer& namer, const Limits& limits) {
  checkSize(file, text, limits);
  auto doc = std::make_unique<Doc>();
  bj::basic_parser<DocBuilder> parser(parserOptions(limits), *doc, file, text, namer, limits);
  runParser(parser, file, text);
  return doc;
}

namespace {
// A value of a flat document as nlohmann-json's: the store's and the settings' own values,
// which they read and write. Recursive, but no deeper than the document's nesting limit.
template <class Json>
Json toJson(const Node& v) {
  switch (v.type()) {
    case Node::value_t::object: {
      Json out = Json::object();
      auto& members = out.template get_ref<typename Json::object_t&>();
      for (auto it = v.begin(); it != v.end(); ++it) {
        // Each key once (the document refused a duplicate): appended, not looked for, which
        // in an ordered object is a walk over every member before it.
        if constexpr (std::is_same_v<Json, nlohmann::ordered_json>)
          static_cast<typename Json::object_t::Container&>(members).emplace_back(
              std::string(it.key()), toJson<Json>(it.value()));
        else
          members.emplace(std::string(it.key()), toJson<Json>(it.value()));
      }
      return out;
    }
    case Node::value_t::array: {
      Json out = Json::array();
      for (size_t i = 0; i < v.size(); ++i) out.push_back(toJson<Json>(v[i]));
      return out;
    }
    case Node::value_t::string:
      return Json(std::string(v.string()));
    case Node::value_t::boolean:
      return Json(v.get<bool>());
    case Node::value_t::number_integer:
      return Json(v.get<int64_t>());
    case Node::value_t::number_unsigned:
      return Json(v.get<uint64_t>());
    case Node::value_t::number_float:
      return Json(v.get<double>());
    default:
      return Json(nullptr);
  }
}

template <class Json>
Json parseAs(const std::string& file, const std::string& text, const DuplicateNamer& namer,
             const Limits& limits) {
  return toJson<Json>(parseDoc(file, text, namer, limits)->root());
}
}  // namespace

json parse(const std::string& file, const std::string& text, const DuplicateNamer& namer,
           const Limits& limits) {
  return parseAs<json>(file, text, namer, limits);
}

nlohmann::ordered_json parseOrdered(const std::string& file, const std::string& text,
                                    const Limits& limits) {
  // Without a namer a repeated key is reported in the default words, with no symbol.
  return parseAs<nlohmann::ordered_json>(file, text, {}, limits);
}

std::string readFile(const std::filesystem::path& file, size_t maxBytes, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot be read";
  // Room for what the file holds now, so that the text is not copied as it grows.
  std::error_code ec;
  if (auto size = std::filesystem::file_size(file, ec); !ec) out.reserve(std::min<size_t>(size, maxBytes) + 1);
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

namespace {
// A value as a message names it: a json value and a Doc's node alike.
template <class V>
std::string describeValue(const V& v) {
  switch (v.type()) {
    case V::value_t::string:
      return "the string " + v.dump();
    case V::value_t::object:
      return "an object";
    case V::value_t::array:
      return "an array";
    case V::value_t::boolean:
      return v.dump();
    case V::value_t::null:
      return "null";
    // Signed, unsigned and floating numbers all end here.
    default:
      return "the number " + v.dump();
  }
}
}  // namespace

std::string describe(const Node& v) { return describeValue(v); }
std::string describe(const nlohmann::json& v) { return describeValue(v); }

[[noreturn]] void typeError(const Node& v, const Where& w, const std::string& expected) {
  fail(w, "expected " + expected + ", got " + describe(v));
}

[[noreturn]] void unknownField(const Where& w, std::string_view key,
                               const std::string_view* allowed, size_t count) {
  std::string list;
  for (size_t i = 0; i < count; ++i) list += (list.empty() ? "" : ", ") + std::string(allowed[i]);
  fail(w / key, "unknown field " + quote(key) + " (allowed here: " + list + ")");
}

void checkFields(const Node& v, const Where& w, std::initializer_list<std::string_view> allowed) {
  if (!v.is_object()) typeError(v, w, "an object");
  for (auto it = v.begin(); it != v.end(); ++it) {
    std::string_view key = it.key();
    if (key == "//") continue;
    bool known = std::any_of(allowed.begin(), allowed.end(),
                             [&](std::string_view a) { return key == a; });
    if (!known) unknownField(w, key, allowed.begin(), allowed.size());
  }
}

const Node* field(const Node& v, std::string_view key) { return v.find(key); }

double number(const Node& v, const Where& w) {
  if (!v.is_number()) typeError(v, w, "a number");
  return v.get<double>();
}

double numberIn(const Node& v, const Where& w, double lo, double hi, const std::string& what) {
  double d = number(v, w);
  // Both ends are allowed: with 0..1, the values 0 and 1 pass.
  if (d < lo || d > hi)
    fail(w, what + " must lie in " + num(lo) + ".." + num(hi) + ", not " + num(d));
  return d;
}

double nonNegative(const Node& v, const Where& w, const std::string& what) {
  double d = number(v, w);
  if (d < 0) fail(w, what + " must be 0 or more, not " + num(d));
  return d;
}

int integer(const Node& v, const Where& w) {
  // Goes by how the number is written: 2 passes, while 2.0 is a float and is refused.
  if (!v.is_number_integer()) typeError(v, w, "a whole number");
  if (v.is_number_unsigned()) {
    // Compared as 64-bit before the cast, which would otherwise change the value: 3000000000 is
    // above INT_MAX and is refused.
    if (v.get<uint64_t>() > uint64_t(INT_MAX))
      fail(w, "the number " + v.dump() + " is out of range");
    return int(v.get<uint64_t>());
  }
  int64_t i = v.get<int64_t>();
  if (i > INT_MAX || i < INT_MIN) fail(w, "the number " + v.dump() + " is out of range");
  return int(i);
}

bool boolean(const Node& v, const Where& w) {
  if (!v.is_boolean()) typeError(v, w, "true or false");
  return v.get<bool>();
}

std::string_view text(const Node& v, const Where& w) {
  if (!v.is_string()) typeError(v, w, "a string");
  return v.string();
}

bool isName(std::string_view s, bool dash) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(), [&](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (dash && c == '-');
  });
}

void checkName(std::string_view s, const Where& w, const std::string& what, bool dash) {
  if (!isName(s, dash))
    fail(w, what + " " + quote(s) + " is not a name: use letters, digits" +
                (dash ? ", _ and -" : " and _") + ", starting with a letter or _");
}

}  // namespace platform::reader
