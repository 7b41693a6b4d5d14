/*
 * Turns SVG transform text into a single matrix, and composes and inverts such matrices. The
 * parser walks the text once with a NumberScanner, collects a name and its arguments, has them
 * turned into a matrix and multiplies that onto the running result. Malformed text ends the parse
 * through the scanner's fail, which the code relies on never to return.
 */
#include "platform/svg/affine.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/svg/numbers.h"

namespace tarquel::svg {
namespace {

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

bool isNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// One transform of the list, from its name and arguments.
Affine makeTransform(NumberScanner& in, std::string_view name, const std::vector<double>& v) {
  const size_t n = v.size();
  // Must run before v is indexed, since the branches below read arguments without checking bounds
  // again.
  const auto wrongCount = [&] { in.fail("wrong number of arguments to " + std::string(name)); };
  if (name == "matrix") {
    if (n != 6) wrongCount();
    return {v[0], v[1], v[2], v[3], v[4], v[5]};
  }
  if (name == "translate") {
    if (n != 1 && n != 2) wrongCount();
    return Affine::translate(v[0], n == 2 ? v[1] : 0);
  }
  if (name == "scale") {
    if (n != 1 && n != 2) wrongCount();
    return Affine::scale(v[0], n == 2 ? v[1] : v[0]);
  }
  if (name == "rotate") {
    if (n != 1 && n != 3) wrongCount();
    const double s = std::sin(radians(v[0])), c = std::cos(radians(v[0]));
    const Affine turn{c, s, -s, c, 0, 0};
    if (n == 1) return turn;
    // Moves the centre to the origin, turns, then moves back: rotate(90, 10, 0) takes (11, 0) to
    // (1, 0), (0, 1) and finally (10, 1).
    return Affine::translate(v[1], v[2]) * turn * Affine::translate(-v[1], -v[2]);
  }
  if (name == "skewX") {
    if (n != 1) wrongCount();
    return {1, 0, std::tan(radians(v[0])), 1, 0, 0};
  }
  if (name == "skewY") {
    if (n != 1) wrongCount();
    return {1, std::tan(radians(v[0])), 0, 1, 0, 0};
  }
  in.fail("unknown transform '" + std::string(name) + "'");
}

}  // namespace

Affine operator*(const Affine& l, const Affine& r) {
  return {l.a * r.a + l.c * r.b,       l.b * r.a + l.d * r.b,
          l.a * r.c + l.c * r.d,       l.b * r.c + l.d * r.d,
          l.a * r.e + l.c * r.f + l.e, l.b * r.e + l.d * r.f + l.f};
}

std::optional<Affine> Affine::inverse() const {
  const double det = a * d - b * c;
  // The finiteness test also catches NaN, which compares unequal to zero.
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  const Affine inv{d / det, -b / det, -c / det, a / det, (c * f - d * e) / det,
                   (b * e - a * f) / det};
  // A tiny but non-zero determinant can still overflow a quotient: with a = 1e-310 and d = 1, d /
  // det is infinite.
  for (double v : {inv.a, inv.b, inv.c, inv.d, inv.e, inv.f})
    if (!std::isfinite(v)) return std::nullopt;
  return inv;
}

Affine parseTransform(std::string_view text) {
  NumberScanner in(text);
  Affine result;
  in.skipSpace();
  while (!in.atEnd()) {
    std::string name;
    while (!in.atEnd() && isNameChar(in.peek())) {
      name += in.peek();
      in.advance();
    }
    if (name.empty()) in.fail("expected a transform name");
    in.skipSpace();
    if (in.atEnd() || in.peek() != '(') in.fail("expected '('");
    in.advance();
    in.skipSpace();
    std::vector<double> args;
    while (!in.atEnd() && in.peek() != ')') {
      if (!args.empty()) in.skipCommaSpace();
      args.push_back(in.number());
      in.skipSpace();
    }
    if (in.atEnd()) in.fail("expected ')'");
    in.advance();
    // Multiplying on the right makes later entries act first: "translate(10) scale(2)" takes (1,
    // 0) to (2, 0), then (12, 0).
    result = result * makeTransform(in, name, args);
    in.skipCommaSpace();
  }
  return result;
}

}  // namespace tarquel::svg
