// Choosing the world unit and the zoom for a view.
#include "gerber/view.h"

#include <cmath>
#include <cstdio>

namespace doz::gerber {

View fit_view(const Bounds& given, bool metric) {
  Bounds area = given;
  if (area.empty()) area.add({0, 0}, 5);
  // A board of one point or one line still gets a view of some size.
  const double width = std::max(area.x1 - area.x0, 0.01), height = std::max(area.y1 - area.y0, 0.01);
  View v;
  v.centre = {(area.x0 + area.x1) / 2, (area.y0 + area.y1) / 2};
  const double steps[] = {1, 2, 5};
  // Units from 0.1 um (or 0.01 mil) up to 10 m: the finest with a zoom of 40 or less.
  for (int power = -4; power <= 4; ++power)
    for (double step : steps) {
      const double u = step * std::pow(10.0, power) * (metric ? 1.0 : 0.0254 * 100);
      const double z = std::ceil(std::max(width / (kColumns * u), height / (kRows * u)) - 1e-9);
      if (z > 40) continue;
      v.unit = u;
      v.zoom = std::max(1, static_cast<int>(z));
      char name[32];
      if (metric) std::snprintf(name, sizeof name, "%g mm", step * std::pow(10.0, power));
      else std::snprintf(name, sizeof name, "%g mil", step * std::pow(10.0, power + 2));
      v.unit_name = name;
      v.xmin = -(kColumns / 2) * v.zoom;
      v.ymin = -(kRows / 2) * v.zoom;
      return v;
    }
  v.unit = 1000;
  v.unit_name = "1000 mm";
  v.zoom = 40;
  v.xmin = -(kColumns / 2) * v.zoom;
  v.ymin = -(kRows / 2) * v.zoom;
  return v;
}

}  // namespace doz::gerber
