// The monochrome adapter as the ports leave it: mode control (0x3B8), configuration
// (0x3BF) and the CRT controller (index 0x3B4, data 0x3B5), and the picture a monitor
// shows, scanned from display memory by those registers. Kept by platform::Pc; read by
// `doz run --scanned` and the tests of the mode switch.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include <doz/platform/adapter_ports.h>
#include <doz/platform/memory.h>

namespace doz::platform {

struct Adapter {
  std::uint8_t mode_control = 0;
  std::uint8_t configuration = 0;
  std::uint8_t crt_index = 0;
  std::array<std::uint8_t, 18> crt{};  // registers R0 to R17 as last written

  // The state the BIOS leaves when it sets mode 7: 80 x 25 text, display on, blinking.
  static Adapter text_mode();
  // A byte written to one of the adapter's ports; other ports are ignored.
  void port_out(std::uint16_t port, std::uint8_t value);
};

// What the monitor shows: `width` x `height` pixels, rows top to bottom, (width + 7) / 8
// bytes each, bit 0x80 the leftmost pixel, a set bit lit.
struct ScannedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rows;
  int row_bytes() const { return (width + 7) / 8; }
  bool lit(int x, int y) const {
    return (rows[static_cast<std::size_t>(y * row_bytes() + x / 8)] & (0x80 >> (x & 7))) != 0;
  }
};

// The picture scanned from display memory. In graphics mode every character row of R9+1
// scan lines has R1 columns of two bytes (16 pixels), R6 rows are displayed, and scan
// line n of a row is read from bank n (the adapter decodes the two low bits of the scan
// line counter: 0x2000 bytes a bank). With the display disabled the picture is dark. In
// text mode it is dark as well, at the text geometry (9-pixel cells): the picture would
// come from the character generator, which is not modelled.
ScannedPicture scan_picture(const Adapter& adapter, const Memory& memory);

}  // namespace doz::platform
