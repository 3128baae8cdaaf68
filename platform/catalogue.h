// Catalogue: the words of one language. English is the source: every text the player reads is
// written in English where it is drawn or coded, and a catalogue maps each such text to its
// translation. The build makes one catalogue file per language from the translators' PO files
// (docs/languages.md); the game reads only those files. A text the catalogue lacks is shown
// in English, so a missing message never leaves a blank.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class Catalogue {
 public:
  // English: every text as it is written.
  Catalogue() = default;
  Catalogue(std::string code, std::string name, std::map<std::string, std::string, std::less<>> messages);

  // Reads a catalogue file (format 1: {"format", "language", "name", "messages"}). Throws
  // reader::Error naming the file and the place of the fault.
  static Catalogue read(const std::filesystem::path& file);
  static Catalogue parse(const std::string& text, const std::string& file);

  // The language's code ("de", "pt-BR"; "en" for the source) and its name in itself
  // ("Deutsch").
  const std::string& code() const { return code_; }
  const std::string& name() const { return name_; }
  bool english() const { return messages_.empty() && code_ == "en"; }
  size_t size() const { return messages_.size(); }

  // The text in this language, or the English text itself where there is no translation. The
  // build gathers every literal passed to tr() into the translators' template.
  std::string tr(std::string_view english) const { return std::string(shown(english)); }
  // The same without a copy: a view of the catalogue's text or of `english`.
  std::string_view shown(std::string_view english) const;
  bool has(std::string_view english) const { return messages_.find(english) != messages_.end(); }

 private:
  std::string code_ = "en";
  std::string name_ = "English";
  std::map<std::string, std::string, std::less<>> messages_;
};

// A message with its blanks filled: each "{name}" of `text` becomes the value given for name
// (a translation may reorder them); a blank with no value stays as it is.
std::string fill(std::string_view text,
                 std::initializer_list<std::pair<std::string_view, std::string_view>> values);

}  // namespace platform
