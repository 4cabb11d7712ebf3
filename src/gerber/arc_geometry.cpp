// Arc sweeps and chords for the readers and the converter.
#include "gerber/arc_geometry.h"

#include <algorithm>
#include <cmath>

namespace doz::gerber {

ArcSweep arc_sweep(const Vec& from, const Vec& to, const Vec& centre, bool clockwise, bool full_circle) {
  ArcSweep a;
  a.radius = std::hypot(from.x - centre.x, from.y - centre.y);
  a.start = std::atan2(from.y - centre.y, from.x - centre.x);
  // Equal ends give a difference of zero, so a whole turn comes only from the flag.
  if (full_circle) {
    a.sweep = clockwise ? -2 * kPi : 2 * kPi;
    return a;
  }
  const double end = std::atan2(to.y - centre.y, to.x - centre.x);
  double sweep = end - a.start;
  // The difference can be off by a turn: from 170 to -170 degrees it is -340, which
  // counterclockwise becomes 20. Clockwise sweeps end up in (-2 pi, 0], the others in [0, 2 pi).
  if (clockwise) {
    while (sweep > 0) sweep -= 2 * kPi;
    while (sweep <= -2 * kPi) sweep += 2 * kPi;
  } else {
    while (sweep < 0) sweep += 2 * kPi;
    while (sweep >= 2 * kPi) sweep -= 2 * kPi;
  }
  a.sweep = sweep;
  return a;
}

void append_arc_points(const Vec& from, const Vec& to, const Vec& centre, bool clockwise, bool full_circle,
                       double tolerance, std::vector<Vec>& out) {
  const ArcSweep a = arc_sweep(from, to, centre, clockwise, full_circle);
  int steps = 1;
  if (a.radius > tolerance && std::isfinite(a.radius)) {
    // A chord of angle t strays r (1 - cos(t/2)) from its arc.
    const double t = 2 * std::acos(std::clamp(1 - tolerance / a.radius, -1.0, 1.0));
    // Radius 1 and tolerance 0.005 give t near 0.2, so a quarter turn takes 8 chords. The cap
    // comes before the cast, which keeps the count within int.
    if (t > 0) steps = static_cast<int>(std::min(4096.0, std::ceil(std::fabs(a.sweep) / t)));
  }
  steps = std::max(steps, 1);
  for (int k = 1; k < steps; ++k) {
    const double angle = a.start + a.sweep * k / steps;
    out.push_back({centre.x + a.radius * std::cos(angle), centre.y + a.radius * std::sin(angle)});
  }
  // Copied, not computed, so rounding leaves no gap at the end.
  out.push_back(full_circle ? from : to);
}

}  // namespace doz::gerber
