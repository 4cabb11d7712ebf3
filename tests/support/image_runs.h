// Running one script through the native driver and through the real image (doz.drv
// under emulation) on equal simulated PCs, and what each run leaves behind.
#pragma once
#ifdef DOZ_HAVE_IMAGE
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <doz/emulator/real_image.h>
#include <doz/host/session.h>

namespace doz::testing {

// What the emulator host itself writes for its far calls: the host's stack (0060:0000
// to 0060:0400) and the return point after it.
inline constexpr std::uint32_t kHostCallArea = 0x600;
inline constexpr std::uint32_t kHostCallAreaBytes = 0x410;

// The driver file the build made, read once.
const emulator::MzFile& real_image_file();
std::shared_ptr<emulator::RealImage> real_image();

struct Outcome {
  std::string error;                 // a script that did not parse, a session not made
  std::string failure;               // the real image's failure, if any
  std::vector<std::string> lines;    // result lines
  std::vector<std::string> trace;    // DOS, BIOS and port calls
  std::string console;
  std::vector<std::uint8_t> memory;  // all 1 MiB, the image's own block blanked
  std::uint32_t deepest_stack = 0;   // the real image's [bytes]
};

// The same block size for both images, so that both sessions see the same DOS arena.
host::SessionOptions equal_sessions(host::SessionOptions options = {});

Outcome run_native(const std::string& script, const host::SessionOptions& options);
Outcome run_real(const std::string& script, const host::SessionOptions& options,
                 std::shared_ptr<emulator::RealImage> image = nullptr);

// Empty when both runs agree; otherwise what differs first.
std::string difference(const Outcome& native, const Outcome& real);

}  // namespace doz::testing

#endif  // DOZ_HAVE_IMAGE
