// Programs started by DOS under the emulator: doz.drv on its own, which must say what it
// is and end rather than hang.
#ifdef DOZ_HAVE_IMAGE
#include <gtest/gtest.h>

#include <doz/emulator/mz_file.h>
#include "emulator/dos_program.h"
#include "support/image_runs.h"

namespace doz::testing {
namespace {

TEST(DosPrograms, DriverStartedOnItsOwnSaysSoAndEndsWithAFailure) {
  platform::Pc pc;
  const emulator::DosOutcome o = emulator::run_dos_program(pc, real_image_file(), {});
  EXPECT_EQ(o.failure, "");
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(o.output,
            "doz display driver for the DOZ-9000  720x348 monochrome, V4.02\r\n"
            "doz.drv is a display driver: it is loaded and called by a host program and does not run on its own.\r\n");
  EXPECT_TRUE(o.screens_at_key.empty());
  EXPECT_TRUE(pc.trace().lines().empty());  // no memory, video or port service
}

}  // namespace
}  // namespace doz::testing
#endif  // DOZ_HAVE_IMAGE
