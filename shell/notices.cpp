#include "shell/notices.h"

#include "engine/room_data.h"
#include "lifecycle/level.h"
#include "shell/game_screen.h"
#include "platform/catalogue.h"
#include "platform/preferences.h"
#include "shell/layout.h"

namespace shell {

using platform::Clip;

namespace {

// A path short enough for one line of the notice: its file name whole, the folders before it
// cut from the left.
std::string shortPath(const std::filesystem::path& p, size_t most) {
  std::string s = p.string();
  if (s.size() <= most) return s;
  std::string name = p.filename().string();
  if (name.size() + 2 >= most) return "…" + name.substr(name.size() - std::min(name.size(), most - 1));
  return "…" + s.substr(s.size() - (most - 1));
}

// One line of the notice holds this many characters of a path in any font the game draws.
constexpr size_t kNoticePath = 64;
// The notice stands left of a level start page's Rate button; elsewhere it is centred.
constexpr double kCentredNoticeX = 82;

}  // namespace

void Notices::listen() {
  stores_.onWriteFailed([this](const platform::Store&, const std::string&) { showSaveNotice(); });
  stores_.onKeptAside([this](const platform::Store& s, const std::filesystem::path& aside) {
    tellKeptAside(s.name(), s.file(), aside);
  });
}

void Notices::probe() {
  if (std::string why = stores_.probeWrite(); !why.empty()) tellUnwritableStore(why);
}

Notices::~Notices() {
  stores_.onWriteFailed({});
  stores_.onKeptAside({});
}

// Once per run of failed saves (the store says when): the player learns that progress is not
// being kept, and plays on.
void Notices::showSaveNotice() {
  Clip* notice = ctx_.child("saveNotice");
  if (!notice) return;
  notice->setY(0);
  saveNoticeShown_ = true;
  ctx_.clock().after(ctx_.owner(), kSaveNoticeMs, [this] {
    if (Clip* n = ctx_.child("saveNotice")) n->setY(kHiddenY);
    saveNoticeShown_ = false;
  });
}

void Notices::showStoreNotice(const std::string& text, double x, std::function<bool()> stays) {
  Clip* notice = ctx_.child("storeNotice");
  if (!notice) return;
  if (Clip* msg = notice->child("msg")) msg->setText(text);
  notice->setPosition(x, 0);
  storeNotice_ = text;
  if (!stays()) {
    ctx_.clock().after(ctx_.owner(), kSaveNoticeMs, [this, text] {
      if (storeNotice_ == text) hideStoreNotice();
    });
    return;
  }
  notice->onEnterFrame(ctx_.owner(), "storeNoticeStays", [this, stays = std::move(stays)] {
    if (!stays()) hideStoreNotice();
  });
}

void Notices::hideStoreNotice() {
  storeNotice_.clear();
  if (Clip* notice = ctx_.main().child("storeNotice")) {
    notice->setY(kHiddenY);
    notice->offEnterFrame(ctx_.owner(), "storeNoticeStays");
  }
}

void Notices::tellUnwritableStore(const std::string& why) {
  size_t colon = why.find(": ");
  const platform::Catalogue& words = ctx_.runtime().stage().catalogue();
  // TRANSLATORS: {reason} is the system's own words (in English), {path} a folder's path.
  showStoreNotice(platform::fill(words.tr("Nothing can be saved in the game's folder ({reason}):\n"
                                          "{path}\n"
                                          "Play on without saving, or quit and make that folder writable."),
                                 {{"reason", why.substr(colon == std::string::npos ? 0 : colon + 2)},
                                  {"path", shortPath(stores_.dir(), kNoticePath)}}),
                  kCentredNoticeX, [this] { return !ctx_.on(Screen::Game); });
}

void Notices::tellKeptAside(const std::string& store, const std::filesystem::path& file,
                            const std::filesystem::path& aside) {
  // The player's choices are read as the game starts: told from then until a level is entered,
  // as an unwritable folder is.
  const platform::Catalogue& words = ctx_.runtime().stage().catalogue();
  if (store == platform::Preferences::kStoreName) {
    showStoreNotice(
        platform::fill(aside.empty() ? words.tr("Your preferences could not be read, nor moved out of the way:\n"
                                                "{path}\n"
                                                "stays as it is, and your choices are not kept.")
                                     : words.tr("Your preferences could not be read, so they were kept aside as\n"
                                                "{path}\n"
                                                "for you to look at. The game starts with its usual choices."),
                       {{"path", shortPath(aside.empty() ? file : aside, kNoticePath)}}),
        kCentredNoticeX, [this] { return !ctx_.on(Screen::Game); });
    return;
  }
  const engine::RoomEntry* row = nullptr;
  for (const engine::RoomEntry& r : rooms_.rows())
    if (r.room().storeName == store) row = &r;
  // TRANSLATORS: {path} is a file's path, on a line of its own.
  std::string text = platform::fill(
      aside.empty() ? words.tr("Your saved game could not be read, nor moved out of the way:\n"
                               "{path}\n"
                               "stays as it is, and nothing is saved over it.")
                    : words.tr("Your saved game could not be read, so it was kept aside as\n"
                               "{path}\n"
                               "for you to look at. A new game starts the level afresh."),
      {{"path", shortPath(aside.empty() ? file : aside, kNoticePath)}});
  // Told on the level's start page, which is being set up now: shown once it stands, and for
  // as long as it does.
  ctx_.clock().after(ctx_.owner(), 0, [this, text, level = row ? row->level : 0] {
    showStoreNotice(text, 0, [this, level] {
      const lifecycle::LevelController* live = game_.live();
      return ctx_.on(Screen::Game) && live && live->level() == level &&
             live->levelClip().currentLabel() == "PLAYPAGE";
    });
  });
}

void Notices::dump(nlohmann::json& o) const {
  o["saveNoticeShown"] = saveNoticeShown_;
  o["storeNotice"] = storeNotice_.empty() ? nlohmann::json(nullptr) : nlohmann::json(storeNotice_);
}

}  // namespace shell
