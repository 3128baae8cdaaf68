// Puzzle: a zoom view's puzzle, of whichever kind, or none. A kind (puzzles/<kind>.h) is a
// struct of named fields with pieceNames() and run(), and, when its run keeps anything while
// its interior is shown, a State with dump(state, out) (else, if it has fields the driver
// shows, dump(out)). A Puzzle holds one by value, so that a room, the room's state and the
// engine's systems need not know the kinds, and touching one kind rebuilds only what
// describes or plays it. A new kind needs no edit here.
#pragma once

#include <any>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {
class Clip;
using ClipPtr = std::shared_ptr<Clip>;
}  // namespace platform

namespace engine {

class PuzzleContext;

// What a zoom view's puzzle makes while its interior is shown: armed by the view's ArmLock
// step, it answers the taps on its pieces (puzzles/<kind>.cpp). Nothing of a run is saved:
// every arming starts it again.
class PuzzleRun {
 public:
  virtual ~PuzzleRun() = default;
  // The ArmLock step of `interior`, standing at `label`.
  virtual void arm(platform::Clip& interior, const std::string& label) = 0;
};

class Puzzle {
 public:
  Puzzle() = default;
  // A kind is a puzzle.
  template <class Kind>
    requires(!std::is_same_v<std::decay_t<Kind>, Puzzle>)
  Puzzle(Kind kind) : kind_(std::make_shared<const Model<Kind>>(std::move(kind))) {}  // NOLINT(google-explicit-constructor)

  explicit operator bool() const { return kind_ != nullptr; }
  // The children the puzzle names in its interior (the --validate check).
  std::vector<std::string> pieceNames() const { return kind_ ? kind_->pieceNames() : std::vector<std::string>{}; }
  // Its state before its first arming (kept in the room's state); empty for none.
  std::any freshState() const { return kind_ ? kind_->freshState() : std::any{}; }
  // Its state as the driver dumps it.
  void dump(const std::any& state, nlohmann::json& out) const {
    if (kind_) kind_->dump(state, out);
  }
  // The run that arms and plays it (null: none).
  std::unique_ptr<PuzzleRun> run(PuzzleContext& ctx, int zoom) const {
    return kind_ ? kind_->run(ctx, zoom) : nullptr;
  }
  // The kind itself when it is K, else null (a test that varies a room's puzzle). Copies of a
  // puzzle share its kind until one is changed this way, which makes the kind its own.
  // The kind itself when it is K, else null, for reading.
  template <class K>
  const K* is() const {
    auto* m = dynamic_cast<const Model<K>*>(kind_.get());
    return m ? &m->kind : nullptr;
  }
  template <class K>
  K* as() {
    auto* m = dynamic_cast<const Model<K>*>(kind_.get());
    if (!m) return nullptr;
    auto own = std::make_shared<Model<K>>(*m);
    K* kind = &own->kind;
    kind_ = std::move(own);
    return kind;
  }

 private:
  struct Concept {
    virtual ~Concept() = default;
    virtual std::vector<std::string> pieceNames() const = 0;
    virtual std::any freshState() const = 0;
    virtual void dump(const std::any& state, nlohmann::json& out) const = 0;
    virtual std::unique_ptr<PuzzleRun> run(PuzzleContext& ctx, int zoom) const = 0;
  };
  template <class K>
  struct Model final : Concept {
    explicit Model(K k) : kind(std::move(k)) {}
    std::vector<std::string> pieceNames() const override { return kind.pieceNames(); }
    std::any freshState() const override {
      if constexpr (requires { typename K::State; })
        return typename K::State{};
      else
        return std::any{};
    }
    void dump(const std::any& state, nlohmann::json& out) const override {
      if constexpr (requires { typename K::State; }) {
        if (const auto* s = std::any_cast<typename K::State>(&state)) kind.dump(*s, out);
      } else if constexpr (requires { kind.dump(out); }) {
        kind.dump(out);
      }
    }
    std::unique_ptr<PuzzleRun> run(PuzzleContext& ctx, int zoom) const override { return kind.run(ctx, zoom); }
    K kind;
  };
  std::shared_ptr<const Concept> kind_;
};

}  // namespace engine
