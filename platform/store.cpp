#include "platform/store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/json_reader.h"

namespace platform {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

constexpr int64_t kFormat = 1;
// A saved level is about 1 KB nested 4 deep: a file past these is no save of ours, and is
// refused before it is parsed (docs/saves.md).
constexpr reader::Limits kStoreLimits{1u << 20, 32};

// Quoted and escaped, so that a name or key holding anything stays on one readable line.
std::string quote(std::string_view s) {
  return nlohmann::json(std::string(s))
      .dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

std::string errnoText(int err) { return std::strerror(err); }

// First non-finite double within v: JSON has no way to write it.
bool holdsNonFinite(const Value& v) {
  if (v.isDouble()) return !std::isfinite(v.asDouble());
  if (v.isList())
    for (const Value& item : v.asList())
      if (holdsNonFinite(item)) return true;
  return false;
}

Value fromJsonAt(const ordered_json& j, const std::string& where) {
  auto fail = [&](const char* what) -> Value {
    throw std::invalid_argument(std::string(what) + " is not a stored value type" +
                                (where.empty() ? "" : " (at " + where + ")"));
  };
  switch (j.type()) {
    case ordered_json::value_t::boolean:
      return j.get<bool>();
    case ordered_json::value_t::number_integer:
      return j.get<int64_t>();
    case ordered_json::value_t::number_unsigned: {
      // The parser gives every non-negative integer as unsigned.
      uint64_t u = j.get<uint64_t>();
      if (u > static_cast<uint64_t>(INT64_MAX)) return fail("an integer above 2^63-1");
      return static_cast<int64_t>(u);
    }
    case ordered_json::value_t::number_float:
      return j.get<double>();
    case ordered_json::value_t::string:
      return j.get<std::string>();
    case ordered_json::value_t::array: {
      Value::List list;
      list.reserve(j.size());
      for (size_t i = 0; i < j.size(); ++i)
        list.push_back(fromJsonAt(j[i], where + "[" + std::to_string(i) + "]"));
      return list;
    }
    case ordered_json::value_t::null:
      return fail("null");
    case ordered_json::value_t::object:
      return fail("an object");
    default:
      return fail(j.type_name());
  }
}

// One system call that changes the store folder, through the test seam: the hook sees it
// first and may fail it with an errno value instead.
template <class Call>
auto through(const StoreHooks& hooks, const SystemCall& c, Call&& call) -> decltype(call()) {
  if (hooks.systemCall)
    if (int err = hooks.systemCall(c); err != 0) {
      errno = err;
      return -1;
    }
  return call();
}

// Syncs a folder so that a rename or unlink inside it survives a crash. Some file systems
// cannot sync a folder (EINVAL); nothing more can be done there.
std::string syncDir(const fs::path& dir, const StoreHooks& h) {
  int fd = through(h, {SysCall::OpenFolder, dir},
                   [&] { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return "cannot open the folder " + dir.string() + ": " + errnoText(errno);
  int rc = through(h, {SysCall::SyncFolder, dir}, [&] { return ::fsync(fd); });
  int err = errno;
  ::close(fd);
  if (rc != 0 && err != EINVAL)
    return "cannot sync the folder " + dir.string() + ": " + errnoText(err);
  return {};
}

int unlinkThrough(const fs::path& p, const StoreHooks& h) {
  return through(h, {SysCall::Unlink, p}, [&] { return ::unlink(p.c_str()); });
}

// The folder and its parents, as a save makes them. Empty, or why they could not be made.
std::string makeFolder(const fs::path& dir, const StoreHooks& h) {
  std::error_code ec;
  int made = through(h, {SysCall::MakeFolder, dir}, [&] {
    fs::create_directories(dir, ec);
    return ec ? -1 : 0;
  });
  if (made == 0) return {};
  return ec ? ec.message() : errnoText(errno);
}

// Writes text to tmp, syncs it and renames it over file. Returns what went wrong, or empty.
// Whatever fails, and wherever the process ends, file is either the old file or the whole new
// one: the data is on disk before the name points at it, and the old file is never removed
// first (the rename replaces it in one step).
std::string writeAtomically(const fs::path& dir, const fs::path& file, const fs::path& tmp,
                            const std::string& text, const StoreHooks& h) {
  if (std::string why = makeFolder(dir, h); !why.empty())
    return "cannot create the folder " + dir.string() + ": " + why;

  // A fresh inode each time: a .tmp left by a crash may be linked elsewhere. Whatever stops
  // the unlink also stops the exclusive create below, which reports it.
  (void)unlinkThrough(tmp, h);
  int fd = through(h, {SysCall::Create, tmp}, [&] {
    return ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  });
  if (fd < 0) return "cannot create " + tmp.string() + ": " + errnoText(errno);

  auto failAfterCreate = [&](const std::string& what, int err) {
    ::close(fd);
    (void)unlinkThrough(tmp, h);
    return what + ": " + errnoText(err);
  };
  // In two halves at least, so that a writer cut off between them leaves half a file.
  auto writeAll = [&](const char* p, size_t left) -> int {
    while (left > 0) {
      ssize_t n = through(h, {SysCall::Write, tmp, nullptr, {p, left}},
                          [&] { return ::write(fd, p, left); });
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      p += n;
      left -= static_cast<size_t>(n);
    }
    return 0;
  };
  size_t half = text.size() / 2;
  int werr = writeAll(text.data(), half);
  if (werr == 0) werr = writeAll(text.data() + half, text.size() - half);
  if (werr != 0) return failAfterCreate("cannot write " + tmp.string(), werr);
  if (through(h, {SysCall::Sync, tmp}, [&] { return ::fsync(fd); }) != 0)
    return failAfterCreate("cannot sync " + tmp.string(), errno);
  bool closed = false;
  if (through(h, {SysCall::Close, tmp}, [&] { return closed = true, ::close(fd); }) != 0) {
    int err = errno;
    if (!closed) ::close(fd);  // failed by the seam: a failed close leaves nothing open either
    (void)unlinkThrough(tmp, h);
    return "cannot close " + tmp.string() + ": " + errnoText(err);
  }
  if (through(h, {SysCall::Rename, tmp, &file},
              [&] { return ::rename(tmp.c_str(), file.c_str()); }) != 0) {
    int err = errno;
    (void)unlinkThrough(tmp, h);
    return "cannot replace " + file.string() + ": " + errnoText(err);
  }
  return syncDir(dir, h);
}

// Renames from to to unless to exists. 0, or an errno value (EEXIST when to is taken).
int renameNoReplace(const fs::path& from, const fs::path& to, const StoreHooks& h) {
#ifdef __EMSCRIPTEN__
  // The browser's in-memory file system has neither renameat2 nor hard links, and the page is
  // its only writer: nobody can take the name between the look and the rename.
  std::error_code ec;
  if (fs::exists(to, ec)) return EEXIST;
  return through(h, {SysCall::Rename, from, &to},
                 [&] { return ::rename(from.c_str(), to.c_str()); }) == 0 ? 0 : errno;
#else
  if (through(h, {SysCall::Rename, from, &to}, [&] {
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
      }) == 0)
    return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot rename without replacing: a hard link fails on a taken name too.
  if (through(h, {SysCall::Link, from, &to}, [&] { return ::link(from.c_str(), to.c_str()); }) != 0)
    return errno;
  if (unlinkThrough(from, h) != 0) {
    int err = errno;
    (void)unlinkThrough(to, h);
    return err;
  }
  return 0;
#endif
}

// The whole file, or what stopped the read; never more than the size limit and one byte.
std::string readWhole(const fs::path& file, std::string& out) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errnoText(errno);
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return errnoText(err);
    }
    out.append(buf, static_cast<size_t>(n));
    if (out.size() > kStoreLimits.maxBytes) {
      ::close(fd);
      return "it is larger than the limit of " + std::to_string(kStoreLimits.maxBytes) + " bytes";
    }
  }
  ::close(fd);
  return {};
}

void writeToStderr(const std::string& line) { std::cerr << line << '\n'; }

}  // namespace

// --- Value --------------------------------------------------------------------------------

const char* Value::typeName() const {
  static constexpr const char* kNames[] = {"true or false", "a whole number", "a number with a fraction",
                                           "a text", "a list"};
  return kNames[data.index()];
}

ordered_json Value::toJson() const {
  return std::visit(
      [](const auto& x) -> ordered_json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, List>) {
          ordered_json a = ordered_json::array();
          for (const Value& item : x) a.push_back(item.toJson());
          return a;
        } else {
          return ordered_json(x);
        }
      },
      data);
}

Value Value::fromJson(const ordered_json& j) { return fromJsonAt(j, ""); }

std::ostream& operator<<(std::ostream& os, const Value& v) {
  return os << v.toJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// --- Store --------------------------------------------------------------------------------

Store::Store(std::string name, fs::path dir, std::shared_ptr<ErrorSink> sink,
             std::shared_ptr<StoreHooks> hooks)
    : name_(std::move(name)),
      dir_(std::move(dir)),
      file_(dir_ / (name_ + ".json")),
      sink_(std::move(sink)),
      hooks_(std::move(hooks)),
      // The player was told at start that nothing can be saved here: the first failure of
      // this store is not told again.
      failing_(hooks_->unwritable) {}

const Value* Store::find(std::string_view key) const {
  for (const auto& [k, v] : entries_)
    if (k == key) return &v;
  return nullptr;
}

void Store::set(std::string key, Value v) {
  for (auto& [k, old] : entries_)
    if (k == key) {
      old = std::move(v);
      return;
    }
  entries_.emplace_back(std::move(key), std::move(v));
}

std::vector<std::string> Store::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [k, v] : entries_) out.push_back(k);
  return out;
}

void Store::report(const std::string& what) const {
  std::string line = "store " + quote(name_) + ": " + what;
  if (*sink_)
    (*sink_)(line);
  else
    writeToStderr(line);
}

void Store::load() {
  entries_.clear();
  std::error_code ec;
  fs::file_status st = fs::status(file_, ec);
  if (st.type() == fs::file_type::not_found) return;  // never written: an empty store
  if (ec) {
    keepAside("the file cannot be examined: " + ec.message());
    return;
  }
  if (st.type() != fs::file_type::regular) {
    keepAside("the file is not a regular file");
    return;
  }

  std::string text;
  if (std::string err = readWhole(file_, text); !err.empty()) {
    keepAside("the file cannot be read: " + err);
    return;
  }
  if (text.empty()) {
    keepAside("the file is empty");
    return;
  }

  // Every fault of the library is a fault of the file: nothing it throws may end the game.
  try {
    readEntries(text);
  } catch (const std::exception& e) {
    keepAside(std::string("the file cannot be parsed: ") + e.what());
  }
}

void Store::readEntries(const std::string& text) {
  // Duplicate keys are damage: the library alone would keep the last without a word.
  ordered_json root = reader::parseOrdered(file_.string(), text, kStoreLimits);

  auto header = [&]() -> std::string {
    if (!root.is_object()) return "the top level is not an object";
    for (const auto& [k, v] : root.items())
      if (k != "format" && k != "store" && k != "keys") return "unknown header member " + quote(k);
    if (!root.contains("format")) return "no \"format\"";
    const ordered_json& format = root["format"];
    if (!format.is_number_integer() || format.get<int64_t>() != kFormat)
      return "\"format\" is " + format.dump() + ", not " + std::to_string(kFormat);
    if (!root.contains("store") || !root["store"].is_string()) return "no \"store\" name";
    if (root["store"].get<std::string>() != name_)
      return "it belongs to store " + quote(root["store"].get<std::string>());
    if (!root.contains("keys") || !root["keys"].is_object()) return "no \"keys\" object";
    return {};
  }();
  if (!header.empty()) {
    keepAside("not a store file: " + header);
    return;
  }

  std::vector<std::pair<std::string, Value>> entries;
  for (const auto& [k, v] : root["keys"].items()) {
    try {
      entries.emplace_back(k, Value::fromJson(v));
    } catch (const std::invalid_argument& e) {
      keepAside("key " + quote(k) + ": " + e.what());
      return;
    }
  }
  entries_ = std::move(entries);
}

bool Store::flush() {
  // The damaged file was reported when it could not be moved: a retry that fails again says
  // nothing more on stderr, but the player still learns that the game is not being saved.
  if (pendingAside_ && moveAside(*pendingAside_, true).empty())
    return writeFailed("the damaged file " + file_.string() + " is in the way", true);

  std::string text = "{\n  \"format\": " + std::to_string(kFormat) +
                     ",\n  \"store\": " + quote(name_) + ",\n  \"keys\": {";
  for (size_t i = 0; i < entries_.size(); ++i) {
    const auto& [key, value] = entries_[i];
    if (holdsNonFinite(value)) {
      return writeFailed("not written: key " + quote(key) +
                         " holds NaN or infinity, which JSON cannot store");
    }
    try {
      // Default (strict) dump: invalid UTF-8 throws rather than being silently altered.
      text +=
          (i == 0 ? "\n    " : ",\n    ") + ordered_json(key).dump() + ": " + value.toJson().dump();
    } catch (const ordered_json::type_error& e) {
      return writeFailed("not written: key " + quote(key) + ": " + e.what());
    }
  }
  text += entries_.empty() ? "}\n}\n" : "\n  }\n}\n";

  fs::path tmp = file_;
  tmp += ".tmp";
  std::string err = writeAtomically(dir_, file_, tmp, text, *hooks_);
  if (!err.empty()) return writeFailed("could not write " + file_.string() + ": " + err);
  failing_ = false;
  return true;
}

bool Store::writeFailed(const std::string& what, bool reported) {
  if (failing_) return false;
  failing_ = true;
  if (!reported) report(what);
  if (hooks_->writeFailed) hooks_->writeFailed(*this, what);
  return false;
}

bool Store::clear() {
  entries_.clear();
  // A damaged file is kept for the player, never removed: only moved out of the way.
  if (pendingAside_) return !moveAside(*pendingAside_, true).empty();
  if (unlinkThrough(file_, *hooks_) != 0) {
    // No such file, or no such folder (a file stands in its place): nothing to remove.
    if (errno == ENOENT || errno == ENOTDIR) return true;
    report("could not remove " + file_.string() + ": " + errnoText(errno));
    return false;
  }
  std::string err = syncDir(dir_, *hooks_);
  if (!err.empty()) report("removed " + file_.string() + " but " + err);
  return true;
}

fs::path Store::keepAside(const std::string& reason) {
  entries_.clear();
  return moveAside(reason, false);
}

// quietOnFailure: the failure was reported already, on the first try.
fs::path Store::moveAside(std::string reason, bool quietOnFailure) {  // a copy: it may be pendingAside_
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file_, ec))) {
    pendingAside_.reset();
    report(reason + "; there is no file " + file_.string() + " to keep");
    return {};
  }
  constexpr int kMaxTries = 100;
  int err = 0;
  for (int n = 1; n <= kMaxTries; ++n) {
    fs::path aside = dir_ / (name_ + ".damaged-" + std::to_string(n) + ".json");
    err = renameNoReplace(file_, aside, *hooks_);
    if (err == EEXIST) continue;
    if (err != 0) break;
    pendingAside_.reset();
    std::string syncErr = syncDir(dir_, *hooks_);
    report(reason + "; kept the damaged file " + file_.string() + " as " + aside.string() +
           (syncErr.empty() ? "" : " (" + syncErr + ")"));
    if (hooks_->keptAside) hooks_->keptAside(*this, aside);
    return aside;
  }
  pendingAside_ = reason;
  if (quietOnFailure) return {};
  report(reason + "; could not move the damaged file " + file_.string() + " aside (" +
         (err == EEXIST ? "every name up to .damaged-" + std::to_string(kMaxTries) + " is taken"
                        : errnoText(err)) +
         "), so it stays in place and will not be overwritten");
  if (hooks_->keptAside) hooks_->keptAside(*this, {});
  return {};
}

// --- StoreFolder --------------------------------------------------------------------------

StoreFolder::StoreFolder(fs::path dir)
    : dir_(std::move(dir)),
      sink_(std::make_shared<ErrorSink>(writeToStderr)),
      hooks_(std::make_shared<StoreHooks>()) {
  // A .tmp left by a crash is never read; removed at start, it does not lie about for ever.
  // Only plain files of store names: anything else in a .tmp's place makes the writes fail,
  // and they say so.
  std::error_code ec;
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    constexpr std::string_view kTmp = ".json.tmp";
    if (n.size() <= kTmp.size() || !n.ends_with(kTmp)) continue;
    if (!validName(std::string_view(n).substr(0, n.size() - kTmp.size()))) continue;
    if (it->symlink_status(ec).type() == fs::file_type::regular) ::unlink(it->path().c_str());
  }
}

fs::path StoreFolder::defaultDir(const std::string& app) {
  // Relative XDG paths are to be ignored: they would depend on the working folder.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / app;
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* pw = ::getpwuid(::getuid());
    home = pw && pw->pw_dir && *pw->pw_dir ? pw->pw_dir : ".";
  }
  return fs::path(home) / ".local" / "share" / app;
}

bool StoreFolder::validName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::shared_ptr<Store> StoreFolder::open(const std::string& name) {
  if (!validName(name))
    throw std::invalid_argument("invalid store name " + quote(name) +
                                ": use 1 to 64 of the characters A-Z a-z 0-9 _ -");
  if (auto it = stores_.find(name); it != stores_.end()) return it->second;
  std::shared_ptr<Store> store(new Store(name, dir_, sink_, hooks_));
  store->load();
  stores_.emplace(name, store);
  return store;
}

std::string StoreFolder::probeWrite() {
  const StoreHooks& h = *hooks_;
  // A name of the kind a store's temp file has, so that one left by a crash is removed at the
  // next start; the process id keeps two running games apart.
  const fs::path probe = dir_ / ("write-probe-" + std::to_string(::getpid()) + ".json.tmp");
  auto fail = [&](const std::string& what) {
    hooks_->unwritable = true;
    std::string line = "store folder " + quote(dir_.string()) + ": " + what +
                       "; nothing played here can be saved";
    (*sink_)(line);  // never empty: setErrorSink puts stderr back in its place
    return what;
  };
  if (std::string why = makeFolder(dir_, h); !why.empty()) return fail("cannot create it: " + why);
  int fd = through(h, {SysCall::Create, probe}, [&] {
    return ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  });
  if (fd < 0) return fail("cannot write in it: " + errnoText(errno));
  const char byte = '\n';
  int err = 0;
  if (through(h, {SysCall::Write, probe, nullptr, {&byte, 1}}, [&] { return ::write(fd, &byte, 1); }) != 1 ||
      through(h, {SysCall::Sync, probe}, [&] { return ::fsync(fd); }) != 0)
    err = errno;
  ::close(fd);
  (void)unlinkThrough(probe, h);
  if (err != 0) return fail("cannot write in it: " + errnoText(err));
  hooks_->unwritable = false;
  return {};
}

void StoreFolder::onKeptAside(std::function<void(const Store&, const fs::path&)> fn) {
  hooks_->keptAside = std::move(fn);
}

void StoreFolder::onWriteFailed(std::function<void(const Store&, const std::string&)> fn) {
  hooks_->writeFailed = std::move(fn);
}

void StoreFolder::setSystemCalls(std::function<int(const SystemCall&)> fn) {
  hooks_->systemCall = std::move(fn);
}

const char* sysCallName(SysCall c) {
  static constexpr const char* kNames[] = {"mkdir",  "unlink", "open",  "write",
                                           "fsync",  "close",  "rename", "link",
                                           "open folder", "fsync folder"};
  return kNames[static_cast<int>(c)];
}

void StoreFolder::setErrorSink(ErrorSink sink) {
  *sink_ = sink ? std::move(sink) : ErrorSink(writeToStderr);
}

}  // namespace platform
