// SuiteRegistry: the suites the host offers, by name and version, and how many times each is
// acquired. The basic suite of every message acquires and releases through it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/sdk/types.h"

namespace tarquel::host {

class SuiteRegistry {
 public:
  // Offers suite (a record of function pointers that outlives the registry) under name and
  // version. Throws std::invalid_argument for a null suite or a name already offered.
  void add(std::string name, int32_t version, const void* suite);
  // The host no longer offers the suite (nothing happens for a name not offered); acquisitions
  // still outstanding are forgotten.
  void remove(const std::string& name);

  // *suite = the suite; kSuiteNotFoundErr for a name not offered or offered at another
  // version (*suite is then null), kBadParameterErr for null arguments. Never throws.
  HostErr acquire(const char* name, int32_t version, const void** suite);
  // kSuiteNotFoundErr as for acquire; kBadParameterErr for a null name or a suite with no
  // outstanding acquisition. Never throws.
  HostErr release(const char* name, int32_t version);

  // Outstanding acquisitions of the suite (0 for a name not offered).
  int acquired(const std::string& name) const;
  // Outstanding acquisitions of every suite together.
  int acquiredTotal() const;

 private:
  struct Entry {
    int32_t version;
    const void* suite;
    int acquired = 0;
  };
  Entry* find(const char* name, int32_t version);

  std::map<std::string, Entry, std::less<>> suites_;
};

}  // namespace tarquel::host
