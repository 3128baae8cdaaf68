/*
 * Brings language codes from the environment, the list file and file names to one spelling,
 * matches the wanted ones against those on offer and loads catalogues. languagesAskedBy gives
 * codes in order of preference, in the form bestLanguage compares, and load or read takes a single
 * code. The normal form is also a check: a code that normalLanguageCode would change is not used
 * as a file name. CatalogueFolder fills its list once, in the constructor; a list or catalogue it
 * cannot use ends in a log line, not in an exception.
 */
#include "platform/languages.h"

#include <algorithm>
#include <cctype>

#include "platform/json_reader.h"

namespace platform {

namespace {

namespace rd = reader;

constexpr rd::Limits kListLimits{1u << 20, 8};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Without a '-' find gives npos and the code comes back whole: "pt-BR" gives "pt", "de" gives
// "de".
std::string languageOf(const std::string& code) { return code.substr(0, code.find('-')); }

}  // namespace

std::string normalLanguageCode(std::string_view code) {
  // "es_ES.UTF-8@euro": the encoding and the modifier say nothing of the language.
  code = code.substr(0, code.find_first_of(".@"));
  if (code.empty() || code == "C" || code == "POSIX") return {};
  std::string out;
  size_t part = 0;
  // The `<=` lets a separator at the end yield one more, empty part, so "es-" is refused and not
  // read as "es"; after the last part start is size + 1, which ends the loop.
  for (size_t start = 0; start <= code.size();) {
    size_t end = std::min(code.find_first_of("-_", start), code.size());
    std::string p = lower(code.substr(start, end - start));
    if (p.empty() || p.size() > 8) return {};
    for (char c : p)
      if (!std::isalnum(static_cast<unsigned char>(c))) return {};
    if (part == 0 && !std::isalpha(static_cast<unsigned char>(p[0]))) return {};
    // Case goes by place and length: "zh_hant_tw" becomes "zh-Hant-TW". The first part stays in
    // lower case, and so does a later one of five to eight characters or of four beginning with a
    // digit.
    if (part > 0 && p.size() == 4 && std::isalpha(static_cast<unsigned char>(p[0])))
      p[0] = char(std::toupper(static_cast<unsigned char>(p[0])));  // a script: "Latn"
    else if (part > 0 && p.size() <= 3)
      for (char& c : p) c = char(std::toupper(static_cast<unsigned char>(c)));  // a region
    out += (part ? "-" : "") + p;
    ++part;
    start = end + 1;
  }
  return out;
}

std::vector<std::string> languagesAskedBy(const std::function<const char*(const char*)>& getenv) {
  auto var = [&](const char* name) {
    const char* v = getenv(name);
    return std::string(v ? v : "");
  };
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (locale = var(name); !locale.empty()) break;
  std::string localeBase = locale.substr(0, locale.find_first_of(".@"));
  // "C.UTF-8" has been cut to "C" and returns here; with no locale set at all the function goes
  // on, so LANGUAGE still counts.
  if (localeBase == "C" || localeBase == "POSIX") return {};
  std::vector<std::string> asked;
  // Duplicates are found after normalising and the first place is kept: LANGUAGE "de_DE:fr" with
  // LANG "de_DE.UTF-8" gives "de-DE", "fr".
  auto add = [&](std::string_view code) {
    std::string c = normalLanguageCode(code);
    if (!c.empty() && std::find(asked.begin(), asked.end(), c) == asked.end()) asked.push_back(c);
  };
  std::string list = var("LANGUAGE");
  for (size_t start = 0; start <= list.size();) {
    size_t end = std::min(list.find(':', start), list.size());
    add(std::string_view(list).substr(start, end - start));
    start = end + 1;
  }
  add(locale);
  return asked;
}

// The order of `asked` outweighs the closeness of a match, as all three passes run for one wish
// before the next: asked for "pt-PT", "en" with "en" and "pt-BR" at hand, it gives "pt-BR". The
// codes in `available` are compared as they stand, so they must be in normal form already.
std::optional<std::string> bestLanguage(const std::vector<std::string>& asked,
                                        const std::vector<LanguageInfo>& available) {
  for (const std::string& want : asked) {
    std::string code = normalLanguageCode(want);
    if (code.empty()) continue;
    for (const LanguageInfo& l : available)
      if (l.code == code) return l.code;
    for (const LanguageInfo& l : available)
      if (l.code == languageOf(code)) return l.code;
    for (const LanguageInfo& l : available)
      if (languageOf(l.code) == languageOf(code)) return l.code;
  }
  return std::nullopt;
}

CatalogueFolder::CatalogueFolder(std::filesystem::path dir,
                                 std::function<void(const std::string&)> log, Fetch fetch)
    : dir_(std::move(dir)), log_(std::move(log)), fetch_(std::move(fetch)) {
  available_.push_back({"en", "English"});
  std::filesystem::path file = dir_ / "languages.json";
  std::error_code ec;
  // A missing list is no failure: English stays alone and nothing is logged.
  if (!std::filesystem::is_regular_file(file, ec)) return;
  try {
    std::string text;
    if (std::string err = rd::readFile(file, kListLimits.maxBytes, text); !err.empty())
      throw rd::Error(file.string() + ": " + err);
    const std::string where = file.string();
    auto doc = rd::parseDoc(where, text, {}, kListLimits);
    // A file the build makes: one message for any shape that is not its own.
    const rd::Node& root = doc->root();
    const rd::Node* format = root.is_object() ? rd::field(root, "format") : nullptr;
    const rd::Node* list = root.is_object() ? rd::field(root, "languages") : nullptr;
    bool ok = format && format->is_number_integer() && format->get<int64_t>() == 1 && list &&
              list->is_array();
    for (size_t i = 0; ok && i < list->size(); ++i) {
      const rd::Node& l = (*list)[i];
      const rd::Node* code = l.is_object() ? rd::field(l, "code") : nullptr;
      const rd::Node* name = l.is_object() ? rd::field(l, "name") : nullptr;
      // The code will be part of a file name, so it must be in normal form already: one "de-de"
      // fails the whole list.
      ok = code && name && code->is_string() && name->is_string() &&
           normalLanguageCode(code->get<std::string>()) == code->get<std::string>();
      if (ok && code->get<std::string>() != "en")
        available_.push_back({code->get<std::string>(), name->get<std::string>()});
    }
    if (!ok)
      throw rd::Error(where + ": must be {\"format\": 1, \"languages\": [{\"code\": \"de\", \"name\": \"Deutsch\"}, ...]}");
  } catch (const std::exception& e) {
    // Entries ahead of the bad one may have been added; this goes back to the English put in
    // first.
    available_.resize(1);
    if (log_) log_(std::string(e.what()) + "; the game is shown in English");
  }
}

bool CatalogueFolder::has(const std::string& code) const {
  if (code == "en") return true;
  for (const LanguageInfo& l : available_)
    if (l.code == code) return true;
  std::error_code ec;
  return normalLanguageCode(code) == code && std::filesystem::is_regular_file(dir_ / (code + ".json"), ec);
}

std::vector<std::string> CatalogueFolder::files() const {
  std::vector<std::string> codes;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir_, ec)) {
    std::string stem = e.path().stem().string();
    // languages.json drops out here by its nine letters, one more than a part of a code may have.
    if (e.path().extension() == ".json" && normalLanguageCode(stem) == stem && e.is_regular_file(ec))
      codes.push_back(stem);
  }
  std::sort(codes.begin(), codes.end());
  return codes;
}

std::shared_ptr<const Catalogue> CatalogueFolder::read(const std::string& code) {
  if (code == "en") return std::make_shared<const Catalogue>();
  try {
    if (normalLanguageCode(code) != code) throw rd::Error("\"" + code + "\" is no language code");
    auto c = std::make_shared<const Catalogue>(Catalogue::read(dir_ / (code + ".json")));
    if (c->code() != code)
      throw rd::Error((dir_ / (code + ".json")).string() + ": holds the catalogue of \"" + c->code() + "\"");
    return c;
  } catch (const std::exception& e) {
    if (log_) log_(std::string(e.what()) + "; the game stays in the language it is in");
    return nullptr;
  }
}

void CatalogueFolder::load(const std::string& code, OwnerRef owner,
                           std::function<void(std::shared_ptr<const Catalogue>)> ready) {
  if (!fetch_) {
    ready(read(code));
    return;
  }
  // This may run after load has returned, so it holds its own code, owner and ready. `this` is a
  // plain pointer: the folder must still exist when the fetch calls back, unless the owner is
  // gone, which is tested before any member is used.
  fetch_(code, [this, code, owner = std::move(owner), ready = std::move(ready)](bool got) {
    if (!alive(owner)) return;
    if (!got) {
      if (log_) log_("the catalogue of \"" + code + "\" could not be fetched; the game stays in the language it is in");
      ready(nullptr);
      return;
    }
    ready(read(code));
  });
}

}  // namespace platform
