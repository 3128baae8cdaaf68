/*
 * Turns the JSON text of one language into a table of translations, and fills the blanks in a
 * message. Reading a file passes its text to the parser, which checks the fields and each string
 * before it constructs the object, so a fault throws and no partly filled catalogue comes out.
 * Lookups afterwards only search the finished map. Filling blanks is a separate step that needs no
 * catalogue and works on whatever text it is given.
 */
#include "platform/catalogue.h"

#include "platform/json_reader.h"
#include "platform/languages.h"
#include "platform/utf8.h"

namespace platform {

namespace {

namespace rd = reader;

// The largest catalogue is a few tens of KB nested 2 deep.
constexpr rd::Limits kCatalogueLimits{4u << 20, 8};

std::string_view textAt(const rd::Node& v, const rd::Where& w) {
  std::string_view s = rd::text(v, w);
  if (auto bad = firstInvalidUtf8(s)) rd::fail(w, "holds invalid UTF-8 at byte " + std::to_string(*bad));
  return s;
}

}  // namespace

Catalogue::Catalogue(std::string code, std::string name,
                     std::map<std::string, std::string, std::less<>> messages)
    : code_(std::move(code)), name_(std::move(name)), messages_(std::move(messages)) {}

// On a miss the result points at the caller's own characters, so it must not be kept longer than
// they live; tr() copies for that case.
std::string_view Catalogue::shown(std::string_view english) const {
  auto it = messages_.find(english);
  return it == messages_.end() ? english : std::string_view(it->second);
}

Catalogue Catalogue::parse(const std::string& text, const std::string& file) {
  // The reader the asset files are read with: the same faults, named the same way.
  auto doc = rd::parseDoc(file, text, {}, kCatalogueLimits);
  const rd::Node& root = doc->root();
  const rd::Where w(file);
  rd::checkFields(root, w, {"format", "language", "name", "messages"});
  // Both arrays share one order: parts[i] is the field called names[i], and the indexes used below
  // rely on it.
  const rd::Node* parts[4];
  const char* names[4] = {"format", "language", "name", "messages"};
  for (int i = 0; i < 4; ++i)
    if (!(parts[i] = rd::field(root, names[i]))) rd::fail(w, std::string("has no \"") + names[i] + "\"");
  if (rd::integer(*parts[0], w / "format") != 1) rd::fail(w / "format", "must be 1, not " + parts[0]->dump());
  std::string code(textAt(*parts[1], w / "language"));
  // A code that normalisation would change is refused, not corrected.
  if (normalLanguageCode(code) != code)
    rd::fail(w / "language", "must be a language code such as \"de\" or \"pt-BR\", not \"" + code + "\"");
  std::string name(textAt(*parts[2], w / "name"));
  if (name.empty()) rd::fail(w / "name", "must name the language");
  const rd::Node& m = *parts[3];
  if (!m.is_object()) rd::typeError(m, w / "messages", "an object of texts");
  std::map<std::string, std::string, std::less<>> messages;
  for (auto it = m.begin(); it != m.end(); ++it) {
    const rd::Where at = w / "messages" / it.key();
    if (it.key().empty()) rd::fail(at, "an empty text is no message");
    // Reported at "messages" and not at the key, since that location would carry the invalid bytes
    // into the error text.
    if (auto bad = firstInvalidUtf8(it.key()))
      rd::fail(w / "messages", "a message holds invalid UTF-8 at byte " + std::to_string(*bad));
    std::string_view t = textAt(it.value(), at);
    if (t.empty()) rd::fail(at, "has an empty translation (leave a message out to show it in English)");
    messages.emplace(std::string(it.key()), std::string(t));
  }
  return Catalogue(std::move(code), std::move(name), std::move(messages));
}

Catalogue Catalogue::read(const std::filesystem::path& file) {
  std::string text;
  // An empty string from readFile means success.
  if (std::string err = rd::readFile(file, kCatalogueLimits.maxBytes, text); !err.empty())
    throw rd::Error(file.string() + ": " + err);
  return parse(text, file.string());
}

std::string fill(std::string_view text,
                 std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t open = text.find('{', i);
    if (open == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, open - i));
    size_t close = text.find('}', open);
    // If a name is given twice, the last value wins.
    const std::pair<std::string_view, std::string_view>* hit = nullptr;
    if (close != std::string_view::npos)
      for (const auto& v : values)
        if (v.first == text.substr(open + 1, close - open - 1)) hit = &v;
    if (hit) {
      // Scanning resumes after the blank in the source text, so braces inside an inserted value
      // are not expanded.
      out.append(hit->second);
      i = close + 1;
    } else {
      // Only the brace is copied, so a blank that starts later is still found: "{a{n}" with n = 5
      // gives "{a5".
      out += '{';
      i = open + 1;
    }
  }
  return out;
}

}  // namespace platform
