#include "app/session.h"

#include <unistd.h>

#include "platform/assets.h"
#include "platform/store.h"

namespace app {

std::filesystem::path defaultAssetDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (auto dir : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "share" /
                                                       "escape-room" / "assets"})
      if (std::filesystem::is_directory(dir / "clips", ec)) return dir;
  }
  return ER_SOURCE_ASSETS;
}

Session::Session(const Options& options, const GameFactory& makeGame, platform::Services backend,
                 std::shared_ptr<const platform::AssetLibrary> clips)
    : options_(options), backend_(backend) {
  if (options_.assets.empty()) options_.assets = defaultAssetDir();
  settings_ = shell::Settings::load(options_.settings.empty() ? options_.assets / "settings.json"
                                                       : options_.settings);
  if (!clips) clips = platform::loadAssetFolder(options_.assets / "clips");
  runtime_ = std::make_unique<platform::Runtime>(std::move(clips));
  stores_ = std::make_unique<platform::StoreFolder>(
      options_.storeDir.empty() ? platform::StoreFolder::defaultDir() : options_.storeDir);
  // The headless device has no network of its own: it is online unless told otherwise.
  network.setOnline(options_.network.value_or(true));
  ads_ = std::make_unique<platform::SwitchableAds>(runtime_->clock(), *services().lifecycle);
  if (!ads_->setMode(options_.ads))
    throw std::invalid_argument("--ads must be unsupported, fill or nofill, not \"" + options_.ads + "\"");
  if (makeGame) game_ = makeGame(*this);
}

Session::~Session() {
  game_.reset();  // the game goes first: it holds clips of the stage and stores
}

platform::Services Session::services() {
  auto pick = [](auto* own, auto* fallback) { return own ? own : fallback; };
  return platform::Services{pick(backend_.lifecycle, &lifecycle), pick(backend_.keys, &keys),
                            pick(backend_.network, &network),     pick(backend_.sound, &sound),
                            pick(backend_.browser, &browser),     pick(backend_.ads, static_cast<platform::AdBridge*>(ads_.get()))};
}

}  // namespace app
