// The driver's data area: every piece of state the driver owns, in one object, bound
// to the simulated PC it runs on. All routines take it as their first argument; tests
// make as many independent drivers as they like. It and the small types it holds (the
// headers beside this one) include nothing above platform/.
#pragma once
#include <cstdint>

#include <doz/data/cursor_state.h>
#include <doz/data/draw_state.h>
#include <doz/data/line_mode.h>
#include <doz/data/saved_rect.h>
#include <doz/data/text_mode.h>
#include <doz/data/text_state.h>
#include <doz/data/write_mode.h>
#include <doz/platform/display.h>
#include <doz/platform/pc.h>

namespace doz {

struct Driver {
  // `code_segment` is where the host placed the image (its code part), `data_segment`
  // where its data part follows (the image's layout says where: driver/image.h).
  explicit Driver(platform::Pc& pc, std::uint16_t code_segment = 0, std::uint16_t data_segment = 0);
  // A driver whose PC and display memory are fixed when the program is built (the real
  // image's one data area): constant-initialised, so the image carries its initial state.
  constexpr Driver(platform::Pc* p, platform::DisplayByte* display)
      : pc(p), fb(display), code_segment(0), data_segment(0) {}

  platform::Pc* pc;
  platform::DisplayByte* fb;      // display memory, 32 KB at B000:0000
  std::uint16_t code_segment;
  std::uint16_t data_segment;

  // Opening and memory.
  std::uint8_t graphics_open = 0x00;   // GraphicsOpen: 0xFF while open
  std::uint8_t saved_video_mode = 7;   // SavedVideoMode
  std::uint8_t saved_video_page = 0;   // SavedVideoPage
  std::uint16_t work_buffer = 0;       // segment of WorkBuffer and WorkBufferUpper, 0 when none

  state::DrawState state;

  // Write mode and the routine sets it selects.
  raster::WriteMode write_mode = raster::WriteMode::Or;
  const raster::ModeOps* raster_mode = &raster::kOrModeOps;
  const lines::ModeOps* line_mode = &lines::kOrModeOps;
  const text::ModeOps* text_mode = &text::kOrModeOps;
  // The combining step of plot_pixel_fast, set at the switch: a byte becomes
  // (byte AND (NOT mask OR fast_plot_keep)) XOR mask, which is OR with 0x00 here and
  // XOR with 0xFF, so the fast plot needs neither a call nor a test per pixel.
  std::uint8_t fast_plot_keep = 0x00;

  raster::SavedRect saved_rect;
  text::TextState text;
  cursor::CursorState cursor;
};

}  // namespace doz
