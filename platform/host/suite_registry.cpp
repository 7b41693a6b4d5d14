/*
 * Keeps one entry for each suite name, holding its version, its record and a count of outstanding
 * acquisitions. Acquiring and releasing find the entry through the same lookup and move the count
 * by one. They report failure by code, since plug-ins call them, while a faulty offer throws.
 */
#include "platform/host/suite_registry.h"

#include <stdexcept>

#include "platform/sdk/codes.h"

namespace tarquel::host {

void SuiteRegistry::add(std::string name, int32_t version, const void* suite) {
  if (suite == nullptr) throw std::invalid_argument("suite \"" + name + "\" is null");
  // A name already offered keeps its entry and count untouched, even if the new version differs,
  // so a name has one version at a time.
  const auto [it, added] = suites_.try_emplace(name, Entry{version, suite});
  if (!added) throw std::invalid_argument("suite \"" + name + "\" is offered twice");
}

void SuiteRegistry::remove(const std::string& name) { suites_.erase(name); }

SuiteRegistry::Entry* SuiteRegistry::find(const char* name, int32_t version) {
  // The string_view is compared with the keys directly, so no std::string is built that could
  // throw when memory runs out.
  const auto it = suites_.find(std::string_view(name));
  // Versions must match exactly: a suite offered at 2 is not found when 1 or 3 is asked for.
  if (it == suites_.end() || it->second.version != version) return nullptr;
  return &it->second;
}

HostErr SuiteRegistry::acquire(const char* name, int32_t version, const void** suite) {
  if (name == nullptr || suite == nullptr) return kBadParameterErr;
  Entry* entry = find(name, version);
  if (entry == nullptr) {
    *suite = nullptr;
    return kSuiteNotFoundErr;
  }
  ++entry->acquired;
  *suite = entry->suite;
  return kNoErr;
}

HostErr SuiteRegistry::release(const char* name, int32_t version) {
  if (name == nullptr) return kBadParameterErr;
  Entry* entry = find(name, version);
  if (entry == nullptr) return kSuiteNotFoundErr;
  // Keeps the count from going below zero: after two acquisitions, the third release is refused.
  if (entry->acquired == 0) return kBadParameterErr;
  --entry->acquired;
  return kNoErr;
}

int SuiteRegistry::acquired(const std::string& name) const {
  const auto it = suites_.find(name);
  return it == suites_.end() ? 0 : it->second.acquired;
}

int SuiteRegistry::acquiredTotal() const {
  int total = 0;
  for (const auto& [name, entry] : suites_) total += entry.acquired;
  return total;
}

}  // namespace tarquel::host
