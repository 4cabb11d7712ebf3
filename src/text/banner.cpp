// draw_banner: the device name and version text in the bitmap font at the top left of
// the screen, in screen pixels, whatever the drawing state.
#include <doz/text/banner.h>

#include <doz/data/identification.h>
#include <doz/data/text_mode.h>

namespace doz::text {

namespace {

constexpr std::int16_t kBannerRow = 28;  // bottom row of the cells, which cover rows 21-28

// Draws `s` from `column` on, one 8-column cell per character up to its 0 byte; codes
// below 0x20 (the carriage return and line feed) leave their cell blank. Returns the
// column after the last cell.
std::int16_t draw_line(Driver& d, const char* s, std::int16_t column) {
  const auto draw_char = d.text_mode->draw_char;
  for (; (*s & 0x7F) != 0; ++s) {
    const auto c = static_cast<std::uint8_t>(*s & 0x7F);
    if (c >= 0x20) draw_char(d, c, column, kBannerRow);
    column = static_cast<std::int16_t>(column + 8);
  }
  return column;
}

}  // namespace

void draw_banner(Driver& d) {
  const std::int16_t column = draw_line(d, DeviceName, 0);
  draw_line(d, VersionText, column);
}

}  // namespace doz::text
