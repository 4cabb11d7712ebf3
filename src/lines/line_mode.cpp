// The line routines that honour the write mode, instantiated once for OR and once for
// XOR; the write-mode switch picks the set.
#include <doz/data/line_mode.h>

#include <doz/raster/write_mode.h>
#include "lines/screen_line_paths.h"
#include "lines/styled_screen_line_paths.h"

namespace doz::lines {

const ModeOps kOrModeOps{paths::screen_line<raster::OrOp>, paths::styled_screen_line<raster::OrOp>,
                         paths::span<raster::OrOp>};
const ModeOps kXorModeOps{paths::screen_line<raster::XorOp>, paths::styled_screen_line<raster::XorOp>,
                          paths::span<raster::XorOp>};

}  // namespace doz::lines
