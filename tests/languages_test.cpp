// The game's languages: catalogue files, the language a game starts in, the language button,
// the text layout that wraps and fits, and every screen and close-up in the pseudo-language
// and in German (docs/languages.md).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/advert_overlay.h"
#include "app/contact_sheet.h"
#include "app/language.h"
#include "app/walkthrough_replay.h"
#include "cairo/cairo_canvas.h"
#include "platform/assets.h"
#include "platform/json_reader.h"
#include "platform/languages.h"
#include "platform/render_text.h"
#include "platform/renderer.h"
#include "platform/text_fit.h"
#include "tests/game_fixture.h"
#include "tests/temp_dir.h"

namespace fs = std::filesystem;
using nlohmann::json;
using platform::Catalogue;

namespace {

// Follows a translation from the catalogue's text to the drawn screen. The first groups feed rows
// of input to the parser and to the functions that choose a language; the next ones launch a game
// through GameFixture, where a change to lang, device or stores shows after the following start().
// Later groups lay out and render text on canvases that measure with Cairo. The last ones drive a
// session by commands and walkthroughs, hand its stage to a check at each stop, and collect the
// faults in one map that the test reports at its end.
const fs::path kLanguages = app::findLanguageDir(fs::path(ER_ESCAPE_ROOM), ER_SOURCE_ASSETS);

// Builds the file through the JSON library, so quotes and accents are escaped as needed. The name
// is derived from the code, "de" giving "de-name". A JSON object holds a key once, which is why
// the row with a message twice is written out by hand instead.
std::string catalogueText(const std::string& code, const json& messages) {
  return json{{"format", 1}, {"language", code}, {"name", code + "-name"}, {"messages", messages}}.dump();
}

// Replaces the file if it is there, which lets a test spoil a catalogue that SetUp wrote. The
// stream is a temporary, closed at the end of its statement, so the text is on disk when this
// returns.
void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// Looks at single bytes. In UTF-8 the bytes of an accented letter all lie outside ASCII, so
// "[Ýéš]" has no letter here while "EXIT" has one; digits and punctuation do not count either.
bool hasAsciiLetter(std::string_view s) {
  for (char c : s)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return false;
}

// --- catalogue files ------------------------------------------------------------------------

TEST(CatalogueFile, EachFaultIsRefusedNamingTheFileAndThePlace) {
  // The three header fields without the braces around them, so that a row can close the object at
  // once or add its own messages and extra fields.
  const std::string ok = R"("format": 1, "language": "de", "name": "Deutsch")";
  struct Row {
    const char* defect;
    std::string text;
    const char* says;
  } rows[] = {
      {"not JSON", "{", "de.json:1:2"},
      {"not an object", "[]", "de.json: expected an object, got an array"},
      {"no messages", "{" + ok + "}", "de.json: has no \"messages\""},
      {"another format", R"({"format": 2, "language": "de", "name": "D", "messages": {}})", "/format: must be 1"},
      {"a code that names no language", R"({"format": 1, "language": "de_DE.UTF-8", "name": "D", "messages": {}})",
       "/language: must be a language code"},
      {"no name", R"({"format": 1, "language": "de", "name": "", "messages": {}})", "/name: must name the language"},
      {"a translation that is no text", "{" + ok + R"(, "messages": {"Yes": 1}})", "/messages/Yes: expected a string, got the number 1"},
      {"an empty translation", "{" + ok + R"(, "messages": {"Yes": ""}})", "/messages/Yes: has an empty translation"},
      {"an unknown field", "{" + ok + R"(, "messages": {}, "plurals": 2})", "/plurals: unknown field \"plurals\" (allowed here: format, language, name, messages)"},
      {"a message twice", "{" + ok + R"(, "messages": {"Yes": "Ja", "Yes": "Jawohl"}})", "Yes"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.defect);
    try {
      // The second argument is just the name the errors carry; no file of that name exists here.
      Catalogue::parse(r.text, "de.json");
      ADD_FAILURE() << "accepted";
    } catch (const platform::reader::Error& e) {
      // A substring is enough: a row pins the place or wording it holds, and the rest of the
      // message may change. The row with a message twice asks for no more than the message's own
      // name.
      EXPECT_NE(std::string(e.what()).find(r.says), std::string::npos) << e.what();
    }
  }
}

TEST(CatalogueFile, AMessageItLacksIsShownInEnglish) {
  Catalogue de = Catalogue::parse(catalogueText("de", {{"Yes", "Ja"}}), "de.json");
  EXPECT_EQ(de.code(), "de");
  EXPECT_EQ(de.tr("Yes"), "Ja");
  // The English text is the key, so a miss gives back the argument. The result of tr() alone
  // cannot tell a miss from a translation equal to its key; has() can.
  EXPECT_EQ(de.tr("No"), "No");
  EXPECT_FALSE(de.has("No"));
  Catalogue english;
  EXPECT_TRUE(english.english());
  EXPECT_EQ(english.tr("Yes"), "Yes");
}

TEST(CatalogueFill, EachBlankTakesItsValueWhereverTheTranslationPutsIt) {
  struct Row {
    const char* text;
    const char* filled;
  } rows[] = {
      {"saved in {path}", "saved in /tmp/s"},
      {"{reason}: {path}", "denied: /tmp/s"},
      {"{path} ({reason})", "/tmp/s (denied)"},
      {"an {unknown} blank stays", "an {unknown} blank stays"},
      {"a brace { left open", "a brace { left open"},
      {"{path}{path}", "/tmp/s/tmp/s"},
  };
  // Both values are given for all rows, so a value without a blank does no harm: "saved in {path}"
  // ignores the reason. Blanks are matched by name and not by order, which lets a translation turn
  // "{reason}: {path}" into "{path} ({reason})". An unknown name or an open brace is copied as it
  // stands.
  for (const Row& r : rows)
    EXPECT_EQ(platform::fill(r.text, {{"path", "/tmp/s"}, {"reason", "denied"}}), r.filled) << r.text;
}

// --- the language a game starts in ----------------------------------------------------------

TEST(LanguageCode, WrittenAsTheGameNamesItsCatalogues) {
  struct Row {
    const char* asked;
    const char* code;
  } rows[] = {
      {"de", "de"},          {"es_ES.UTF-8", "es-ES"}, {"es-es", "es-ES"},       {"fr_FR@euro", "fr-FR"},
      {"pt_BR", "pt-BR"},    {"sr-latn-RS", "sr-Latn-RS"}, {"C", ""},             {"POSIX", ""},
      {"C.UTF-8", ""},       {"", ""},                 {"*", ""},                {"1de", ""},
      {"de/../x", ""},       {"de--", ""},
  };
  // The encoding after a dot and the modifier after "@" are dropped, "_" becomes "-", and the case
  // of each part is set: "es_ES.UTF-8" gives "es-ES" and "sr-latn-RS" gives "sr-Latn-RS". An empty
  // result means no language was named, which covers the C locales as well as malformed input such
  // as "1de" or "de/../x".
  for (const Row& r : rows) EXPECT_EQ(platform::normalLanguageCode(r.asked), r.code) << r.asked;
}

TEST(LanguageEnvironment, AskedForAsGettextReadsIt) {
  struct Row {
    const char* what;
    std::map<std::string, std::string> env;
    std::vector<std::string> asked;
  } rows[] = {
      {"LANG alone", {{"LANG", "es_ES.UTF-8"}}, {"es-ES"}},
      {"LC_MESSAGES before LANG", {{"LANG", "es_ES.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, {"fr-FR"}},
      {"LC_ALL before both", {{"LANG", "es_ES"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "de_AT"}}, {"de-AT"}},
      {"LANGUAGE's list first, then the locale's", {{"LANGUAGE", "pt:de"}, {"LANG", "fr_FR.UTF-8"}}, {"pt", "de", "fr-FR"}},
      {"a C locale asks for English whatever LANGUAGE says", {{"LANGUAGE", "de"}, {"LC_ALL", "C"}}, {}},
      {"C.UTF-8 is C", {{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}}, {}},
      {"empty parts of the list are none", {{"LANGUAGE", ":de::"}}, {"de"}},
      {"nothing set", {}, {}},
  };
  for (const Row& r : rows) {
    // Stands in for getenv, with a null pointer for a variable that is not set, so the rows do not
    // depend on the environment the tests run in. The pointer it returns belongs to the row's map
    // and stays valid through the call.
    auto env = [&](const char* name) -> const char* {
      auto it = r.env.find(name);
      return it == r.env.end() ? nullptr : it->second.c_str();
    };
    // The locale comes from LC_ALL, else LC_MESSAGES, else LANG, and the list in LANGUAGE goes
    // before it. A C locale empties the whole answer, but having no locale at all does not:
    // ":de::" alone still asks for "de".
    EXPECT_EQ(platform::languagesAskedBy(env), r.asked) << r.what;
  }
}

TEST(LanguageChoice, TheBestOfTheLanguagesTheGameHas) {
  std::vector<platform::LanguageInfo> have = {{"en", "English"}, {"de", "Deutsch"}, {"pt-BR", "Português"}};
  struct Row {
    std::vector<std::string> asked;
    std::optional<std::string> best;
  } rows[] = {
      {{"de"}, "de"},       {{"de-AT"}, "de"},       {{"pt"}, "pt-BR"},  {{"pt-PT"}, "pt-BR"},
      {{"ja", "de"}, "de"}, {{"ja"}, std::nullopt},  {{}, std::nullopt}, {{"en-GB", "de"}, "en"},
  };
  // The player's order outweighs an exact match: {"en-GB", "de"} gives "en", although "de" is
  // there letter for letter. Within one wish the region may differ, so "pt-PT" is served by
  // "pt-BR". No match is nullopt, and falling back to English is left to the caller.
  for (const Row& r : rows)
    EXPECT_EQ(platform::bestLanguage(r.asked, have), r.best) << ::testing::PrintToString(r.asked);
}

// A folder of catalogues as the build makes one.
struct LanguageStart : ::testing::Test {
  TempDir dir{"er-lang", true};
  // Initialised from dir, so it must stay declared after it.
  fs::path langs = dir.path / "lang";
  // Two entries are uneven on purpose of the tests below: English is in the list without a file of
  // its own, and pseudo.json has a file but is not in the list, so it can be asked for by name
  // though the list does not offer it.
  void SetUp() override {
    write(langs / "languages.json",
          R"({"format": 1, "languages": [{"code": "en", "name": "English"}, {"code": "de", "name": "Deutsch"}, {"code": "es", "name": "Español"}]})");
    write(langs / "de.json", catalogueText("de", {{"Yes", "Ja"}}));
    write(langs / "es.json", catalogueText("es", {{"Yes", "Sí"}}));
    write(langs / "pseudo.json", catalogueText("pseudo", {{"Yes", "[Ýéš]"}}));
  }
  // Takes --lang's text, empty for none, and the device's wishes in order. The folder is opened
  // anew on each call, so it sees the files as they are at that moment; the empty second argument
  // means nobody listens to its complaints.
  std::string start(const std::string& asked, std::vector<std::string> device) {
    platform::CatalogueFolder folder(langs, {});
    return app::startingCatalogue(asked, device, folder)->code();
  }
};

TEST_F(LanguageStart, TheCommandLineThenTheDeviceThenEnglish) {
  struct Row {
    const char* what;
    std::string asked;
    std::vector<std::string> device;
    std::string starts;
  } rows[] = {
      {"nothing asked", "", {}, "en"},
      {"the device's language", "", {"es-ES"}, "es"},
      {"the device's first the game has", "", {"ja", "de-CH", "es"}, "de"},
      {"a language the game lacks", "", {"ja"}, "en"},
      {"--lang before the device", "es", {"de"}, "es"},
      {"--lang as a locale writes it", "es_ES.UTF-8", {}, "es"},
      {"--lang may name the pseudo-language", "pseudo", {}, "pseudo"},
  };
  // The row {"ja", "de-CH", "es"} shows the order at work: "ja" is passed by, then "de-CH" settles
  // for "de" before the exact "es" is looked at.
  for (const Row& r : rows) EXPECT_EQ(start(r.asked, r.device), r.starts) << r.what;
}

TEST_F(LanguageStart, ALanguageTheGameLacksOnTheCommandLineIsRefusedNamingThoseItHas) {
  try {
    start("ja", {});
    ADD_FAILURE() << "started";
  } catch (const std::invalid_argument& e) {
    // The whole message is compared, including the order of the languages: those of languages.json
    // first, then the pseudo-language, which that list does not hold.
    EXPECT_STREQ(e.what(), "--lang: the game has no language \"ja\" (it has en, de, es, pseudo)");
  }
}

TEST_F(LanguageStart, ABrokenCatalogueLeavesTheGameInEnglishAndSaysWhy) {
  write(langs / "de.json", R"({"format": 1, "language": "de", "name": "Deutsch", "messages": {"Yes": 1}})");
  std::vector<std::string> told;
  platform::CatalogueFolder folder(langs, [&](const std::string& m) { told.push_back(m); });
  // A bad catalogue is no exception at this level: read() gives null and the reason goes to the
  // listener, once. Catalogue::parse, by contrast, throws.
  EXPECT_EQ(folder.read("de"), nullptr);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("de.json:/messages/Yes: expected a string, got the number 1"), std::string::npos) << told[0];
  // A list that cannot be read offers English alone.
  write(langs / "languages.json", "{");
  // A new object on the same folder, so nothing kept from the earlier list can answer for the
  // broken one. It adds to the same told vector, hence the look at back() for its message.
  platform::CatalogueFolder broken(langs, [&](const std::string& m) { told.push_back(m); });
  ASSERT_EQ(broken.available().size(), 1u);
  EXPECT_EQ(broken.available()[0].code, "en");
  EXPECT_NE(told.back().find("the game is shown in English"), std::string::npos) << told.back();
}

// --- a game in a language -------------------------------------------------------------------

struct GameLanguage : GameFixture {
  std::string language() { return cmd("dump")["language"]; }
  // The title screen's button, pressed once.
  void pressLanguageButton() {
    cmd("tap langBtn");
    cmd("frames 1");
  }
  // Reads the label on the button, where language() reads the session's own state; a test that
  // compares both catches one changing without the other.
  std::string buttonName() { return cmd("find langBtn.name")["text"]; }
};

TEST_F(GameLanguage, TheButtonGoesThroughEveryLanguageAndTheChoiceSurvivesARelaunch) {
  cmd("wait 4500");
  EXPECT_EQ(language(), "en");
  EXPECT_EQ(buttonName(), "English");
  std::vector<std::pair<std::string, std::string>> seen;
  // Four presses close the ring: from "en" through "de", "es" and "fr" back to "en". The
  // pseudo-language is not among the stops.
  for (int i = 0; i < 4; ++i) {
    pressLanguageButton();
    seen.push_back({language(), buttonName()});
  }
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{
                      {"de", "Deutsch"}, {"es", "Español"}, {"fr", "Français"}, {"en", "English"}}));
  // One sound for each of the four presses, so the way to the title screen must have added none to
  // this list.
  EXPECT_EQ(cmd("dump")["sounds"].size(), 4u) << "the language button clicks";
  pressLanguageButton();
  ASSERT_EQ(language(), "de");
  start();  // the game closed and launched again on the same store folder
  cmd("wait 4500");
  EXPECT_EQ(language(), "de");
  EXPECT_EQ(buttonName(), "Deutsch");
}

TEST_F(GameLanguage, TheKeptChoiceStandsBeforeTheDevicesAndTheCommandLineBeforeIt) {
  struct Row {
    const char* what;
    std::string kept, asked;
    std::vector<std::string> device;
    std::string starts;
  } rows[] = {
      {"the device's language", "", "", {"es-ES"}, "es"},
      {"the kept choice before the device's", "de", "", {"es"}, "de"},
      {"--lang before the kept choice", "de", "fr", {"es"}, "fr"},
      {"a kept choice the game no longer has is passed by", "sv", "", {"es"}, "es"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The store folder keeps the choice between launches, so each row must begin without it;
    // otherwise the "de" of one row would decide the start of the next.
    std::filesystem::remove_all(stores);
    if (!r.kept.empty()) {
      // Written as the game itself would keep it, and before start(), which is when the choice
      // matters. The block ends first, so this StoreFolder is gone when the game opens the same
      // folder.
      platform::StoreFolder folder(stores);
      platform::Preferences(folder).set(platform::kLanguagePreference, r.kept);
    }
    lang = r.asked;
    device = r.device;
    start();
    // An unknown language is treated by where it comes from: the kept "sv" is skipped and the
    // device's "es" wins, while an unknown --lang stops the start with an exception.
    EXPECT_EQ(language(), r.starts);
  }
  lang.clear();
  device.clear();
}

TEST_F(GameLanguage, TheCommandLinesLanguageHoldsForItsRunAlone) {
  lang = "fr";
  start();
  EXPECT_EQ(language(), "fr");
  lang.clear();
  // The same store folder as the run before, so "en" here shows that the "fr" of the command line
  // was not written to it as a choice.
  start();
  EXPECT_EQ(language(), "en");
}

TEST_F(GameLanguage, ALanguageTheGameLacksStopsTheStartNamingWhatItHas) {
  lang = "xx";
  try {
    start();
    ADD_FAILURE() << "started";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("no language \"xx\" (it has en, de, es, fr, pseudo)"), std::string::npos)
        << e.what();
  }
  lang.clear();
}

TEST_F(GameLanguage, HintAndPrivacyOpenThePagesOfThePlayersLanguage) {
  struct Row {
    const char* lang;
    const char* folder;  // of the pages opened
  } rows[] = {{"de", "de/"}, {"fr", "fr/"}, {"en", ""}, {"pseudo", ""}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.lang);
    lang = r.lang;
    start();
    toLevelSelect();  // the title screen, then how to play, where Privacy is
    cmd("tap L1");
    cmd("wait 3000");
    cmd("tap Play_level");
    cmd("frames 2");
    cmd("tap HINT_BTN");
    json urls = cmd("dump")["urls"];
    ASSERT_EQ(urls.size(), 1u) << urls;
    EXPECT_EQ(urls[0], pageUrl(std::string(r.folder) + "walkthrough/level1.html") + "#step-1");
    // The list of opened pages must start again with this launch: the comparison below asks for
    // the privacy page alone, without the hint page opened just before.
    start();
    cmd("wait 4500");
    cmd("tap play_btn");
    cmd("tap PrivacyClip");
    EXPECT_EQ(cmd("dump")["urls"], json::array({pageUrl(std::string(r.folder) + "privacy.html")}));
    // The next language must find no saved game, or its hint might not stand at the first step.
    std::filesystem::remove_all(stores);
  }
  lang.clear();
}

TEST_F(GameLanguage, TheScreensAreSaidInThePlayersLanguage) {
  lang = "de";
  start();
  toLevelSelect();
  cmd("frames 1");  // a screen is said on the frame after it comes
  // (How to play stood for no frame: not said.)
  EXPECT_EQ(cmd("dump")["spoken"], json::array({"Wird geladen", "Entkomme dem Raum", "Wähle ein Level"}));
  lang.clear();
}

TEST_F(GameLanguage, TheNoticesOfTheCodeSpeakThePlayersLanguage) {
  lang = "de";
  // A saved game that cannot be read, told on its level's start page.
  fs::create_directories(stores);
  // The broken file has to be there before start(). It is the saved game of level 1, the level
  // tapped below.
  std::ofstream(stores / "survival_01.json") << "{ no";
  start();
  toLevelSelect();
  cmd("tap L1");
  cmd("wait 3000");
  std::string notice = cmd("find storeNotice.msg")["text"];
  // With a start position of 0, rfind tests for a prefix. The path in the middle of the notice
  // lies in a temporary folder and differs from run to run, so the words before it and the file
  // name and words after it are checked apart.
  EXPECT_EQ(notice.rfind("Dein gespeichertes Spiel ließ sich nicht lesen und wurde beiseitegelegt als\n", 0), 0u)
      << notice;
  EXPECT_NE(notice.find("survival_01.damaged-1.json\nzum Nachsehen."), std::string::npos) << notice;
}

// --- the renderer shows the art's words in the catalogue's language --------------------------

// A canvas that measures as Cairo does and keeps each line of text drawn on it.
class RecordingCanvas final : public platform::Canvas {
 public:
  // Lines in the order they were drawn. Nothing clears them, so each picture needs a canvas of its
  // own.
  std::vector<std::string> lines;
  int width() const override { return 800; }
  int height() const override { return 480; }
  uint64_t targetId() const override { return 7; }
  int maxLayerSide() const override { return 4096; }
  void save() override {}
  void restore() override {}
  void setMatrix(const platform::Matrix&) override {}
  void transform(const platform::Matrix&) override {}
  void clipRects(const std::vector<platform::Rect>&) override {}
  void clear(const platform::Color&) override {}
  void beginPath() override {}
  void addRect(const platform::Rect&, double) override {}
  void addEllipse(const platform::Rect&) override {}
  void addPolyline(const std::vector<platform::Point>&, bool) override {}
  void fill(const platform::Color&) override {}
  void stroke(const platform::Color&, double) override {}
  // Metrics come from Cairo so that text wraps and shrinks here as it does on the real canvas;
  // with invented widths the recorded lines would break elsewhere.
  platform::FontMetrics fontMetrics(const platform::FontSpec& f) override { return cairo_.fontMetrics(f); }
  platform::TextMetrics measureText(const platform::FontSpec& f, std::string_view line) override {
    return cairo_.measureText(f, line);
  }
  // Keeps the words and drops font, place and colour. A text that wraps arrives as several calls
  // and so as several entries.
  void fillText(const platform::FontSpec&, std::string_view line, platform::Point, const platform::Color&) override {
    lines.emplace_back(line);
  }
  void beginGroup() override {}
  void endGroup(double) override {}
  // Returns no layer and does not run the draw function, so text drawn solely inside a layer would
  // not be recorded.
  platform::LayerPtr makeLayer(int, int, const std::function<void(platform::Canvas&)>&) override { return nullptr; }
  void drawLayer(const platform::Layer&, const platform::Matrix&, double) override {}
  platform::LayerPtr makeGlow(const platform::Layer&, const platform::GlowFilter&) override { return nullptr; }

 private:
  // Must stay declared before cairo_, which is built on it. One pixel is enough because that
  // canvas is used for measuring and nothing is painted on it.
  cairo::PixelBuffer pixels_{1, 1};
  cairo::CairoCanvas cairo_{pixels_};
};

// Sign is placed twice, and the second placement replaces its label's "Push" by "Pull"; with the
// score this draws "EXIT", "Push", "EXIT", "Pull", "0". The entries with a "field" are named
// children that code can set, while "EXIT" is fixed in the art.
constexpr const char* kSign = R"({
  "format": 1, "main": "Main",
  "symbols": {
    "Sign": {"items": [{"texts": [{"text": "EXIT", "box": [0, 0, 100, 30]}]},
                       {"field": "label", "text": "Push", "box": [0, 40, 100, 30]}]},
    "Main": {"items": [{"clip": "Sign", "name": "sign"},
                       {"clip": "Sign", "name": "other", "y": 100, "set": {"label": "Pull"}},
                       {"field": "score", "text": "0", "box": [0, 300, 100, 30]}]}
  }
})";

// A new renderer and a new canvas on each call, so the result depends on the stage as it is now
// and not on an earlier picture.
std::vector<std::string> drawn(platform::Stage& stage) {
  RecordingCanvas c;
  platform::Renderer(stage).renderFull(c);
  return c.lines;
}

TEST(ArtInALanguage, TheArtsWordsAreShownInTheCatalogueTheCodesAsItWroteThem) {
  platform::Stage stage(platform::loadAssetTexts({{"sign.json", kSign}}));
  using Lines = std::vector<std::string>;
  EXPECT_EQ(drawn(stage), (Lines{"EXIT", "Push", "EXIT", "Pull", "0"}));
  // No art says "Score"; its translation is here for the setText below. If the code's texts were
  // looked up as well, the field would then show "Punkte".
  stage.setCatalogue(std::make_shared<Catalogue>(Catalogue::parse(
      catalogueText("de", {{"EXIT", "AUSGANG"}, {"Pull", "Ziehen"}, {"Score", "Punkte"}}), "de.json")));
  // "Push" has no translation: it stays English; a field's start text set by its placement
  // is the art's and is translated.
  EXPECT_EQ(drawn(stage), (Lines{"AUSGANG", "Push", "AUSGANG", "Ziehen", "0"}));
  // A text the code sets is the player's language already, even when it reads like a message.
  stage.root().child("score")->setText("Score");
  // The same letters the placement gave this field, yet "Ziehen" now becomes "Pull": what counts
  // is who set the text, not what it says.
  stage.root().child("other")->child("label")->setText("Pull");
  EXPECT_EQ(drawn(stage), (Lines{"AUSGANG", "Push", "AUSGANG", "Pull", "Score"}));
}

TEST(ArtInALanguage, AnotherLanguageRepaintsEveryTextOfTheCachedPicture) {
  platform::Stage stage(platform::loadAssetTexts({{"sign.json", kSign}}));
  platform::Renderer incremental(stage);
  cairo::PixelBuffer shown(800, 480), fresh(800, 480);
  cairo::CairoCanvas canvas(shown);
  // Fills the renderer's cache with the English words; without this first picture the second would
  // have nothing stale to show.
  incremental.render(canvas);
  stage.setCatalogue(std::make_shared<Catalogue>(
      Catalogue::parse(catalogueText("de", {{"EXIT", "AUSGANG"}, {"Push", "Drücken"}}), "de.json")));
  const platform::FrameStats& stats = incremental.render(canvas);
  // No clip has moved or changed, so the new catalogue alone must make the renderer paint again
  // instead of skipping the frame.
  EXPECT_FALSE(stats.skipped);
  cairo::CairoCanvas freshCanvas(fresh);
  // The reference: a full picture by a renderer that has no cache. Comparing all pixels also finds
  // remains of a longer old word beside a shorter new one.
  platform::Renderer(stage).renderFull(freshCanvas);
  int differ = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 800; ++x) differ += !(shown.rgba(x, y) == fresh.rgba(x, y));
  EXPECT_EQ(differ, 0) << "the cached picture still shows the words of the language before";
}

// --- layout: wrapped to the box, drawn smaller to fit ----------------------------------------

struct Layout : ::testing::Test {
  cairo::PixelBuffer pixels{1, 1};
  cairo::CairoCanvas canvas{pixels};
  std::vector<std::string> lines(const platform::TextSpec& t) {
    std::vector<std::string> out;
    // layOutText hands over one line at a time with its font and place. The generic parameters
    // swallow what this helper does not need.
    platform::layOutText(canvas, t, t.text, [&](auto&, std::string_view line, auto&&...) { out.emplace_back(line); });
    return out;
  }
  // A box width of 0 means no wrapping. Callers that care about width alone leave the height at 0.
  platform::TextSpec spec(std::string text, double w, double h = 0, bool fit = false) {
    platform::TextSpec t;
    t.text = std::move(text);
    t.box = {0, 0, w, h};
    t.style.size = 16;
    t.style.fit = fit;
    return t;
  }
  // The boxes in these tests are sized from this measure, so it has to use the family and size the
  // specs are laid out with; a new size in spec() needs the same change here.
  double width(std::string_view s) { return canvas.measureText({"DejaVu Sans", 16, false}, s).advance; }
};

TEST_F(Layout, LinesBreakAtSpacesWhereTheyWouldBeWiderThanTheBox) {
  using Lines = std::vector<std::string>;
  const double two = width("tap the lock") + 1;  // room for "tap the lock", not for one word more
  struct Row {
    const char* what;
    std::string text;
    double w;
    Lines lines;
  } rows[] = {
      {"a line that fits stays whole", "tap the lock", two, {"tap the lock"}},
      {"a longer one breaks before the word that would not fit", "tap the lock twice", two, {"tap the lock", "twice"}},
      {"and again", "tap the lock and then the key", two, {"tap the lock", "and then", "the key"}},
      {"spaces at a break are dropped", "tap the lock    twice", two, {"tap the lock", "twice"}},
      {"a word wider than the box stands alone", "a Holzvertäfelungsschlüssel b", width("Holz"), {"a", "Holzvertäfelungsschlüssel", "b"}},
      {"the text's own lines are kept", "knock,\nknock!", 400, {"knock,", "knock!"}},
      {"and wrapped each", "tap the lock twice\nnow", two, {"tap the lock", "twice", "now"}},
      {"no width, no breaks", "tap the lock and then the key", 0, {"tap the lock and then the key"}},
  };
  // Widths are measured and not written as numbers, so the rows do not hang on exact glyph sizes.
  // The one spare unit in two leaves no room for " twice". A word is not split even in a box as
  // narrow as "Holz"; it overflows on a line of its own.
  for (const Row& r : rows) EXPECT_EQ(lines(spec(r.text, r.w)), r.lines) << r.what;
}

TEST_F(Layout, EachWrappedLineIsAlignedOnItsOwn) {
  platform::TextSpec t = spec("tap the lock twice", width("tap the lock") + 1);
  t.style.align = platform::Align::Center;
  std::vector<double> xs;
  platform::layOutText(canvas, t, t.text, [&](auto&, std::string_view, platform::Point at, auto&&...) { xs.push_back(at.x); });
  ASSERT_EQ(xs.size(), 2u);
  // The x handed over is the line's left edge: half the room the line leaves. The first line
  // leaves 1 unit and would start at 0.5, so the short second line is the one that shows whether
  // it was centred by its own width.
  EXPECT_NEAR(xs[1], (t.box.w - width("twice")) / 2, 1e-6);
}

TEST_F(Layout, AFittedTextTakesTheLargestSizeAtWhichItFitsItsBox) {
  // Wider than its box on one line, and too tall for it on two: it shrinks to one line.
  platform::TextSpec t = spec("MÜNZE EINWERFEN", width("MÜNZE EINWERFEN") * 0.8, 20, true);
  platform::FontSpec f = platform::fittedFont(canvas, t, t.text);
  EXPECT_LT(f.size, 16);
  // The box has 80 % of the width needed at size 16, so one line fits at about 12.8. The bound of
  // 12 rejects a search that shrinks much further than it must.
  EXPECT_GT(f.size, 16 * 0.75);
  EXPECT_TRUE(platform::fitOf(canvas, t, t.text).fits) << platform::fitOf(canvas, t, t.text).why;
  EXPECT_EQ(lines(t).size(), 1u);
  // One that fits keeps its size.
  platform::TextSpec small = spec("ZU", 100, 20, true);
  EXPECT_EQ(platform::fittedFont(canvas, small, small.text).size, 16);
}

TEST_F(Layout, WhatDoesNotFitItsBoxIsToldWithHowItMisses) {
  struct Row {
    const char* what;
    platform::TextSpec t;
    const char* why;  // empty: it fits
  } rows[] = {
      {"a line wider than the box", spec("Holzvertäfelung", 40, 0), "a line"},
      {"lines that reach below the box", spec("tap the lock twice", width("tap the lock") + 1, 20), "2 lines reach"},
      {"capitals need no room for a descender", spec("EXIT", 100, 17), ""},
      {"a descender does", spec("gap", 100, 17), "1 line reaches"},
      {"a fitted text too small to read", spec("ZERBRECHLICHES GLAS", 40, 20, true), "less than 60 %"},
      {"a fitted text a little smaller", spec("ZERBRECHLICH", width("ZERBRECHLICH") * 0.9, 20, true), ""},
  };
  for (Row& r : rows) {
    platform::TextFit fit = platform::fitOf(canvas, r.t, r.t.text);
    // The two rows of height 17 differ by letters alone: "EXIT" stays above the baseline and fits,
    // while "gap" reaches below it and does not. For shrunken text the limit is 60 % of the size:
    // a box of 90 % width asks for about 14.4 of 16 and passes.
    EXPECT_EQ(fit.fits, std::string(r.why).empty()) << r.what << ": " << fit.why;
    // An empty string is found in any text, so for the rows that fit this line says nothing and
    // the check above does the work.
    EXPECT_NE(fit.why.find(r.why), std::string::npos) << r.what << ": " << fit.why;
  }
}

TEST_F(Layout, TheAssetCheckNamesTheLanguageTheFileAndTheText) {
  auto lib = platform::loadAssetTexts({{"sign.json", kSign}});
  Catalogue de = Catalogue::parse(catalogueText("de", {{"EXIT", "NOTAUSGANGSTÜR"}, {"Pull", "Ziehen"}}), "de.json");
  // "Push" has no translation in this catalogue, and that is not a fault here: the check is about
  // room, not about completeness.
  auto faults = platform::checkTextFit(*lib, canvas, de, false);
  // The sign's text twice (the sign is one symbol: once), the placement's start text fits.
  ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
  // Fixes the prefix up to "a line ", which holds the language, the file, the path inside it and
  // both wordings. The measured part after it depends on the font and is left open.
  EXPECT_EQ(faults[0].rfind("de: sign.json:/symbols/Sign/items/0/texts/0: \"EXIT\" shown as \"NOTAUSGANGSTÜR\": a line ", 0), 0u)
      << faults[0];
  // The source language's own check looks at every text; data (the digit) is left alone.
  EXPECT_TRUE(platform::checkTextFit(*lib, canvas, Catalogue(), true).empty());
}

// --- every close-up and every screen, in the pseudo-language and in German -------------------

// The texts a stage shows now (every visible clip's, parked ones too), as the renderer shows
// them.
struct Shown {
  // Borrowed from the stage, so a list of these must be used up before the stage changes or goes
  // away.
  const platform::TextSpec* spec;
  std::string text;
  std::string where;
};
// Walks the clip tree depth first. A hidden or fully transparent clip ends its branch, children
// included, and so does a text field, which adds nothing when it is empty. Other clips give the
// texts of their graphics placements and the texts of their child clips, in the order of their
// entries.
void collectShown(const platform::Clip& c, const Catalogue& words, std::vector<Shown>& out) {
  if (!c.visible() || c.alpha() <= 0) return;
  if (c.isTextField()) {
    if (!c.textSpec()->text.empty())
      out.push_back({c.textSpec(), std::string(platform::shownText(*c.textSpec(), &words)), c.path()});
    return;
  }
  for (const platform::Clip::Entry& e : c.entries()) {
    if (e.clip) {
      collectShown(*e.clip, words, out);
    } else if (e.placement && e.placement->kind == platform::PlacementKind::Graphics) {
      for (const platform::TextSpec& t : e.placement->texts)
        out.push_back({&t, std::string(platform::shownText(t, &words)),
                       c.path() + " " + platform::locationOf(*c.symbol(), *e.placement)});
    }
  }
}

struct EveryScreen : ::testing::Test {
  cairo::PixelBuffer pixels{1, 1};
  cairo::CairoCanvas measure{pixels};
  // Each fault once, with the first screen that shows it.
  std::map<std::string, std::string> faults;
  // The fault's wording is the key and emplace leaves an existing entry alone, so a text that is
  // wrong on thirty steps is reported once, with the first of them.
  void fault(const std::string& where, const std::string& what) { faults.emplace(what, where); }

  // In the pseudo-language every word is accented: a drawn line with a plain letter is a text
  // that never passed through the catalogue. Every text of words lies inside its box.
  void checkPseudo(platform::Stage& stage, const std::string& where, platform::Overlay* overlay = nullptr) {
    RecordingCanvas c;
    platform::Renderer(stage).renderFull(c);
    // Drawn onto the same canvas after the stage, so the advert's words go through the letter test
    // too. The box check below walks the stage's clips.
    if (overlay && overlay->showing()) overlay->draw(c);
    for (const std::string& line : c.lines)
      if (hasAsciiLetter(line)) fault(where, "drawn untranslated: \"" + line + "\"");
    checkBoxes(stage, where);
  }
  void checkBoxes(platform::Stage& stage, const std::string& where) {
    std::vector<Shown> texts;
    collectShown(stage.root(), stage.catalogue(), texts);
    for (const Shown& s : texts) {
      // Asks the spec's text and not the shown one: in the pseudo-language a shown text such as
      // "[Ýéš]" has no plain letter and would be passed over as data.
      if (!hasAsciiLetter(s.spec->text)) continue;  // data: a code, a digit
      platform::TextFit fit = platform::fitOf(measure, *s.spec, s.text);
      if (!fit.fits) fault(where, s.where + ": \"" + s.text + "\": " + fit.why);
    }
  }
  // In German no screen shows an English message: every text of the art is translated, and
  // no text the code wrote is one of the English messages German says otherwise.
  void checkGerman(platform::Stage& stage, const std::string& where) {
    const Catalogue& de = stage.catalogue();
    std::vector<Shown> texts;
    collectShown(stage.root(), de, texts);
    for (const Shown& s : texts) {
      if (!hasAsciiLetter(s.spec->text)) continue;
      // Art must have an entry, even where both languages use the same word. Code hands over
      // finished text, so that is a fault if it is itself an English message with a different
      // German wording: "Yes" is one when German says "Ja", while "Ja" is no message and passes.
      bool english = s.spec->fromArt ? !de.has(s.spec->text) : de.has(s.text) && de.shown(s.text) != s.text;
      if (english) fault(where, s.where + ": English \"" + s.text + "\"");
    }
    checkBoxes(stage, where);
  }

  // The screens and prompts around the rooms, in `lang`: the loader (with the simulated
  // advert at its end), the title screen, how to play, the level select, the unlock prompt,
  // the exit dialog, a level's start page, its first wall, Home's prompt and the offline popup.
  void visitScreens(const std::string& lang, const std::function<void(platform::Stage&, const std::string&,
                                                                     platform::Overlay*)>& check) {
    // Declared first and so destroyed last: the session must be gone before its store folder is
    // removed. In the same way advert and driver come after the session they refer to.
    TempDir stores("er-screens");
    app::Options o;
    o.assets = ER_SOURCE_ASSETS;
    o.storeDir = stores.path;
    o.lang = lang;
    o.ads = "fill";
    app::Session session(o, app::makeGame);
    app::AdvertOverlay advert(session.ads().simulated(), &session.stage());
    std::ostringstream answers;
    app::Driver driver(session, answers);
    // Runs the commands of one stop and then checks the screen once. A refused command makes
    // ASSERT_TRUE return from this lambda alone: the stop goes unchecked, and visitScreens carries
    // on with the next one.
    auto at = [&](const char* screen, std::initializer_list<const char*> commands) {
      for (const char* c : commands) {
        json a = driver.command(c);
        ASSERT_TRUE(a["ok"].get<bool>()) << lang << ", " << screen << ": " << c << " -> " << a.dump();
      }
      check(session.stage(), lang + ", " + screen, &advert);
    };
    at("the loader", {"wait 500"});
    at("the advert at the loader's end", {"wait 3100"});
    // Here a failure does leave visitScreens, since the stops that follow begin by dismissing the
    // advert.
    ASSERT_TRUE(advert.showing());
    at("the title screen", {"ads dismiss", "wait 2000"});
    at("how to play", {"tap play_btn"});
    at("the level select", {"tap next_btns"});
    // The stops form one path and cannot be reordered: each starts from the screen the last one
    // left and first closes its prompt, as levelNo, exNo and hmeNoBtn do below.
    at("the unlock prompt", {"tap L2"});
    at("the exit dialog", {"tap levelNo", "wait 1000", "key back", "wait 1000"});
    at("a level's start page", {"tap exNo", "wait 1000", "tap L1", "wait 3000"});
    at("the first wall", {"tap Play_level", "wait 3000"});
    at("Home's prompt", {"tap HOME_BTN", "frames 2"});
    at("the offline popup", {"tap hmeNoBtn", "frames 2", "network off", "wait 1000"});
  }
  // A new game in `lang` of each room, played through its walkthrough, every step checked.
  void playEveryRoom(const std::string& lang, const std::function<void(platform::Stage&, const std::string&)>& check) {
    auto walkthroughs = shell::loadWalkthroughs(fs::path(ER_SOURCE_ASSETS) / "walkthrough", app::shippedRooms());
    // Without this count a missing walkthrough would shorten the loop, and its room would pass
    // unplayed.
    ASSERT_EQ(walkthroughs.size(), 3u);
    for (const auto& [level, w] : walkthroughs) {
      // A store folder for each room, so none starts from the progress or the saved game of the
      // one before.
      TempDir stores("er-rooms");
      app::Options o;
      o.assets = ER_SOURCE_ASSETS;
      o.storeDir = stores.path;
      o.lang = lang;
      app::Session session(o, app::makeGame);
      std::ostringstream answers;
      app::Driver driver(session, answers);
      app::WalkthroughReplay replay(session, driver, w);
      std::string room = lang + ", room " + std::to_string(level);
      // The check runs inside the replay, at each step it reports, so close-ups that are open for
      // just one step are seen too. The page after the last step gets its own call below.
      replay.run([&](int n) { check(session.stage(), room + ", step " + std::to_string(n)); });
      check(session.stage(), room + ", its level-complete page");
    }
  }
  // Sorted by the fault's wording, the map's key, and not by the order in which the screens were
  // visited.
  std::string report() const {
    std::string all;
    for (const auto& [what, where] : faults) all += "\n  " + where + ": " + what;
    return all;
  }
};

TEST_F(EveryScreen, ThePseudoLanguageShowsEveryCloseUpOfEveryRoomTranslatedInsideItsBoxes) {
  auto lib = platform::loadAssetFolder(fs::path(ER_SOURCE_ASSETS) / "clips");
  platform::CatalogueFolder folder(kLanguages, {});
  auto pseudo = folder.read("pseudo");
  ASSERT_NE(pseudo, nullptr) << "the build makes " << (kLanguages / "pseudo.json");
  size_t tiles = 0;
  for (const engine::RoomEntry& row : app::shippedRooms().rows()) {
    app::ContactSheet sheet = app::makeContactSheet(*lib, row.room(), false);
    sheet.stage->setCatalogue(pseudo);
    checkPseudo(*sheet.stage, "room " + std::to_string(row.level) + "'s contact sheet");
    tiles += sheet.stages;
  }
  // An empty sheet has no faults, so the number of tiles shows that there was something to check.
  EXPECT_GT(tiles, 400u);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << report();
}

TEST_F(EveryScreen, ThePseudoLanguageShowsEveryScreenOfEveryPlayedRoomTranslatedInsideItsBoxes) {
  visitScreens("pseudo", [&](platform::Stage& stage, const std::string& where, platform::Overlay* overlay) {
    checkPseudo(stage, where, overlay);
  });
  playEveryRoom("pseudo", [&](platform::Stage& stage, const std::string& where) { checkPseudo(stage, where); });
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << report();
}

TEST_F(EveryScreen, InGermanNoScreenOfAPlayedRoomShowsAnEnglishMessage) {
  // The overlay goes unused: checkGerman reads the texts from the stage's clips and draws nothing.
  visitScreens("de", [&](platform::Stage& stage, const std::string& where, platform::Overlay*) {
    checkGerman(stage, where);
  });
  playEveryRoom("de", [&](platform::Stage& stage, const std::string& where) { checkGerman(stage, where); });
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << report();
}

}  // namespace
