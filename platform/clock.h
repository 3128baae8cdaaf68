// The one clock: one-shot delays and repeating timers in milliseconds, run in time order on
// the virtual (headless) or real (desktop) time that the runtime feeds it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "platform/owner.h"

namespace platform {

using Micros = int64_t;
inline Micros msToMicros(double ms) { return static_cast<Micros>(ms * 1000.0 + 0.5); }

class Clock {
 public:
  using Task = std::function<void()>;
  using TaskId = uint64_t;

  Micros now() const { return now_; }

  // Runs fn once, ms from now, unless the owner is gone by then. Equal due times run in the
  // order they were set.
  TaskId after(OwnerRef owner, double ms, Task fn);
  // Runs fn every ms from now until stopped or the owner is gone.
  TaskId every(OwnerRef owner, double ms, Task fn);
  void stop(TaskId id);
  bool running(TaskId id) const;

  // Due time of the earliest live task, or -1.
  Micros nextDue() const;
  // Runs the earliest task if it is due at or before `until`; the clock moves to its due time.
  bool runNext(Micros until);
  // Moves the clock forward (never back) without running anything.
  void advanceTo(Micros t) {
    if (t > now_) now_ = t;
  }
  size_t pending() const { return tasks_.size(); }

 private:
  struct Entry {
    TaskId id;
    OwnerRef owner;
    Micros interval;  // 0: one-shot
    Task fn;
  };
  void prune();
  Micros now_ = 0;
  TaskId next_ = 0;
  // (due, sequence) -> task; sequence keeps equal due times in the order they were set.
  std::map<std::pair<Micros, uint64_t>, Entry> tasks_;
  uint64_t seq_ = 0;
};

}  // namespace platform
