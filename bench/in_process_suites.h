// InProcessSuites: the host's suites taken by this process's copy of the plug-in's code (path
// objects, the filters' host steps), as the plug-in's "Reload" takes them, and given back at
// the end, so that a benchmark can time that code over the same host as the loaded plug-in.
#pragma once

#include <stdexcept>

#include "platform/host/host.h"
#include "plugin/host/suites.h"

class InProcessSuites {
 public:
  // Throws std::runtime_error when the host lacks a suite.
  InProcessSuites() {
    if (acquireSuites(tarquel::host::Host::basicSuite()) != kNoErr) throw std::runtime_error("a suite is missing");
  }
  ~InProcessSuites() { releaseSuites(tarquel::host::Host::basicSuite()); }
  InProcessSuites(const InProcessSuites&) = delete;
  InProcessSuites& operator=(const InProcessSuites&) = delete;
};
