// Owner tokens: anything scheduled or attached on behalf of an object (a delay, a timer, a
// tween, a frame script, an event handler) carries the owner's token and is skipped once the
// owner is gone. This is how a dropped level controller is kept from ever running again.
#pragma once

#include <memory>

namespace platform {

using OwnerRef = std::weak_ptr<const void>;

class Owner {
 public:
  Owner() : token_(std::make_shared<char>(0)) {}
  Owner(const Owner&) = delete;
  Owner& operator=(const Owner&) = delete;

  OwnerRef ref() const { return token_; }
  // Ends everything tied to this owner at once, before the object itself goes (an object
  // dropped while one of its own handlers runs is destroyed later, but must be silent now).
  void revoke() { token_.reset(); }
  bool revoked() const { return token_ == nullptr; }
  operator OwnerRef() const { return token_; }  // NOLINT: passing an Owner where a ref is wanted

 private:
  std::shared_ptr<const char> token_;
};

inline bool alive(const OwnerRef& r) { return !r.expired(); }

// Two refs name the same owner (used to recognise "the same handler attached twice").
inline bool sameOwner(const OwnerRef& a, const OwnerRef& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace platform
