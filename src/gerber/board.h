// What the Gerber and Excellon readers hand on: apertures and the graphics objects of a
// layer (draws, arcs, flashes, regions) in board coordinates, millimetres with y up,
// one object at a time, and the warnings and errors they found, by line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace doz::gerber {

struct Vec {
  double x = 0, y = 0;  // millimetres, y up
};

// One figure of an aperture macro, with its variables already evaluated: a circle, a
// polygon (any outline, lines and regular polygons turned into their corners), or a
// thermal or moire, which keep their parameters. Coordinates relative to the flash point.
struct MacroFigure {
  enum class Kind { Circle, Polygon, Thermal, Moire };
  Kind kind = Kind::Circle;
  bool exposure = true;  // off: the figure erases what the macro's earlier figures set
  Vec centre;
  double diameter = 0;
  std::vector<Vec> points;      // Polygon: the closed outline
  std::vector<double> params;   // Thermal: outer, inner, gap; Moire: its nine values
  double rotation = 0;          // Thermal, Moire: degrees counterclockwise about the origin
};

struct Aperture {
  enum class Kind { Circle, Rect, Obround, Polygon, Macro };
  Kind kind = Kind::Circle;
  double a = 0, b = 0;   // Circle: a the diameter; Rect, Obround: width a, height b; Polygon: a the outer diameter
  int vertices = 0;      // Polygon
  double rotation = 0;   // Polygon: degrees
  double hole = 0;       // diameter of the round hole, 0 for none
  std::vector<MacroFigure> figures;  // Macro
  std::string name;      // Macro: the macro's name, for warnings
};

struct Object {
  enum class Kind { Draw, Arc, Flash, Region };
  Kind kind = Kind::Draw;
  bool clear = false;  // drawn with clear polarity (%LPC), or a drill hole
  const Aperture* aperture = nullptr;  // Draw, Arc, Flash; owned by the reader, which outlives the call
  Vec from, to;        // Draw and Arc: the ends; Flash: `to` is the flash point
  Vec centre;          // Arc
  bool clockwise = false;
  bool full_circle = false;  // Arc from a point back to itself in multi-quadrant mode
  std::vector<std::vector<Vec>> contours;  // Region: closed outlines, arcs turned to chords
  int line = 0;        // where the object's command starts in its file
};

// Receives a reader's objects and findings as it reads.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void object(const Object& o) = 0;
  virtual void warning(int line, const std::string& message) = 0;
};

// How finely arcs of regions and outlines are cut into chords: the most a chord may
// stray from its arc, in millimetres.
struct ReadOptions {
  double chord_tolerance = 0.005;
};

// The limits that keep a hostile file from taking unbounded memory or time.
inline constexpr std::size_t kMaxApertures = 65536;
inline constexpr std::size_t kMaxMacros = 4096;
inline constexpr std::size_t kMaxRegionPoints = 1000000;
inline constexpr std::size_t kMaxWordBytes = 1 << 20;
inline constexpr double kMaxCoordinate = 10000.0;  // millimetres: 10 m either way
inline constexpr double kMaxApertureSize = 1000.0; // millimetres

}  // namespace doz::gerber
