// CurveBounds: the smallest rectangle holding points and cubic Beziers, grown one at a time.
#pragma once

#include "platform/sdk/types.h"

namespace tarquel::host {

class CurveBounds {
 public:
  void add(const HostPoint& p);
  // Adds the whole curve from p0 to p3 with control points p1 and p2: its end points and the
  // points where it turns in x or in y (not its control points).
  void addCubic(const HostPoint& p0, const HostPoint& p1, const HostPoint& p2, const HostPoint& p3);
  // y up: top >= bottom; all four sides 0 when nothing was added.
  HostRect rect() const;

 private:
  bool empty_ = true;
  double left_ = 0, right_ = 0, bottom_ = 0, top_ = 0;
};

}  // namespace tarquel::host
