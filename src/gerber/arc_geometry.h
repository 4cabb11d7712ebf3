// Circular arcs of board geometry: the angle an arc sweeps and its points as chords,
// shared by the readers (region outlines) and the converter (arcs drawn as segments).
#pragma once
#include <vector>

#include "gerber/board.h"

namespace doz::gerber {

inline constexpr double kPi = 3.14159265358979323846;

// The arc from `from` to `to` about `centre`: its start angle and its signed sweep
// (radians, counterclockwise positive, y up). A full circle sweeps 2 pi.
struct ArcSweep {
  double radius = 0;
  double start = 0;
  double sweep = 0;
};
ArcSweep arc_sweep(const Vec& from, const Vec& to, const Vec& centre, bool clockwise, bool full_circle);

// Appends the arc's points after `from`, ending exactly at `to`, with chords that stray
// at most `tolerance` from the arc (and at most 4096 of them).
void append_arc_points(const Vec& from, const Vec& to, const Vec& centre, bool clockwise, bool full_circle,
                       double tolerance, std::vector<Vec>& out);

}  // namespace doz::gerber
