// The one tolerance of the geometry core and every threshold of the geometry derived from it.
// A filter's own thresholds are its choices, not derived from this one, and sit with the
// filter: its work bounds (with the allowance all of them share, plugin/paths/work_budget.h)
// and the ranges its dialog offers in its core header or record
// (plugin/filters/NAME/NAME.h, NAME_params.h), the fit errors and step sizes of its walk at
// the top of NAME.cpp, each with its reason.
#pragma once

// Point equality per axis, zero vectors and point-sized curves. Compared strictly, and in
// double: the float nearest 0.00001 lies just below it, so a float difference of 0.00001
// still counts as equal.
inline constexpr double kTolerance = 0.00001;

// A base shorter than the square root of this (squared units) counts as collinear with anything.
inline constexpr float kCollinearBaseSquared = 5e-6f;
// Squared distance from the line within which a point counts as on it.
inline constexpr float kCollinearDistanceSquared = 5e-7f;
// Cosine below which the angle at a polyline vertex is straight: within about 0.08 degrees of 180.
inline constexpr double kStraightAngleCosine = -0.999999;
// Two curves join smoothly when their tangents meet within one degree: the float cosine of
// the float nearest pi/180.
inline constexpr float kCosOneDegree = 0.99984771f;
// Parameter step back from a Bezier end whose handle is retracted, to find a tangent.
inline constexpr float kTangentStep = 0.0001f;
