#include "app/session.h"

#include <unistd.h>

#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/language.h"
#include "platform/assets.h"
#include "platform/store.h"

namespace app {

namespace {

// The folder a build tree's marker names: its first line that is neither blank nor a comment.
std::filesystem::path sourceAssetsNamedBy(const std::filesystem::path& marker) {
  std::ifstream in(marker);
  for (std::string line; std::getline(in, line);) {
    auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    auto last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
  }
  return {};
}

// The build tree holding the executable (the folder with the marker), or empty.
std::filesystem::path buildTreeOf(const std::filesystem::path& exe) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    if (fs::exists(dir / kBuildTreeMarker, ec)) return dir;
    if (dir == dir.parent_path()) break;
  }
  return {};
}

std::filesystem::path ownExecutable() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe;
}

}  // namespace

std::filesystem::path findAssetDir(const std::filesystem::path& exe) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path bin = exe.parent_path();
  std::vector<fs::path> places{bin / "assets", bin.parent_path() / "share" / "escape-room" / "assets"};
  std::string unnamed;
  // Only a binary inside its build tree may read the source tree, which the tree's marker
  // names; an installed or copied one must carry its own assets, or it would break as soon as
  // the sources move.
  if (fs::path tree = buildTreeOf(exe); !tree.empty()) {
    fs::path source = sourceAssetsNamedBy(tree / kBuildTreeMarker);
    if (source.empty())
      unnamed = "\n(" + (tree / kBuildTreeMarker).string() + " names no source asset folder)";
    else
      places.push_back(source);
  }
  for (auto& dir : places)
    if (fs::is_directory(dir / "clips", ec)) return dir;
  std::string where;
  for (auto& dir : places) where += "\n  " + dir.string();
  throw std::runtime_error("no asset folder (one holding clips/) in any of the places searched:" +
                           where + unnamed + "\nname one with --assets DIR");
}

namespace {

// A folder the build makes, as a binary at `exe` finds it (findPageDir).
std::filesystem::path findBuiltDir(const std::filesystem::path& exe,
                                   const std::filesystem::path& assetDir, const char* name) {
  // A binary in its build tree reads what its build made, which the source tree lacks.
  if (auto tree = buildTreeOf(exe); !tree.empty()) return tree / name;
  std::filesystem::path assets = assetDir.lexically_normal();
  if (assets.filename().empty()) assets = assets.parent_path();  // "share/escape-room/assets/"
  return assets.parent_path() / name;
}

}  // namespace

std::filesystem::path findPageDir(const std::filesystem::path& exe, const std::filesystem::path& assetDir) {
  return findBuiltDir(exe, assetDir, "pages");
}

std::filesystem::path findLanguageDir(const std::filesystem::path& exe,
                                      const std::filesystem::path& assetDir) {
  return findBuiltDir(exe, assetDir, "lang");
}

std::filesystem::path defaultLanguageDir(const std::filesystem::path& assetDir) {
  return findLanguageDir(ownExecutable(), assetDir);
}

std::filesystem::path defaultAssetDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) throw std::runtime_error("cannot find the game's own executable (/proc/self/exe: " +
                                   ec.message() + "); name the asset folder with --assets DIR");
  return findAssetDir(exe);
}

Session::Session(const Options& options, const GameFactory& makeGame, platform::Services backend,
                 std::shared_ptr<const platform::AssetLibrary> clips)
    : options_(options), backend_(backend) {
  if (options_.assets.empty()) options_.assets = defaultAssetDir();
  if (options_.pages.empty()) options_.pages = findPageDir(ownExecutable(), options_.assets);
  if (options_.languages.empty())
    options_.languages = defaultLanguageDir(options_.assets);
  settings_ = shell::Settings::load(
      options_.settings.empty() ? options_.assets / "settings.json" : options_.settings, rooms().size());
  if (!clips) {
    art_ = std::make_unique<platform::AssetFolderReader>(
        options_.assets / "clips",
        options_.levelArtLater ? platform::AssetFolderReader::Later(isLevelArt) : nullptr);
    clips = art_->library();
  }
  runtime_ = std::make_unique<platform::Runtime>(std::move(clips));
  runtime_->tweens().setReducedMotion(options_.reducedMotion);
  runtime_->stage().setErrorSink(
      [](const std::string& m) { std::cerr << "escape-room: asset fault: " << m << "\n"; });
  stores_ = std::make_unique<platform::StoreFolder>(
      options_.storeDir.empty() ? platform::StoreFolder::defaultDir(kAppFolder) : options_.storeDir);
  languages_ = std::make_unique<platform::CatalogueFolder>(
      options_.languages, [](const std::string& m) { std::cerr << "escape-room: " << m << "\n"; },
      options_.fetchCatalogue);
  // The kept choice is the shell's to read, with the other preferences, once it can tell a
  // damaged file on screen; a language named for the run stands above it.
  runtime_->stage().setCatalogue(
      app::startingCatalogue(options_.lang, options_.deviceLanguages, *languages_));
  languages_->setNamedForRun(!options_.lang.empty());
  // The headless device has no network of its own: it is online unless told otherwise.
  network.setOnline(options_.network.value_or(true));
  services().browser->setPageFolder(options_.pages);
  runtime_->focus().setSpeech(services().speech);
  ads_ = std::make_unique<headless::SwitchableAds>(runtime_->clock(), *services().lifecycle);
  if (!ads_->setMode(options_.ads))
    throw std::invalid_argument("--ads must be unsupported, fill or nofill, not \"" + options_.ads + "\"");
  if (makeGame) game_ = makeGame(*this);
  if (artIn()) {
    if (options_.whenArtIn) options_.whenArtIn(runtime_->assets());
  } else {
    readArtLater();
  }
}

const engine::RoomList& Session::rooms() const {
  return options_.rooms ? *options_.rooms : shippedRooms();
}

Session::~Session() {
  game_.reset();  // the game goes first: it holds clips of the stage and stores
}

bool isLevelArt(const std::string& fileName) { return fileName.rfind("level", 0) == 0; }

bool Session::artIn() const { return !art_ || art_->done(); }

// A step of the art's reading every half frame, each in a turn of its own, so that a page
// never stalls on it: the loader stands still for its first second, and the art is in before
// it moves (about 40 steps). A symbol the game asks for sooner reads the rest at once
// (platform::AssetFolderReader).
void Session::readArtLater() {
  runtime_->clock().after(owner_, 500.0 / runtime_->frameRate(), [this] {
    try {
      if (art_->step()) return readArtLater();
    } catch (const platform::AssetError& e) {
      artFault_ = e.what();
      std::cerr << "escape-room: " << artFault_ << "\n";
      services().lifecycle->quit();
      return;
    }
    if (options_.whenArtIn) options_.whenArtIn(runtime_->assets());
  });
}

platform::Services Session::services() {
  auto pick = [](auto* own, auto* fallback) { return own ? own : fallback; };
  return platform::Services{pick(backend_.lifecycle, &lifecycle), pick(backend_.keys, &keys),
                            pick(backend_.network, &network),     pick(backend_.sound, &sound),
                            pick(backend_.browser, &browser),     pick(backend_.ads, static_cast<platform::AdBridge*>(ads_.get())),
                            pick(backend_.speech, &speech), languages_.get()};
}

}  // namespace app
