// The nine state operations: screen extent, colour, zoom (with the zoom table build),
// clip window, screen offset, and the one-level push and pop.
#include <doz/state/state_ops.h>

#include <array>

#include "raster/frame_buffer.h"

namespace doz::state {

namespace {

// ColourBytes: 0x00 for colour index 0, 0x0F for 1 to 15.
constexpr std::array<std::uint8_t, 16> ColourBytes = {0x00, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F,
                                                      0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F};

// Writes v = 0, 1, ..., q - 1 into Z consecutive entries each, stopping where the
// table's block ends so that no write leaves it.
void build_zoom_table(Driver& d, std::uint16_t zoom) {
  const std::uint32_t product = std::uint32_t{zoom} * raster::DeviceMetrics[2];
  const std::uint32_t quotients = product <= 32767 ? raster::DeviceMetrics[2] : 32767u / zoom;
  std::uint32_t built = quotients * zoom;
  if (built > d.state.zoom_table_entries) built = d.state.zoom_table_entries;
  auto& memory = d.pc->memory();
  const std::uint32_t base = std::uint32_t{d.state.zoom_table} << 4;
  std::uint16_t value = 0;
  std::uint16_t run = 0;
  for (std::uint32_t i = 0; i < built; ++i) {
    memory.write16(base + 2 * i, value);
    if (++run == zoom) {
      run = 0;
      ++value;
    }
  }
}

}  // namespace

void get_screen_extent(Driver& d, platform::Far column, platform::Far row) {
  d.pc->memory().write16(column, raster::DeviceMetrics[0]);
  d.pc->memory().write16(row, raster::DeviceMetrics[1]);
}

std::uint8_t get_colour(const Driver& d) { return d.state.colour; }

void set_colour(Driver& d, std::uint16_t index) {
  const auto low = static_cast<std::uint8_t>(index);
  if (low >= ColourBytes.size()) return;
  d.state.colour = ColourBytes[low];
}

std::uint16_t get_zoom(const Driver& d) { return d.state.zoom; }

void set_zoom(Driver& d, std::uint16_t zoom) {
  if (zoom == 1 || zoom == d.state.table_zoom) {
    d.state.zoom = zoom;
    return;
  }
  // Without a table there is nothing to build: the factor is stored and the mapping
  // treats the missing table as the identity.
  if (d.state.zoom_table == 0) {
    d.state.zoom = zoom;
    return;
  }
  build_zoom_table(d, zoom);
  d.state.table_zoom = zoom;
  d.state.zoom = zoom;
}

void set_clip_window(Driver& d, std::int16_t xmin, std::int16_t ymin, std::int16_t xmax,
                     std::int16_t ymax) {
  d.state.window = ClipWindow{xmin, ymin, xmax, ymax};
}

void set_screen_offset(Driver& d, std::int16_t x, std::int16_t y) { d.state.offset = Point{x, y}; }

void push_state(Driver& d) {
  d.state.saved = SavedState{d.state.colour, d.state.zoom, d.state.current, d.state.window,
                             d.state.offset};
}

void pop_state(Driver& d) {
  const SavedState& s = d.state.saved;
  d.state.colour = s.colour;
  set_colour(d, s.colour);
  d.state.zoom = s.zoom;
  d.state.current = s.current;
  d.state.window = s.window;
  d.state.offset = s.offset;
}

}  // namespace doz::state
