// Line operations not yet built: they accept their arguments and draw nothing.
#include "lines/dot_grid.h"
#include "lines/styled_lines.h"
#include "lines/wide_lines.h"

namespace doz::lines {

void styled_line(Driver&, std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void styled_line_rel(Driver&, std::int16_t, std::int16_t) {}
void wide_line(Driver&, std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void wide_line_rel(Driver&, std::int16_t, std::int16_t) {}
void no_op3(Driver&, std::uint16_t, std::uint16_t, std::uint16_t) {}
void dot_grid(Driver&, std::int16_t) {}
void dot_grid_offset(Driver&, std::int16_t, std::int16_t, std::int16_t) {}

}  // namespace doz::lines
