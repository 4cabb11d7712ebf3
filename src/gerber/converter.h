// `doz gerber`'s conversion: Gerber layers and Excellon drill files, read twice (once
// for the board's extent, once to draw), turned into the driver's operations in the
// order given, as script lines on a Canvas. Clear polarity and drill holes are drawn
// by the host as two passes: the clear objects on a driver of their own, whose pixels
// are then cleared on the main screen with clear_rect, row run by row run.
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gerber/canvas.h"
#include "gerber/view.h"

namespace doz::gerber {

struct InputFile {
  std::string name;
  // Reads the file from its start, in pieces handed to the function; returns an empty
  // string, or why the file cannot be read. Called twice.
  std::function<std::string(const std::function<void(std::string_view)>&)> read;
};

struct ViewRequest {
  // The part of the board to show, in the first layer's units (mm or inch): x1 y1 x2 y2.
  std::optional<std::array<double, 4>> window;
  // Magnification about the middle of the view, 1 showing the whole of it.
  double zoom = 1;
};

struct Conversion {
  int status = 0;        // 0 drawn; 1 a file could not be read; 2 a file is not Gerber or Excellon, or is broken
  std::string message;   // the error, "FILE:LINE: error: ..." or "cannot read FILE: ..."
  std::vector<std::string> warnings;  // "FILE:LINE: warning: ...", at most kMaxWarnings and a count
  View view;
  std::size_t operations = 0;  // operations written to the canvas
};

inline constexpr std::size_t kMaxWarnings = 100;

// What one drawing may cost, so that a hostile file (a million flashes of a macro that
// fills the screen) ends with an error instead of running for hours. Past any of them
// the conversion stops with "too much to draw".
struct Budget {
  std::size_t operations = 20'000'000;  // driver operations, on every canvas
  double scan_work = 3e8;   // pixels or row-edge crossings the host tests when it scan-converts
  double drawn_rows = 1e8;  // screen rows the driver's figures span, added up
};

enum class FileKind { Gerber, Excellon, Unknown };
// What a file's first bytes say it is.
FileKind detect_kind(std::string_view head);

Conversion convert(const std::vector<InputFile>& files, const ViewRequest& request, Canvas& out,
                   const Budget& budget = {});

}  // namespace doz::gerber
