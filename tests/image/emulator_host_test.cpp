// The emulator host's own checks, shown on tiny hand-made images: a routine that keeps
// the calling convention passes; one that writes on the host's stack, keeps the
// arguments, changes a register or the direction flag, divides by zero, reads a port,
// writes a word to a port or asks DOS for a service the driver does not use, fails; and
// the image's code part is read-only, also for doz.drv asked to write an answer there.
#ifdef DOZ_HAVE_IMAGE
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <doz/driver/op_table.h>
#include <doz/emulator/real_image.h>
#include <doz/platform/pc.h>

#include "support/image_runs.h"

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

// A two-paragraph image with the header's far pointer: its relocated word at offset 5
// names the second paragraph as the data part. The routine at offset 7 stores AL at
// CS:`target` and returns.
TEST(EmulatorHost, KeepsTheCodePartReadOnly) {
  struct Case {
    std::uint16_t target;
    const char* failure;
  };
  const Case cases[] = {{0x0007, "write into the image's own code part at linear 30007"},
                        {0x000F, "write into the image's own code part at linear 3000F"},
                        {0x0010, ""},  // the data part's first byte
                        {0x001F, ""}};
  for (const Case& c : cases) {
    emulator::MzFile file;
    file.load_module = {0xE9, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00,  // jmp; far pointer to 0001:0000
                        0x2E, 0xA2, static_cast<std::uint8_t>(c.target), static_cast<std::uint8_t>(c.target >> 8),
                        0xCA, 0x02, 0x00};                           // mov [cs:target], al; retf 2
    file.load_module.resize(32, 0);
    file.relocations = {5};
    emulator::RealImage image(file);
    platform::Pc pc;
    image.load(pc, 0x3000, 2);
    const std::uint16_t word = 0;
    image.far_call(platform::Far{7, 0x3000}, &word, 1, driver::ResultKind::None, {});
    if (*c.failure == 0) {
      EXPECT_EQ(image.failure(), "") << c.target;
    } else {
      EXPECT_NE(image.failure().find(c.failure), std::string::npos) << c.target << ": " << image.failure();
    }
  }
}

// A host that passes an address inside the driver's code for get_screen_extent's answers
// lets the image write there; the guard stops it before the code changes.
TEST(EmulatorHost, RefusesAnAnswerWrittenIntoTheCode) {
  host::SessionOptions o = equal_sessions();
  o.image = real_image();
  std::string error;
  auto s = host::Session::create(o, error);
  ASSERT_NE(s, nullptr) << error;
  const platform::Far table = s->last_init().table;
  ASSERT_EQ(table.segment, s->code_segment());
  const std::uint16_t before = s->pc().memory().read16(table);
  const std::uint16_t words[4] = {table.offset, table.segment, 0x0000, 0x0100};
  s->call(driver::find_operation("get_screen_extent"), words);
  EXPECT_NE(s->failure().find("write into the image's own code part"), std::string::npos) << s->failure();
  EXPECT_EQ(s->pc().memory().read16(table), before);

  // An answer into the host's own memory is written as ever.
  o.image = real_image();
  auto t = host::Session::create(o, error);
  ASSERT_NE(t, nullptr) << error;
  const std::uint16_t host_words[4] = {0x0000, 0x0100, 0x0002, 0x0100};
  t->call(driver::find_operation("get_screen_extent"), host_words);
  EXPECT_EQ(t->failure(), "");
  EXPECT_EQ(t->pc().memory().read16(platform::Far{0, 0x0100}), 719);
}

}  // namespace
}  // namespace doz::testing
#endif  // DOZ_HAVE_IMAGE
