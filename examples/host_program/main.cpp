// A minimal host of its own: loads the driver into the simulated PC, opens it, draws a
// few things through the typed C++ calls, and writes the screen as a PNG.
//   board_host OUT.png
#include <cstdio>
#include <string>

#include <doz/driver/opening.h>
#include <doz/host/picture.h>
#include <doz/host/session.h>
#include <doz/lines/world_lines.h>
#include <doz/raster/rectangles.h>
#include <doz/state/state_ops.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: board_host OUT.png\n");
    return 2;
  }
  std::string error;
  auto session = doz::host::Session::create({}, error);
  if (!session) {
    std::fprintf(stderr, "board_host: %s\n", error.c_str());
    return 1;
  }
  doz::Driver& d = session->driver();
  // The driver writes the work buffer's segment and its status into host memory.
  const doz::platform::Far answers = *session->host_memory().allocate(4);
  doz::driver::open_graphics(d, answers, 1, answers.plus(2));
  if (session->pc().memory().read8(answers.plus(2)) != 0) {
    std::fprintf(stderr, "board_host: open_graphics failed\n");
    return 1;
  }
  doz::state::set_clip_window(d, 0, 0, 719, 347);
  doz::state::set_screen_offset(d, 0, 0);
  doz::raster::fill_rect(d, 10, 10, 709, 337);
  doz::raster::clear_rect(d, 12, 12, 707, 335);
  doz::lines::line(d, 20, 20, 699, 327);
  doz::raster::invert_rect(d, 100, 100, 300, 200);
  const std::string failed = doz::host::write_png(argv[1], session->pc().display());
  if (!failed.empty()) {
    std::fprintf(stderr, "board_host: %s\n", failed.c_str());
    return 1;
  }
  doz::driver::close_graphics(d);
  return 0;
}
