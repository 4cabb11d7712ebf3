// open_graphics, close_graphics, alloc_buffers, free_buffers and get_work_buffer: the
// two DOS blocks placed at the high end of the largest free area, and the switch of the
// adapter between text and graphics.
#include <doz/driver/opening.h>

#include <doz/driver/write_mode_switch.h>
#include <doz/platform/adapter_ports.h>
#include "raster/blitter.h"
#include "raster/frame_buffer.h"

namespace doz::driver {

namespace {

using platform::Far;
using platform::kConfigurationPort;
using platform::kCrtDataPort;
using platform::kCrtIndexPort;
using platform::kModeControlPort;
constexpr std::uint16_t kPort3B9 = 0x3B9;
constexpr std::uint8_t kTextModeMono = 7;
constexpr std::uint16_t kProbeParagraphs = 0xFF00;

// CRT controller registers 0 to 11 (totals, displayed, sync positions, scan lines per
// character row, cursor) for the 720 x 348 graphics page and for the 80 x 25 text mode
// of 9 x 14 cells. The controller keeps whatever it was last given, so switching the
// mode-control port alone would leave it scanning the other mode's geometry.
constexpr std::uint8_t kGraphicsTimings[12] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02,
                                               0x57, 0x57, 0x02, 0x03, 0x00, 0x00};
constexpr std::uint8_t kTextTimings[12] = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06,
                                           0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C};

void load_crt_controller(Driver& d, const std::uint8_t (&timings)[12]) {
  for (std::uint8_t r = 0; r < 12; ++r) {
    d.pc->port_out(kCrtIndexPort, r);
    d.pc->port_out(kCrtDataPort, timings[r]);
  }
}

void write_status(Driver& d, Far status, std::uint8_t value) { d.pc->memory().write8(status, value); }

// Obtains the WorkBuffer if there is none and reports it to the host.
bool alloc_work_buffer(Driver& d, Far segment_word, Far status) {
  if (d.work_buffer == 0) {
    std::uint16_t answer = 0;
    if (!alloc_high(d, kWorkBufferParagraphs, answer)) {
      write_status(d, status, static_cast<std::uint8_t>(answer));
      return false;
    }
    d.work_buffer = answer;
  }
  d.pc->memory().write16(segment_word, d.work_buffer);
  write_status(d, status, 0);
  return true;
}

void free_work_buffer(Driver& d) {
  if (d.work_buffer == 0) return;
  d.pc->dos_free(d.work_buffer);
  d.work_buffer = 0;
}

void enter_graphics(Driver& d, Far segment_word, Far status) {
  const platform::VideoState v = d.pc->bios_get_video_mode();
  d.saved_video_mode = v.mode;
  d.saved_video_page = v.page;
  d.pc->port_out(kModeControlPort, 0x02);
  d.pc->port_out(kConfigurationPort, 0x01);
  load_crt_controller(d, kGraphicsTimings);
  raster::clear_display(d);
  if (alloc_work_buffer(d, segment_word, status)) d.pc->port_out(kModeControlPort, 0x0A);
}

void leave_graphics(Driver& d) {
  d.pc->port_out(kModeControlPort, 0x02);
  if (d.saved_video_mode != kTextModeMono) {
    // Blank the monochrome text page: 0x800 words of a space with attribute 7.
    raster::blank_text_page(d, 0x800, 0x20, 0x07);
    // No BIOS mode 7 set follows that would load the text timings: load them here.
    load_crt_controller(d, kTextTimings);
    d.pc->port_out(kModeControlPort, 0x29);
    d.pc->port_out(kPort3B9, 0x00);
  }
  d.pc->bios_set_video_mode(d.saved_video_mode);
  d.pc->bios_select_page(d.saved_video_page);
  d.pc->bios_set_cursor(d.saved_video_page, 0, 0);
  free_work_buffer(d);
}

}  // namespace

std::uint16_t zoom_table_entries(std::uint16_t max_zoom) {
  const std::uint32_t product = std::uint32_t{max_zoom} * raster::kRowWidth;
  return product >= 1 && product <= 32767 ? static_cast<std::uint16_t>(product) : 32768;
}

std::uint16_t zoom_table_paragraphs(std::uint16_t max_zoom) {
  return static_cast<std::uint16_t>(zoom_table_entries(max_zoom) / 8 + 1);
}

bool alloc_high(Driver& d, std::uint16_t paragraphs, std::uint16_t& result) {
  platform::DosAnswer probe = d.pc->dos_allocate(kProbeParagraphs);
  std::uint16_t largest = probe.largest;
  if (probe.ok) {
    // Cannot happen under DOS; give the block back and plan with what it granted.
    d.pc->dos_free(probe.value);
    largest = kProbeParagraphs;
  }
  const platform::DosAnswer filler =
      d.pc->dos_allocate(static_cast<std::uint16_t>(largest - paragraphs - 2));
  if (!filler.ok) {
    result = filler.value;
    return false;
  }
  const platform::DosAnswer block = d.pc->dos_allocate(paragraphs);
  d.pc->dos_free(filler.value);
  result = block.value;
  return block.ok;
}

std::uint16_t alloc_buffers(Driver& d, Far segment_word, std::uint16_t max_zoom, Far status) {
  if (d.state.zoom_table == 0) {
    d.state.table_zoom = state::kTableNotBuilt;
    d.state.zoom_table_entries = 0;
    if (max_zoom != 1) {
      const std::uint16_t paragraphs = zoom_table_paragraphs(max_zoom);
      std::uint16_t segment = 0;
      if (!alloc_high(d, paragraphs, segment)) {
        write_status(d, status, platform::kDosErrorNoMemory);
        return 0;
      }
      d.state.zoom_table = segment;
      d.state.zoom_table_entries = static_cast<std::uint16_t>(paragraphs * 8);
      auto& memory = d.pc->memory();
      const std::uint32_t base = std::uint32_t{segment} << 4;
      for (std::uint32_t i = 0; i < d.state.zoom_table_entries; ++i)
        memory.write16(base + 2 * i, static_cast<std::uint16_t>(i));
    }
  }
  alloc_work_buffer(d, segment_word, status);
  set_or_mode(d);
  return 0;
}

std::uint16_t open_graphics(Driver& d, Far segment_word, std::uint16_t max_zoom, Far status) {
  alloc_buffers(d, segment_word, max_zoom, status);
  if (d.graphics_open == 0xFF) {
    // Already open: 0 only when the blocks this call needs exist; otherwise the code
    // alloc_buffers left stands, so that a refused block is not reported as obtained.
    const bool table_needed = max_zoom != 1;
    if (d.work_buffer != 0 && (!table_needed || d.state.zoom_table != 0)) write_status(d, status, 0);
  } else {
    d.graphics_open = 0xFF;
    enter_graphics(d, segment_word, status);
  }
  d.state.zoom = 1;
  set_or_mode(d);
  return 0;
}

void close_graphics(Driver& d) {
  if (d.graphics_open != 0) {
    d.graphics_open = 0;
    leave_graphics(d);
  }
  free_buffers(d);
}

void free_buffers(Driver& d) {
  if (d.state.zoom_table != 0) {
    d.pc->dos_free(d.state.zoom_table);
    d.state.zoom_table = 0;
    d.state.zoom_table_entries = 0;
  }
  d.state.table_zoom = state::kTableNotBuilt;
  free_work_buffer(d);
}

Far get_work_buffer(const Driver& d) { return Far{0, d.work_buffer}; }

}  // namespace doz::driver
