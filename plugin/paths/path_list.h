// KPathList: a path as a chain of cubic Beziers and a closed flag.
// Consecutive Beziers share their end and start points; a closed list of n Beziers has n
// anchors (the last Bezier ends at the first one's start), an open one n + 1. Point-sized
// Beziers never enter a list through append.
#pragma once

#include <cstdint>

#include "plugin/geometry/bezier.h"
#include "plugin/paths/karray.h"

// Where a smooth run ends: the index of its last Bezier, and whether that is the list's end.
struct KCornerSearch {
  int32_t index;
  bool reachedEnd;
};

class KPathList {
 public:
  KPathList() = default;
  // Beziers from … to of the source, inclusive, as an open list; when to < from the range
  // wraps past the end to the start. Throws 1010 unless both indices are in [0, count).
  KPathList(const KPathList& source, int16_t from, int16_t to);
  KPathList(const KPathList&) = delete;
  KPathList& operator=(const KPathList&) = delete;
  KPathList(KPathList&&) = default;
  KPathList& operator=(KPathList&&) = default;
  virtual ~KPathList() = default;

  int32_t count() const { return beziers_.count(); }
  bool isClosed() const { return closed_; }
  void setClosed(bool closed) { closed_ = closed; }
  const KArray<KBezier>& beziers() const { return beziers_; }
  // Makes room for n Beziers in one allocation, for a list whose final size is known.
  void reserve(int32_t n) { beziers_.reserve(n); }

  // Appends b unless it is point-sized (p1, p2 and p3 all within 0.00001 of p0 per axis).
  void append(const KBezier& b);
  // Appends each Bezier of the other list (point-sized ones dropped; the closed flag is not
  // copied). The other list may be this one: its Beziers are then appended once more.
  void appendList(const KPathList& other);
  // Appends each element of the array, as append does; the array may be this list's own.
  void appendArray(const KArray<KBezier>& array);
  // Appends the other list drawn the other way: its Beziers that are not point-sized, last
  // first, each reversed, as appendList and then reverse would leave them. The closed flag is
  // not copied. The other list must not be this one.
  void appendReversed(const KPathList& other);

  // Bezier i; throws 1010 for an invalid index.
  KBezier getBezier(int32_t i) const { return beziers_.at(i); }
  // Bezier i for changing in place; throws 1010 for an invalid index.
  KBezier& bezierAt(int32_t i) { return beziers_.at(i); }
  void removeAt(int32_t i) { beziers_.removeAt(i); }
  // The point, and the point and tangent, at t on Bezier i; throws 1010 unless the index is
  // valid and 0 <= t <= 1.
  KPoint pointAt(int32_t i, float t) const;
  void pointAndTangentAt(int32_t i, float t, KPoint& point, KPoint& tangent) const;

  // One Bezier, and that one straight.
  bool isSingleStraight() const;
  // Whether a Bezier is point-sized: append never adds one, but one may be changed in place.
  bool hasPointSized() const;
  // From Bezier s on, the first Bezier that does not join the next smoothly; (count − 1, true)
  // when the run reaches the end. The closing join of a closed list is not examined.
  // Throws 1010 unless 0 <= s < count.
  KCornerSearch findCorner(int32_t s) const;
  // Reverses the drawing direction in place; the closed flag is unchanged.
  void reverse();
  // Appends n − 1 further copies of the path; an open path is traced back and forth, and an
  // even n closes it.
  void repeat(int32_t n);
  void translate(float dx, float dy);
  // rotateSinCos of every point about the centre.
  void rotateAll(float centreX, float centreY, float sine, float cosine);
  // Multiplies every coordinate by s; throws 1010 for an empty list.
  void scaleAll(float s);
  // Stretches a shape that starts on the y axis and ends at its starting height to width w,
  // leaving heights unchanged. Throws 1010 for an empty list or a shape that does not start
  // at x = 0 or does not end at the height it started.
  void normaliseToWidth(float w);

 private:
  KArray<KBezier> beziers_;
  bool closed_ = false;
};

// A copy of another list, open.
class KPathListC : public KPathList {
 public:
  ~KPathListC() override = default;
  // Throws 1010 unless this list is empty.
  void assignOpen(const KPathList& source);
};

// A copy of another list, closed.
class KPathListR : public KPathList {
 public:
  ~KPathListR() override = default;
  // Throws 1010 unless this list is empty.
  void assignClosed(const KPathList& source);
};
