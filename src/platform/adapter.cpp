// The adapter's registers as the ports write them, and the scan of display memory that
// turns them into the monitor's picture.
#include <doz/platform/adapter.h>

#include <doz/platform/far.h>

namespace doz::platform {

Adapter Adapter::text_mode() {
  Adapter a;
  a.mode_control = 0x29;
  a.configuration = 0x00;
  constexpr std::array<std::uint8_t, 12> kText = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06,
                                                  0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C};
  for (std::size_t r = 0; r < kText.size(); ++r) a.crt[r] = kText[r];
  return a;
}

void Adapter::port_out(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case kModeControlPort: mode_control = value; break;
    case kConfigurationPort: configuration = value; break;
    case kCrtIndexPort: crt_index = value; break;
    // The controller's index selects one of its 18 registers; others are not there.
    case kCrtDataPort:
      if (crt_index < crt.size()) crt[crt_index] = value;
      break;
    default: break;
  }
}

ScannedPicture scan_picture(const Adapter& a, const Memory& memory) {
  const bool graphics = (a.mode_control & kModeGraphics) != 0;
  const int columns = a.crt[1];
  const int scan_lines = (a.crt[9] & 0x1F) + 1;
  const int char_rows = a.crt[6] & 0x7F;
  ScannedPicture p;
  p.width = columns * (graphics ? 16 : 9);
  p.height = char_rows * scan_lines;
  p.rows.assign(static_cast<std::size_t>(p.row_bytes()) * static_cast<std::size_t>(p.height), 0);
  if (!graphics || (a.mode_control & kModeDisplayEnabled) == 0) return p;

  const bool second_page = (a.mode_control & kModeSecondPage) && (a.configuration & kConfigSecondPage);
  const std::uint32_t page = (std::uint32_t{kDisplaySegment} << 4) + (second_page ? 0x8000u : 0u);
  const std::uint32_t start = ((std::uint32_t{a.crt[12]} << 8) | a.crt[13]) & 0x3FFF;
  for (int row = 0; row < char_rows; ++row) {
    const std::uint32_t row_address = start + static_cast<std::uint32_t>(row * columns);
    for (int line = 0; line < scan_lines; ++line) {
      const std::uint32_t bank = static_cast<std::uint32_t>(line & 3) << 13;
      std::uint8_t* out = &p.rows[static_cast<std::size_t>((row * scan_lines + line) * p.row_bytes())];
      for (int column = 0; column < columns; ++column) {
        // Each character address fetches two bytes; the address wraps inside the bank.
        const std::uint32_t at = ((row_address + static_cast<std::uint32_t>(column)) << 1) & 0x1FFF;
        out[2 * column] = memory.read8(page + bank + at);
        out[2 * column + 1] = memory.read8(page + bank + ((at + 1) & 0x1FFF));
      }
    }
  }
  return p;
}

}  // namespace doz::platform
