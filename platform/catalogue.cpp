#include "platform/catalogue.h"

#include "platform/json_reader.h"
#include "platform/utf8.h"

namespace platform {

namespace {

using nlohmann::json;
namespace rd = reader;

// The largest catalogue is a few tens of KB nested 2 deep.
constexpr rd::Limits kCatalogueLimits{4u << 20, 8};

[[noreturn]] void fault(const std::string& file, const std::string& where, const std::string& what) {
  throw rd::Error(rd::located(file, "", where, what));
}

const std::string& textAt(const json& j, const std::string& file, const std::string& where) {
  if (!j.is_string()) fault(file, where, "must be a text, not " + rd::describe(j));
  const std::string& s = j.get_ref<const std::string&>();
  if (auto bad = firstInvalidUtf8(s))
    fault(file, where, "holds invalid UTF-8 at byte " + std::to_string(*bad));
  return s;
}

// A code as BCP 47 writes them, plainly: "de", "pt-BR", "sr-Latn". Codes name files.
bool isLanguageCode(const std::string& s) {
  if (s.empty() || s.size() > 35) return false;
  size_t part = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == '-') {
      if (part == 0 || part > 8) return false;
      part = 0;
      continue;
    }
    char c = s[i];
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
    ++part;
  }
  return s[0] >= 'a' && s[0] <= 'z';
}

}  // namespace

Catalogue::Catalogue(std::string code, std::string name,
                     std::map<std::string, std::string, std::less<>> messages)
    : code_(std::move(code)), name_(std::move(name)), messages_(std::move(messages)) {}

std::string_view Catalogue::shown(std::string_view english) const {
  auto it = messages_.find(english);
  return it == messages_.end() ? english : std::string_view(it->second);
}

Catalogue Catalogue::parse(const std::string& text, const std::string& file) {
  json j = rd::parse(file, text, {}, kCatalogueLimits);
  if (!j.is_object()) fault(file, "", "must hold one JSON object, not " + rd::describe(j));
  for (auto& [k, v] : j.items())
    if (k != "format" && k != "language" && k != "name" && k != "messages" && k != "//")
      fault(file, "/" + k, "is not a field of a catalogue (format, language, name, messages)");
  for (const char* k : {"format", "language", "name", "messages"})
    if (!j.contains(k)) fault(file, "", std::string("has no \"") + k + "\"");
  if (j["format"] != 1) fault(file, "/format", "must be 1, not " + rd::describe(j["format"]));
  std::string code = textAt(j["language"], file, "/language");
  if (!isLanguageCode(code))
    fault(file, "/language", "must be a language code such as \"de\" or \"pt-BR\", not \"" + code + "\"");
  std::string name = textAt(j["name"], file, "/name");
  if (name.empty()) fault(file, "/name", "must name the language");
  const json& m = j["messages"];
  if (!m.is_object()) fault(file, "/messages", "must be an object of texts, not " + rd::describe(m));
  std::map<std::string, std::string, std::less<>> messages;
  for (auto& [english, translated] : m.items()) {
    std::string where = "/messages/" + english;
    if (english.empty()) fault(file, where, "an empty text is no message");
    const std::string& t = textAt(translated, file, where);
    if (t.empty()) fault(file, where, "has an empty translation (leave a message out to show it in English)");
    if (auto bad = firstInvalidUtf8(english))
      fault(file, "/messages", "a message holds invalid UTF-8 at byte " + std::to_string(*bad));
    messages.emplace(english, t);
  }
  return Catalogue(std::move(code), std::move(name), std::move(messages));
}

Catalogue Catalogue::read(const std::filesystem::path& file) {
  std::string text;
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
    const std::pair<std::string_view, std::string_view>* hit = nullptr;
    if (close != std::string_view::npos)
      for (const auto& v : values)
        if (v.first == text.substr(open + 1, close - open - 1)) hit = &v;
    if (hit) {
      out.append(hit->second);
      i = close + 1;
    } else {
      out += '{';
      i = open + 1;
    }
  }
  return out;
}

}  // namespace platform
