// The local persistent key-value store: named stores of typed values, one JSON file each.
//
// On disk, store "survival_01" lives in <folder>/survival_01.json:
//
//   {
//     "format": 1,
//     "store": "survival_01",
//     "keys": {
//       "level": 2,
//       "time": 41.5,
//       "solved": true,
//       "items": ["",1,0,0,0]
//     }
//   }
//
// - "format" is the integer 1; "store" repeats the store's name; "keys" holds one member per
//   key, in the order the keys were first written, each on its own line for a human reader.
// - A value is a boolean, an integer (JSON number without fraction or exponent, within 64-bit
//   signed range), a double (always written with a "." or an exponent, so 3.0 stays a double),
//   a string (UTF-8), or a list of values nested to any depth. Null and objects are not values.
//   NaN, infinity and strings that are not UTF-8 have no JSON form: flush() refuses them and
//   names the key.
// - A file that is empty, cannot be parsed, or is not exactly this shape (another format
//   number, another store name, extra header members, a null or object value) is damaged: it is
//   renamed to <name>.damaged-<n>.json beside it (the first n of 1..100 not taken), one line
//   naming both paths and the fault goes to the error sink, and the store opens empty. A
//   damaged file is never deleted or overwritten: if it cannot be moved it stays in place, and
//   flush() and clear() retry the move and fail until it succeeds.
// - Writes go to <name>.json.tmp, are synced, and are renamed over <name>.json, so the real name
//   always holds a whole file. A .tmp left by a crash is never read; it is removed when the
//   store is opened.
// - A file above 1 MiB or nested deeper than 32 is damaged, refused before it is parsed; so is
//   one with a key written twice.
//
// Store names come from code but are checked like outside input: [A-Za-z0-9_-]{1,64}.
// StoreFolder::open throws std::invalid_argument for any other name and touches no file.
// Not thread-safe: stores are used from the game thread only.
#pragma once

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// One stored value. Comparison is exact: int 1, double 1.0 and true are three different values.
struct Value {
  using List = std::vector<Value>;

  // Implicit, so that store.set("lives", 3) and List{"", 1, 0} read naturally.
  Value(bool b) : data(b) {}  // NOLINT
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char> &&
             (std::signed_integral<T> || sizeof(T) < sizeof(int64_t)))
  Value(T i) : data(static_cast<int64_t>(i)) {}  // NOLINT: no unsigned 64-bit, it may not fit
  Value(double d) : data(d) {}                         // NOLINT
  Value(std::string s) : data(std::move(s)) {}         // NOLINT
  Value(std::string_view s) : data(std::string(s)) {}  // NOLINT
  Value(const char* s) : data(std::string(s)) {}       // NOLINT: else a literal would be a bool
  Value(List l) : data(std::move(l)) {}                // NOLINT

  bool isBool() const { return std::holds_alternative<bool>(data); }
  bool isInt() const { return std::holds_alternative<int64_t>(data); }
  bool isDouble() const { return std::holds_alternative<double>(data); }
  bool isString() const { return std::holds_alternative<std::string>(data); }
  bool isList() const { return std::holds_alternative<List>(data); }

  // Each throws std::bad_variant_access when the value holds another type.
  bool asBool() const { return std::get<bool>(data); }
  int64_t asInt() const { return std::get<int64_t>(data); }
  double asDouble() const { return std::get<double>(data); }
  const std::string& asString() const { return std::get<std::string>(data); }
  const List& asList() const { return std::get<List>(data); }

  // What a message calls the value's type, article included: "true or false", "a whole number",
  // "a number with a fraction", "a text" or "a list" ("TIMECNT is a text, not a number").
  const char* typeName() const;

  bool operator==(const Value&) const = default;

  nlohmann::ordered_json toJson() const;
  // Throws std::invalid_argument naming the JSON type and where it sits within nested lists.
  static Value fromJson(const nlohmann::ordered_json& j);

  std::variant<bool, int64_t, double, std::string, List> data;
};

// Compact JSON, for test output and messages.
std::ostream& operator<<(std::ostream& os, const Value& v);

using ErrorSink = std::function<void(const std::string& line)>;

// The system calls by which a store changes its folder or makes a change durable, each seen
// by a test seam before it is made: the seam may end the process there, as a crash would, or
// fail the call with an errno value. A write makes, in order: mkdir (of the folder and its
// parents), unlink (of a stale temp file), open (the temp file, created), write (twice or
// more), fsync, close, rename (over the store's file), open folder, fsync folder.
enum class SysCall { MakeFolder, Unlink, Create, Write, Sync, Close, Rename, Link, OpenFolder, SyncFolder };
const char* sysCallName(SysCall c);  // "fsync", "rename", ... for messages

struct SystemCall {
  SysCall call;
  const std::filesystem::path& path;              // the file or folder it acts on
  const std::filesystem::path* to = nullptr;      // rename, link: the new name
  std::string_view data{};                        // write: the bytes
};

class Store;
struct StoreHooks {
  std::function<void(const Store&, const std::string&)> writeFailed;
  std::function<void(const Store&, const std::filesystem::path& aside)> keptAside;
  bool unwritable = false;  // the last probe found the folder unwritable
  // 0: make the call; else the call fails with this errno value instead.
  std::function<int(const SystemCall&)> systemCall;
};

// One named store. Changes stay in memory until flush().
class Store {
 public:
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  const std::string& name() const { return name_; }
  const std::filesystem::path& file() const { return file_; }

  size_t size() const { return entries_.size(); }
  bool has(std::string_view key) const { return find(key) != nullptr; }
  // Null if absent. Valid until the next set() of a new key, clear() or keepAside().
  const Value* get(std::string_view key) const { return find(key); }
  // A key written again keeps its place in the order.
  void set(std::string key, Value v);
  std::vector<std::string> keys() const;  // in first-written order

  // Writes the whole store atomically, creating the folder if needed. On failure returns false
  // and leaves the previous file as it was; the first failure of a run of them reports one line
  // and calls the folder's onWriteFailed, the later ones are silent until a write succeeds.
  bool flush();
  // Removes every key and the file on disk. False (and one line) if the file could not be
  // removed. A damaged file still waiting to be moved aside is kept, not removed.
  bool clear();

  // Keeps a damaged file for the player: renames it beside itself to a name not yet taken,
  // reports one line naming the store, both paths and the reason, and empties the store in
  // memory. Used when the file cannot be read, and by the game when it parses but its contents
  // are unusable. Returns the new path; empty if there was no file or it could not be moved (in
  // which case flush() retries the move and writes nothing until it succeeds).
  std::filesystem::path keepAside(const std::string& reason);

 private:
  friend class StoreFolder;
  Store(std::string name, std::filesystem::path dir, std::shared_ptr<ErrorSink> sink,
        std::shared_ptr<StoreHooks> hooks);

  const Value* find(std::string_view key) const;
  void load();
  void readEntries(const std::string& text);
  std::filesystem::path moveAside(std::string reason, bool quietOnFailure);
  void report(const std::string& what) const;
  bool writeFailed(const std::string& what, bool reported = false);

  std::string name_;
  std::filesystem::path dir_;
  std::filesystem::path file_;
  std::shared_ptr<ErrorSink> sink_;
  std::shared_ptr<StoreHooks> hooks_;
  bool failing_;  // the last write failed, and was reported (or the folder is known unwritable)
  // Few keys (the game writes 17): a vector keeps their order and a linear search is enough.
  std::vector<std::pair<std::string, Value>> entries_;
  // Set while a damaged file could not be moved aside: it must not be overwritten.
  std::optional<std::string> pendingAside_;
};

// The folder where stores live; keeps one Store object per name.
class StoreFolder {
 public:
  explicit StoreFolder(std::filesystem::path dir);

  // The data folder of the application named `app`: $XDG_DATA_HOME/<app> when XDG_DATA_HOME
  // is an absolute path, else $HOME/.local/share/<app> (the account's home when HOME is unset).
  static std::filesystem::path defaultDir(const std::string& app);
  static bool validName(std::string_view name);

  const std::filesystem::path& dir() const { return dir_; }

  // Reads the store's file now (a missing file is an empty store). The same name again gives
  // the same Store. Throws std::invalid_argument for a name outside [A-Za-z0-9_-]{1,64}.
  std::shared_ptr<Store> open(const std::string& name);

  // Where error lines go, for stores opened before and after; the default (or an empty
  // function) writes each line to stderr.
  void setErrorSink(ErrorSink sink);
  // Tries a write in the folder now, as a save makes one (the folder created as the first save
  // would, a temp file written, synced and removed), touching no store. Empty, or why the
  // folder cannot be written: then one line goes to the error sink, and the first failed save
  // of each store opened afterwards is not reported again (the player was told already).
  std::string probeWrite();
  // Called when a damaged file was moved aside (`aside` its new path), or could not be and
  // stays in place (`aside` empty); the error line has been written.
  void onKeptAside(std::function<void(const Store&, const std::filesystem::path& aside)> fn);
  // Called once when a store's writes start failing (the game tells the player); again only
  // after a write has succeeded in between.
  void onWriteFailed(std::function<void(const Store&, const std::string& why)> fn);
  // Test seam: sees every system call that changes the folder (SysCall) before it is made.
  void setSystemCalls(std::function<int(const SystemCall&)> fn);

 private:
  std::filesystem::path dir_;
  std::shared_ptr<ErrorSink> sink_;
  std::shared_ptr<StoreHooks> hooks_;
  std::map<std::string, std::shared_ptr<Store>, std::less<>> stores_;
};

}  // namespace platform
