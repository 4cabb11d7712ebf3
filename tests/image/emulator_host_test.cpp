// The emulator host's own checks, shown on tiny hand-made images: a routine that keeps
// the calling convention passes; one that writes on the host's stack, keeps the
// arguments, changes a register or the direction flag, divides by zero, reads a port,
// writes a word to a port or asks DOS for a service the driver does not use, fails.
#ifdef DOZ_HAVE_IMAGE
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <doz/emulator/real_image.h>
#include <doz/platform/pc.h>

namespace doz::testing {
namespace {

struct Routine {
  const char* name;
  std::vector<std::uint8_t> code;  // called with one word, as set_colour is
  driver::ResultKind result;
  const char* failure;             // what the failure says; empty: none
};

TEST(EmulatorHost, ChecksEveryCallAgainstTheConvention) {
  using K = driver::ResultKind;
  const std::vector<Routine> routines = {
      {"keeps everything", {0xCA, 0x02, 0x00}, K::None, ""},                            // retf 2
      {"returns a word", {0xB8, 0x34, 0x12, 0xCA, 0x02, 0x00}, K::Word, ""},           // mov ax,1234h
      {"pushes on the host's stack", {0x50, 0x58, 0xCA, 0x02, 0x00}, K::None, "write outside"},
      {"leaves the argument", {0xCB}, K::None, "did not keep ESP"},
      {"changes BX", {0xBB, 0x01, 0x00, 0xCA, 0x02, 0x00}, K::None, "did not keep EBX"},
      {"changes AX without a result", {0xB8, 0x01, 0x00, 0xCA, 0x02, 0x00}, K::None, "did not keep EAX"},
      {"clears the host's direction flag", {0xFC, 0xCA, 0x02, 0x00}, K::None, "IF and DF"},
      {"divides by zero", {0x31, 0xC0, 0xF6, 0xF0, 0xCA, 0x02, 0x00}, K::Word, "divide error"},
      {"reads a port", {0xE4, 0x60, 0xCA, 0x02, 0x00}, K::Word, "port input"},
      {"writes a word to a port", {0xEF, 0xCA, 0x02, 0x00}, K::None, "port output of 2 bytes"},
      {"asks DOS for its version", {0xB4, 0x30, 0xCD, 0x21, 0xCA, 0x02, 0x00}, K::Word, "DOS service 30h"},
  };
  for (const Routine& r : routines) {
    emulator::MzFile file;
    file.load_module = r.code;
    file.load_module.resize(16, 0x90);
    emulator::RealImage image(file);
    platform::Pc pc;
    const std::uint16_t segment = 0x3000;
    image.load(pc, segment, 1);
    const std::uint16_t word = 7;
    const std::uint32_t dx_ax = image.far_call(platform::Far{0, segment}, &word, 1, r.result, {});
    if (*r.failure == 0) {
      EXPECT_EQ(image.failure(), "") << r.name;
      if (r.result == K::Word) {
        EXPECT_EQ(dx_ax & 0xFFFF, 0x1234u) << r.name;
      }
    } else {
      EXPECT_NE(image.failure().find(r.failure), std::string::npos) << r.name << ": " << image.failure();
    }
  }
}

TEST(EmulatorHost, CountsInstructions) {
  emulator::MzFile file;
  file.load_module = {0x90, 0x90, 0x90, 0xCA, 0x02, 0x00};  // three nops, retf 2
  file.load_module.resize(16, 0x90);
  emulator::RealImage image(file);
  platform::Pc pc;
  image.load(pc, 0x3000, 1);
  image.count_instructions(true);
  const std::uint16_t word = 0;
  image.far_call(platform::Far{0, 0x3000}, &word, 1, driver::ResultKind::None, {});
  EXPECT_EQ(image.failure(), "");
  EXPECT_EQ(image.instructions(), 4u);
}

}  // namespace
}  // namespace doz::testing
#endif  // DOZ_HAVE_IMAGE
