// The lock-step comparison of the native driver and the real image: scripts that both
// draw alike pass, addresses the sessions do not share are kept away from the driver,
// and a difference is reported with its call and bytes.
#ifdef DOZ_HAVE_IMAGE
#include <gtest/gtest.h>

#include <string>

#include <doz/driver/op_table.h>
#include <doz/host/session.h>

#include "host/demo_script.h"
#include "support/lockstep.h"

namespace doz::testing {
namespace {

TEST(LockStep, TheDemonstrationDrawsAlike) {
  EXPECT_EQ(lockstep_script(host::demo_script(), 1000), "");
}

// 2001:0000 is the image's own block (the arena's first block at 2000:0000): each side
// holds its own image there, so a string read from it, or an answer written into it,
// is moved to host memory; the emulator's call area (0060:0000 on) takes no answers.
TEST(LockStep, KeepsTheDriverOffMemoryTheSessionsDoNotShare) {
  EXPECT_EQ(lockstep_script("open_graphics _ 1 _\n"
                            "bitmap_text 2001:0000 10 10\n"
                            "plot_points 30000 1F00:0000\n"
                            "get_screen_extent 2001:0048 0060:03F0\n"
                            "open_graphics 0060:03FC 1 2001:0000\n",
                            100),
            "");
}

// A byte planted in the image's display memory after fill_rect shows as that call's
// difference, with its place on the screen and the bytes of both sides.
TEST(LockStep, ReportsTheCallAndTheBytes) {
  ImageTwin twin;
  host::SessionOptions options;
  twin.adjust(options);
  std::string error;
  auto native = host::Session::create(options, error);
  ASSERT_NE(native, nullptr) << error;
  ASSERT_EQ(twin.start(options, *native), "");

  const std::uint16_t open[5] = {0, 0x0100, 1, 2, 0x0100};
  const int open_index = driver::find_operation("open_graphics");
  twin.call(open_index, open);
  ASSERT_EQ(twin.compare(open_index, open, native->call(open_index, open)), "");

  const std::uint16_t rect[4] = {0, 0, 15, 0};
  const int fill = driver::find_operation("fill_rect");
  twin.call(fill, rect);
  twin.session().pc().memory().write8(0xB0000 + 0x2000 + 90 + 3, 0x81);  // row 5, byte 3
  EXPECT_EQ(twin.compare(fill, rect, native->call(fill, rect)),
            "lock-step difference after call 2, fill_rect(0000 0000 000F 0000): memory differs at display memory "
            "at B000:205D (row 5, byte 3, pixels 24-31): 1 byte from linear B205D to B205D\n"
            "  native: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
            "  image:  81 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
            "  on the screen: 2 pixels differ, the first at column 24, row 5 (display offset 0x205D); columns 8-47:\n"
            "           image                                     native                                    differing\n"
            "  row   2  ........................................  ........................................\n"
            "  row   3  ........................................  ........................................\n"
            "  row   4  ........................................  ........................................\n"
            "  row   5  ................#......#................  ........................................  "
            "                *      *\n"
            "  row   6  ........................................  ........................................\n"
            "  row   7  ........................................  ........................................\n"
            "  row   8  ........................................  ........................................\n"
            "  row   9  ........................................  ........................................\n"
            "  row  10  ........................................  ........................................\n"
            "  row  11  ........................................  ........................................");
}

}  // namespace
}  // namespace doz::testing
#endif  // DOZ_HAVE_IMAGE
