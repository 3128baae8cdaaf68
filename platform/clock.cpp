/*
 * Keeps timers in a map sorted by due time and then by order of setting, so the front entry is the
 * next to run. Adding a timer only files it; the caller drives the clock through runNext, which
 * drops entries of dead owners, moves the time forward and calls one task. Stopping and querying
 * scan for the id, because the key holds times.
 */
#include "platform/clock.h"

namespace platform {

Clock::TaskId Clock::after(OwnerRef owner, double ms, Task fn) {
  TaskId id = ++next_;
  Micros due = now_ + std::max<Micros>(0, msToMicros(ms));
  tasks_.emplace(std::make_pair(due, ++seq_), Entry{id, std::move(owner), 0, std::move(fn)});
  return id;
}

Clock::TaskId Clock::every(OwnerRef owner, double ms, Task fn) {
  TaskId id = ++next_;
  // A zero interval would fire forever within one instant.
  Micros interval = std::max<Micros>(1000, msToMicros(ms));
  tasks_.emplace(std::make_pair(now_ + interval, ++seq_),
                 Entry{id, std::move(owner), interval, std::move(fn)});
  return id;
}

void Clock::stop(TaskId id) {
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it)
    if (it->second.id == id) {
      tasks_.erase(it);
      return;
    }
}

bool Clock::running(TaskId id) const {
  for (auto& [k, e] : tasks_)
    if (e.id == id && alive(e.owner)) return true;
  return false;
}

void Clock::prune() {
  std::erase_if(tasks_, [](const auto& kv) { return !alive(kv.second.owner); });
}

Micros Clock::nextDue() const {
  for (auto& [k, e] : tasks_)
    if (alive(e.owner)) return k.first;
  return -1;
}

bool Clock::runNext(Micros until) {
  prune();
  if (tasks_.empty()) return false;
  auto it = tasks_.begin();
  if (it->first.first > until) return false;
  Micros due = it->first.first;
  // Taken out of the map before the call, so the task can add or stop timers while it runs.
  Entry e = std::move(it->second);
  tasks_.erase(it);
  if (due > now_) now_ = due;
  if (e.interval > 0) {
    // Re-armed before it runs, so that the task may stop itself.
    tasks_.emplace(std::make_pair(due + e.interval, ++seq_),
                   Entry{e.id, e.owner, e.interval, e.fn});
  }
  if (alive(e.owner)) e.fn();
  return true;
}

}  // namespace platform
