// The view: which world unit a board is drawn in, where it sits in the world, and the
// driver's window, offset and zoom that show the part of the board asked for (all of
// it by default) as large as it fits on the 720 x 348 screen.
#pragma once
#include <limits>
#include <string>

#include "gerber/board.h"

namespace doz::gerber {

inline constexpr int kColumns = 720;
inline constexpr int kRows = 348;

// A box of board coordinates (millimetres); empty until a point is added.
struct Bounds {
  double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
  double x1 = -std::numeric_limits<double>::infinity(), y1 = x1;
  bool empty() const { return !(x0 <= x1 && y0 <= y1); }
  void add(const Vec& p, double margin) {
    if (p.x - margin < x0) x0 = p.x - margin;
    if (p.y - margin < y0) y0 = p.y - margin;
    if (p.x + margin > x1) x1 = p.x + margin;
    if (p.y + margin > y1) y1 = p.y + margin;
  }
};

struct View {
  double unit = 0.01;        // millimetres per world unit
  std::string unit_name;     // "0.005 mm", "0.1 mil"
  Vec centre;                // the board point at world (0, 0)
  int zoom = 1;              // world units per pixel
  int xmin = 0, ymin = 0;    // the clip window's corner, on pixel (0, 0)
  int xmax() const { return xmin + kColumns * zoom - 1; }
  int ymax() const { return ymin + kRows * zoom - 1; }

  // Board to world, unrounded: world y grows down the screen, board y up.
  double world_x(double x) const { return (x - centre.x) / unit; }
  double world_y(double y) const { return (centre.y - y) / unit; }
  double world_length(double mm) const { return mm / unit; }
  // The world point at the middle of a pixel.
  double column_middle(int column) const { return xmin + column * zoom + (zoom - 1) / 2.0; }
  double row_middle(int row) const { return ymin + row * zoom + (zoom - 1) / 2.0; }
  // Board coordinates of the screen's outer edges (for another renderer to match).
  double left_edge() const { return centre.x + (xmin - 0.5) * unit; }
  double top_edge() const { return centre.y - (ymin - 0.5) * unit; }
  double pixel_size() const { return zoom * unit; }  // millimetres
};

// The view that shows `area` whole, centred, as large as fits: the finest unit of the
// board's own kind (metric or imperial) in steps of 1, 2, 5 for which the zoom stays
// at most 40, and the smallest zoom in that unit. An empty area shows 10 mm around 0.
View fit_view(const Bounds& area, bool metric);

}  // namespace doz::gerber
