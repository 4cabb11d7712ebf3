// The drawing state of the driver's data area: colour, zoom factor and the zoom
// table's block, clip window, screen offset, current point and the one save slot.
#pragma once
#include <cstdint>

namespace doz::state {

// A point in world units (or, where a name says so, in screen pixels).
struct Point {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend constexpr bool operator==(Point, Point) = default;
};

// The visible part of the world, world units, all four edges included.
struct ClipWindow {
  std::int16_t xmin = 0;
  std::int16_t ymin = 0;
  std::int16_t xmax = 0;
  std::int16_t ymax = 0;
  friend constexpr bool operator==(ClipWindow, ClipWindow) = default;
};

// What push_state keeps and pop_state brings back.
struct SavedState {
  std::uint8_t colour = 0x0F;
  std::uint16_t zoom = 1;
  Point current;
  ClipWindow window;
  Point offset;
};

inline constexpr std::uint16_t kTableNotBuilt = 0xFFFF;

struct DrawState {
  std::uint8_t colour = 0x0F;            // ColourByte: 0x00 or 0x0F
  std::uint16_t zoom = 1;                // ZoomFactor: world units per pixel
  std::uint16_t table_zoom = kTableNotBuilt;  // TableZoom: the factor the table holds
  Point current;                         // CurrentPoint, world units
  ClipWindow window;                     // ClipWindow, world units
  Point offset;                          // ScreenOffset: pixel of (xmin, ymin)
  SavedState saved;                      // SavedState
  std::uint16_t zoom_table = 0;          // ZoomTable block's segment, 0 when none
  std::uint16_t zoom_table_entries = 0;  // words the block holds [entries]
};

}  // namespace doz::state
