/*
 * Folds the system's linked list of addresses into one entry per interface name and keeps the
 * latest result in list_. The constructor fills it, poll() reads the system again and hands the
 * result to update(), which alone swaps the list and signals listeners.
 */
#include "desktop/network.h"

#include <net/if.h>

#include <algorithm>
#include <set>
#include <string>

namespace desktop {

using platform::NetworkInterface;

std::vector<NetworkInterface> interfacesFrom(const ifaddrs* list) {
  std::vector<NetworkInterface> out;
  for (const ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    unsigned flags = a->ifa_flags;
    bool active = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    auto it = std::find_if(out.begin(), out.end(),
                           [&](const NetworkInterface& i) { return i.name == a->ifa_name; });
    // An interface met again is active if any of its entries is: eth0 listed down, then up and
    // running, ends as one active entry.
    if (it == out.end())
      out.push_back({a->ifa_name, active});
    else
      it->active = it->active || active;
  }
  return out;
}

namespace {

std::optional<std::vector<NetworkInterface>> systemInterfaces() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return std::nullopt;
  auto out = interfacesFrom(list);
  ::freeifaddrs(list);
  return out;
}

std::set<std::string> activeNames(const std::optional<std::vector<NetworkInterface>>& list) {
  std::set<std::string> names;
  if (list)
    for (auto& i : *list)
      if (i.active) names.insert(i.name);
  return names;
}

}  // namespace

DesktopNetwork::DesktopNetwork(std::optional<bool> forced) : forced_(forced.has_value()) {
  if (forced)
    list_ = std::vector<NetworkInterface>{{"override", *forced}};
  else
    list_ = systemInterfaces();
}

void DesktopNetwork::poll() {
  if (!forced_) update(systemInterfaces());
}

void DesktopNetwork::update(std::optional<std::vector<NetworkInterface>> list) {
  // Compared before list_ is replaced. A failed read counts as no active names, so going from an
  // idle list to none emits nothing.
  bool same = activeNames(list) == activeNames(list_);
  list_ = std::move(list);
  if (!same) changed.emit();
}

}  // namespace desktop
