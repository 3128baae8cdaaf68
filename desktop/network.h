// The desktop's network state: the interface list of the system, read again every few seconds,
// or a fixed state given on the command line for play without a network.
#pragma once

#include <ifaddrs.h>

#include <optional>
#include <vector>

#include "platform/services.h"

namespace desktop {

// One entry per interface name, in the order first met; an interface is active when it is up
// and running and is not the loopback (getifaddrs lists an interface once per address).
std::vector<platform::NetworkInterface> interfacesFrom(const ifaddrs* list);

class DesktopNetwork : public platform::Network {
 public:
  static constexpr int kPollMs = 3000;

  // `forced`: on reports one active interface "override", off one inactive; unset reads the
  // system's list.
  explicit DesktopNetwork(std::optional<bool> forced);

  std::optional<std::vector<platform::NetworkInterface>> interfaces() const override {
    return list_;
  }
  // Reads the system's list again and emits `changed` when the set of active interfaces is
  // not what it was. Nothing happens while the state is forced.
  void poll();
  // The same with a list in hand (nothing: the system gave none).
  void update(std::optional<std::vector<platform::NetworkInterface>> list);

 private:
  bool forced_ = false;
  std::optional<std::vector<platform::NetworkInterface>> list_;
};

}  // namespace desktop
