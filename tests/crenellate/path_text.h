// Test fixtures written as path data: "M 0,0 L 120,0" or "M 0,0 C 10,20 30,20 40,0 Z", absolute
// commands only. A line gets its handles at thirds, so that it is traversed at constant speed
// and its arc length is exact.
#pragma once

#include <string>

#include "plugin/paths/path_list.h"
#include "tests/support/path_fixtures.h"

inline KPathList pathFrom(const std::string& d) { return pathFrom(d, LineHandles::thirds); }
