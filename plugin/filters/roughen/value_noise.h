// Smooth two-dimensional value noise. A hash gives every integer lattice point a value in
// [−1, 1]; each value is smoothed with its eight neighbours; cosine interpolation between the
// four smoothed lattice values around a point gives the noise there. Deterministic: the
// value depends only on the point.
#pragma once

#include <cstdint>

// The largest |x| and |y| valueNoise takes: beyond it the lattice index would not fit in 32 bits.
inline constexpr float kMaxNoiseCoordinate = 1073741824.0f;  // 2^30

// The hashed value of lattice point (i, j), in [−1, 1], with 32-bit wrap-around arithmetic.
float latticeValue(int32_t i, int32_t j);
// The lattice value smoothed with its neighbours: a quarter of its own, an eighth of each edge
// neighbour's and a sixteenth of each corner neighbour's. In [−1, 1].
float smoothedValue(int32_t i, int32_t j);
// The noise at (x, y), in [−1, 1]; equal to smoothedValue at lattice points. Throws 1010 unless
// |x| and |y| are at most kMaxNoiseCoordinate.
float valueNoise(float x, float y);
