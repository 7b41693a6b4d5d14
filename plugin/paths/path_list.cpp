/*
 * Builds, joins, queries and transforms chains of cubic Beziers held in one KArray. Additions go
 * through append, or repeat its point-sized test, so degenerate pieces stay out, while the
 * transforms rewrite control points in place without testing again. Index and range errors surface
 * through check before the list is changed.
 */
#include "plugin/paths/path_list.h"

#include "plugin/geometry/tolerance.h"

// With five Beziers, from = 3 and to = 1 gives 3, 4, 0, 1; from equal to to gives a single Bezier.
KPathList::KPathList(const KPathList& source, int16_t from, int16_t to) {
  const int32_t n = source.count();
  check(from >= 0 && from < n && to >= 0 && to < n);
  if (to >= from) {
    for (int32_t i = from; i <= to; ++i) append(source.getBezier(i));
  } else {
    for (int32_t i = from; i < n; ++i) append(source.getBezier(i));
    for (int32_t i = 0; i <= to; ++i) append(source.getBezier(i));
  }
}

void KPathList::append(const KBezier& b) {
  if (b.isPointSized()) return;
  beziers_.append(b);
}

void KPathList::appendList(const KPathList& other) { appendArray(other.beziers_); }

void KPathList::appendArray(const KArray<KBezier>& array) {
  // By index over the count at the start: the array may be this list's own, which grows as
  // it is appended to.
  const int32_t n = array.count();
  // The reference may point into storage that growth moves; KArray::append takes its element by
  // value, so the copy exists before the reallocation.
  for (int32_t i = 0; i < n; ++i) append(array.at(i));
}

void KPathList::appendReversed(const KPathList& other) {
  check(&other != this);
  // Judged before reversing: a reversed Bezier may look point-sized where the original does not.
  for (int32_t i = other.count() - 1; i >= 0; --i) {
    KBezier b = other.beziers_.at(i);
    if (b.isPointSized()) continue;
    b.reverse();
    beziers_.append(b);
  }
}

KPoint KPathList::pointAt(int32_t i, float t) const {
  // A NaN parameter fails this test too, as both comparisons are false.
  check(t >= 0 && t <= 1);
  return beziers_.at(i).evaluate(t);
}

void KPathList::pointAndTangentAt(int32_t i, float t, KPoint& point, KPoint& tangent) const {
  check(t >= 0 && t <= 1);
  const KBezier& b = beziers_.at(i);
  point = b.evaluate(t);
  tangent = b.derivative(t);
}

bool KPathList::isSingleStraight() const { return count() == 1 && beziers_.at(0).isStraight(); }

bool KPathList::hasPointSized() const {
  for (const KBezier& b : beziers_) {
    if (b.isPointSized()) return true;
  }
  return false;
}

KCornerSearch KPathList::findCorner(int32_t s) const {
  check(s >= 0 && s < count() && s <= INT16_MAX);
  // Starting at the last Bezier skips the loop and reports the end at once.
  for (int32_t i = s; i + 1 < count(); ++i) {
    if (!beziers_.at(i).isSmoothJoin(beziers_.at(i + 1))) return {i, false};
  }
  return {count() - 1, true};
}

void KPathList::reverse() {
  // Swaps from both ends inwards. With three Beziers the second pass has i = j = 1: the middle one
  // is still reversed, but stored once.
  for (int32_t i = 0, j = count() - 1; j >= i; ++i, --j) {
    KBezier x = beziers_.at(i);
    KBezier y = beziers_.at(j);
    x.reverse();
    y.reverse();
    beziers_.set(j, x);
    if (i != j) beziers_.set(i, y);
  }
}

void KPathList::repeat(int32_t n) {
  // Taken before anything is appended, so each copy is made from the original Beziers alone. An
  // open path A, B with n = 3 becomes A, B, B reversed, A reversed, A, B.
  const int32_t m = count();
  for (int32_t k = 1; k < n; ++k) {
    if (!closed_ && k % 2 == 1) {
      for (int32_t i = m - 1; i >= 0; --i) {
        KBezier b = beziers_.at(i);
        b.reverse();
        append(b);
      }
    } else {
      for (int32_t i = 0; i < m; ++i) append(beziers_.at(i));
    }
  }
  // After an even number of traces the path is back at its starting point, which a closed list
  // requires.
  if (!closed_ && n % 2 == 0) closed_ = true;
}

void KPathList::translate(float dx, float dy) {
  for (KBezier& b : beziers_) {
    for (KPoint* p : {&b.p0, &b.p1, &b.p2, &b.p3}) {
      p->x += dx;
      p->y += dy;
    }
  }
}

void KPathList::rotateAll(float centreX, float centreY, float sine, float cosine) {
  for (KBezier& b : beziers_) {
    // Moving the four control points moves the whole curve, so nothing has to be recomputed.
    for (KPoint* p : {&b.p0, &b.p1, &b.p2, &b.p3}) rotateSinCos(*p, sine, cosine, {centreX, centreY});
  }
}

void KPathList::scaleAll(float s) {
  check(count() > 0);
  for (KBezier& b : beziers_) {
    for (KPoint* p : {&b.p0, &b.p1, &b.p2, &b.p3}) *p = *p * s;
  }
}

void KPathList::normaliseToWidth(float w) {
  check(count() > 0);
  const KPoint start = beziers_.at(0).p0;
  const KPoint end = beziers_.at(count() - 1).p3;
  // Scaling is about x = 0, so only a shape starting there keeps its start in place.
  check(std::fabs(start.x) < kTolerance);
  check(std::fabs(double(start.y) - end.y) < kTolerance);
  // A shape from (0, 5) to (20, 5) with w = 50 gives f = 2.5: a control point at x = 8 moves to
  // 20.
  const float f = w / static_cast<float>(double(end.x) - start.x);
  for (KBezier& b : beziers_) {
    for (KPoint* p : {&b.p0, &b.p1, &b.p2, &b.p3}) p->x *= f;
  }
}

void KPathListC::assignOpen(const KPathList& source) {
  check(count() == 0);
  // Set explicitly because appendList leaves the flag alone; the source may be closed.
  setClosed(false);
  appendList(source);
}

void KPathListR::assignClosed(const KPathList& source) {
  check(count() == 0);
  setClosed(true);
  appendList(source);
}
