// The inner work of an arc-length table: the samples of a list of Beziers, each Bezier cut
// into its number of steps, written in order. Built for each vector width (kernels.h); every
// width writes the same entries.
#pragma once

#include <cstdint>

#include "plugin/geometry/arc_length.h"

// Writes 1 + the sum of steps[0 … n − 1] entries into runs from entry `start` on: (0, 0) at
// length 0, then for Bezier i and j = 1 … steps[i] the sample (i, j / steps[i]) at total, total
// the float sum in order of the midpoint rule's pieces |B′(mid)| / steps[i]; the last sample of
// every Bezier but the last is the start marker (i + 1, 0) of the next. Every steps[i] is at
// least 2.
void fillLengthTable(const KBezier* beziers, const int32_t* steps, int32_t n, KLengthRun* runs, int32_t start);
