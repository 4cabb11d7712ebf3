// A minimal host of its own: opens the driver through the typed screen, draws a board
// outline with a track, a pad, a label and a grid, and writes the screen as a PNG.
//   board_host OUT.png [native|image]
#include <cstdio>
#include <string_view>

#include <doz/screen.h>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: board_host OUT.png [native|image]\n");
    return 2;
  }
  const bool image = argc == 3 && std::string_view(argv[2]) == "image";
  try {
    doz::Screen screen(image ? doz::Backend::Image : doz::Backend::Native);
    if (const doz::OpenResult open = screen.open_graphics(); !open.ok()) {
      std::fprintf(stderr, "board_host: open_graphics reports DOS error %d\n", open.status);
      return 1;
    }
    screen.set_clip_window(0, 0, 719, 347);
    screen.set_screen_offset(0, 0);
    screen.fill_rect(10, 10, 709, 337);
    screen.clear_rect(12, 12, 707, 335);
    screen.dot_grid(20);
    screen.thick_segment(60, 60, 400, 60, 9, doz::SegmentStyle::Rounded);
    screen.obround(400, 60, 12, 12, true);
    screen.bitmap_text("U1 74HC00", 60, 100);
    const doz::Point vias[] = {{100, 200}, {40, 0}, {80, 0}, {120, 0}};
    screen.plot_points(vias);
    screen.invert_rect(100, 150, 300, 250);
    doz::write_png(argv[1], screen.memory());
    screen.close_graphics();
  } catch (const doz::Error& e) {
    std::fprintf(stderr, "board_host: %s\n", e.what());
    return 1;
  }
  return 0;
}
