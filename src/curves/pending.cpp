// Curve operations not yet built: they accept their arguments and draw nothing.
#include "curves/circles.h"
#include "curves/thick_arcs.h"
#include "curves/thick_segments.h"

namespace doz::curves {

// The driver is unnamed and untouched, so CurrentPoint stays where it was, unlike filled_circle,
// which moves it to the centre even when it draws nothing.
void obround(Driver&, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::uint16_t) {}
void obround_rel(Driver&, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::uint16_t) {}
// The far address is not read, so its value has no effect here.
void plot_points(Driver&, std::int16_t, platform::Far) {}
void thick_segment(Driver&, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t,
                   std::uint16_t) {}
void thick_segment_rel(Driver&, std::int16_t, std::int16_t, std::int16_t, std::uint16_t) {}
void thick_arc(Driver&, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t,
               std::int16_t, std::int16_t, std::int16_t) {}

}  // namespace doz::curves
