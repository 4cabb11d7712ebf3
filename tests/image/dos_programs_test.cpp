// Programs started by DOS under the emulator: doz.drv on its own, which must say what it
// is and end rather than hang, and the host program dozhost.exe, which loads doz.drv
// and must draw exactly what the native driver draws.
#ifdef DOZ_HAVE_IMAGE
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <doz/host/script.h>
#include <doz/host/script_runner.h>
#include <doz/host/session.h>
#include "host/demo_script.h"

#include <doz/emulator/mz_file.h>
#include "emulator/dos_program.h"
#include "support/image_runs.h"
#include "support/picture.h"

#include <stdexcept>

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

std::vector<std::uint8_t> file_bytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const emulator::MzFile& host_program() {
  static const emulator::MzFile program = [] {
    std::string error;
    auto f = emulator::read_mz(DOZ_HOST_PROGRAM_FILE, error);
    if (!f) throw std::runtime_error(error);
    return *f;
  }();
  return program;
}

// Display memory after the script ran on the native driver.
std::vector<std::uint8_t> native_screen(const std::string& script) {
  std::vector<host::Statement> statements;
  EXPECT_FALSE(host::parse_script(script, statements));
  std::string error;
  auto session = host::Session::create({}, error);
  std::vector<std::string> lines;
  for (const auto& st : statements) host::run_statement(*session, st, lines);
  const std::uint8_t* d = session->pc().display();
  return {d, d + platform::kDisplaySize};
}

std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

emulator::DosOutcome run_host(platform::Pc& pc, const std::string& tail, std::vector<emulator::DosFile> files,
                              emulator::Processor processor = emulator::Processor::i386) {
  files.push_back({"doz.drv", file_bytes(DOZ_IMAGE_FILE)});
  emulator::DosRun run;
  run.files = std::move(files);
  run.command_tail = tail;
  run.processor = processor;
  return emulator::run_dos_program(pc, host_program(), run);
}

// Both programs are a 386's: on an 8086 or a 286 the first 32-bit instruction would
// crash the machine. Each tests the processor first, in 8086 instructions only, and
// ends with status 1; the emulator stops a run at any instruction the processor lacks,
// so a clean end shows that nothing past the test ran.
TEST(DosPrograms, OnAProcessorBeforeThe386BothProgramsSaySoAndEnd) {
  for (const auto processor : {emulator::Processor::i8086, emulator::Processor::i286}) {
    SCOPED_TRACE(processor == emulator::Processor::i8086 ? "8086" : "286");
    platform::Pc pc;
    emulator::DosRun run;
    run.processor = processor;
    const emulator::DosOutcome driver = emulator::run_dos_program(pc, real_image_file(), run);
    EXPECT_EQ(driver.failure, "");
    EXPECT_EQ(driver.exit_code, 1);
    EXPECT_EQ(driver.output,
              "doz display driver for the DOZ-9000  720x348 monochrome, V4.02\r\n"
              "doz.drv needs a 386 or later\r\n");

    platform::Pc host_pc;
    const emulator::DosOutcome host = run_host(host_pc, "board.doz", {{"board.doz", bytes_of("fill_rect 1 1 9 9\n")}}, processor);
    EXPECT_EQ(host.failure, "");
    EXPECT_EQ(host.exit_code, 1);
    EXPECT_EQ(host.output, "DOZHOST needs a 386 or later\r\n");
    EXPECT_TRUE(host.screens_at_key.empty());
    EXPECT_TRUE(host_pc.trace().lines().empty());  // not even its own resize
  }
}

// The older processors as the emulator shows them: an instruction they lack stops the
// run where a 386 runs it.
TEST(DosPrograms, AnOlderProcessorStopsAtAnInstructionItLacks) {
  emulator::MzFile program;
  program.load_module = {0x66, 0x31, 0xC0,        // xor eax, eax
                         0xB8, 0x00, 0x4C,        // mov ax, 4C00h
                         0xCD, 0x21};             // int 21h
  program.load_module.resize(32, 0x90);
  program.min_alloc = 2;
  program.stack_segment = 2;
  program.stack_pointer = 32;
  struct Case {
    emulator::Processor processor;
    const char* failure;
  };
  for (const Case& c : {Case{emulator::Processor::i386, ""},
                        Case{emulator::Processor::i286, "instruction 66h, which an 80286 does not have"},
                        Case{emulator::Processor::i8086, "instruction 66h, which an 8086 does not have"}}) {
    platform::Pc pc;
    emulator::DosRun run;
    run.processor = c.processor;
    const emulator::DosOutcome o = emulator::run_dos_program(pc, program, run);
    EXPECT_EQ(o.failure.substr(0, std::string(c.failure).size()), c.failure) << o.failure;
    EXPECT_EQ(o.exit_code, *c.failure ? -1 : 0);
  }
}

// What the program leaves: it waited for one key with the picture up, then closed the
// driver, so the adapter is back in the BIOS's text mode.
void expect_drew_then_restored(const emulator::DosOutcome& o, const platform::Pc& pc, const std::string& script) {
  EXPECT_EQ(o.failure, "");
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.output, "");
  ASSERT_EQ(o.screens_at_key.size(), 1u);
  EXPECT_TRUE(testing::same_screen(o.screens_at_key[0], native_screen(script), "DOS host", "native"));
  const platform::ScannedPicture& seen = o.pictures_at_key[0];
  EXPECT_EQ(seen.width, 720);
  EXPECT_EQ(seen.height, 348);
  EXPECT_EQ(pc.video().mode, 7);
  EXPECT_EQ(pc.adapter().mode_control, 0x29);
  // Every block granted (the driver's own, the zoom table, the work buffer, the fillers)
  // was given back.
  std::vector<std::string> held;
  for (const std::string& line : pc.trace().lines()) {
    const auto arrow = line.find("-> 0x");
    if (line.rfind("dos 48h", 0) == 0 && arrow != std::string::npos) held.push_back(line.substr(arrow + 3, 6));
    if (line.rfind("dos 49h free ", 0) == 0 && line.find("-> ok") != std::string::npos)
      std::erase(held, line.substr(13, 6));
  }
  EXPECT_TRUE(held.empty()) << held.size() << " blocks left";
}

TEST(DosPrograms, HostProgramDrawsTheDemonstrationAsTheNativeDriverDoes) {
  platform::Pc pc;
  const emulator::DosOutcome o = run_host(pc, "", {});
  expect_drew_then_restored(o, pc, std::string(host::demo_script()));
}

TEST(DosPrograms, HostProgramRunsAScriptFile) {
  // No open_graphics of its own: the program opens graphics first. Every argument form.
  const std::string script =
      "set_clip_window 0 0 719 347   # the whole screen\n"
      "\n"
      "fill_rect 10 10 0x50 -1\n"
      "bitmap_text \"Hi \\x41\\\"\" 100 40\n"
      "bitmap_text_z 4 {41 42 43 44 45 00} 100 60\n"
      "plot_points 3 [200 200 -5 7 202 204]\n"
      "draw_bitmap_rel {FF 81 81 FF} 4 1 0 0 7 3 1\n"
      "get_screen_extent _ _\n"
      "stroke_text \"DOZ\" 300 300 2\n"
      "bitmap_text B000:0000 5 300\n"
      "bitmap_text \"12:30\" 400 200\n";
  platform::Pc pc;
  const emulator::DosOutcome o = run_host(pc, "board.doz", {{"BOARD.DOZ", bytes_of(script)}});
  expect_drew_then_restored(o, pc, "open_graphics _ 1 _\n" + script);
}

// The host program's own script reader against doz's, over every documented example.
TEST(DosPrograms, HostProgramDrawsEveryExampleAsTheNativeDriverDoes) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(DOZ_SOURCE_DIR "/examples")) {
    if (entry.path().extension() != ".doz") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const std::vector<std::uint8_t> script = file_bytes(entry.path().c_str());
    platform::Pc pc;
    const emulator::DosOutcome o = run_host(pc, "example.doz", {{"example.doz", script}});
    expect_drew_then_restored(o, pc, std::string(script.begin(), script.end()));
    ++count;
  }
  EXPECT_GT(count, 1);
}

// An unknown name is reported as doz run reports it: the name, at most 40 characters
// of it, and the operation it most likely meant, letters compared without regard to case.
TEST(DosPrograms, HostProgramNamesAnUnknownOperationAndTheNearestAsDozRunDoes) {
  const std::string names[] = {"lines", "FILL_RECT", "Set_Xor_Mode", "fillrect", "lnie", "stroke_txt_z",
                               "frobnicate", "x", "get_work_buffers", std::string(50, 'q'),
                               "draw_bitmap_rel_" + std::string(30, 'z')};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string script = "set_colour 1\n  " + name + " 1 2\n";
    std::vector<host::Statement> statements;
    const auto native = host::parse_script(script, statements);
    ASSERT_TRUE(native);
    platform::Pc pc;
    const emulator::DosOutcome o = run_host(pc, "bad.doz", {{"bad.doz", bytes_of(script)}});
    EXPECT_EQ(o.exit_code, 2);
    EXPECT_EQ(o.output, host::format_error("bad.doz", *native) + "\r\n");
  }
}

// A program that never ends was stopped with "did not exit (time limit?)"; the message
// now says which limit it ran past.
TEST(DosPrograms, AProgramThatNeverEndsIsStoppedAtTheTimeLimitAndSaysSo) {
  emulator::MzFile forever;
  forever.load_module = {0xEB, 0xFE};  // jmp $
  forever.min_alloc = 0x100;
  forever.stack_pointer = 0xFFFE;
  platform::Pc pc;
  emulator::DosRun run;
  run.time_limit_seconds = 1;
  const emulator::DosOutcome o = emulator::run_dos_program(pc, forever, run);
  EXPECT_EQ(o.failure.rfind("the program ran longer than 1 s and was stopped (at ", 0), 0u) << o.failure;
  EXPECT_EQ(emulator::DosRun{}.time_limit_seconds, 120u);
}

TEST(DosPrograms, HostProgramReportsWhatStopsIt) {
  struct Case {
    const char* what;
    std::string tail;
    std::vector<emulator::DosFile> files;
    int exit_code;
    std::string output;
  };
  const Case cases[] = {
      {"unknown operation", "bad.doz", {{"bad.doz", bytes_of("open_graphics _ 1 _\n  lines 1 2 3 4\n")}}, 2,
       "bad.doz:2:3: error: unknown operation 'lines'; did you mean 'line'?\r\n"},
      {"not an integer", "bad.doz", {{"bad.doz", bytes_of("line 1 2 x 4\n")}}, 2,
       "bad.doz:1:10: error: argument 3 of 'line' (x2) must be an integer\r\n"},
      {"too few", "bad.doz", {{"bad.doz", bytes_of("line 1 2 3\n")}}, 2,
       "bad.doz:1:11: error: too few arguments for this operation\r\n"},
      {"out of range", "bad.doz", {{"bad.doz", bytes_of("set_zoom 65536\n")}}, 2,
       "bad.doz:1:10: error: integer out of range (-32768 to 65535)\r\n"},
      {"unterminated", "bad.doz", {{"bad.doz", bytes_of("bitmap_text \"abc 1 2\n")}}, 2,
       "bad.doz:1:21: error: unterminated string\r\n"},
      {"missing script", "none.doz", {}, 1, "dozhost: cannot open none.doz\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::Pc pc;
    const emulator::DosOutcome o = run_host(pc, c.tail, c.files);
    EXPECT_EQ(o.failure, "");
    EXPECT_EQ(o.exit_code, c.exit_code);
    EXPECT_EQ(o.output, c.output);
    EXPECT_TRUE(o.screens_at_key.empty());
    // Only the program's own resize at start: the driver was never loaded or called.
    ASSERT_EQ(pc.trace().lines().size(), 1u);
    EXPECT_EQ(pc.trace().lines()[0].rfind("dos 4Ah resize", 0), 0u);
  }
  // Without the driver file beside it.
  platform::Pc pc;
  emulator::DosRun run;
  const emulator::DosOutcome o = emulator::run_dos_program(pc, host_program(), run);
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(o.output, "dozhost: cannot open DOZ.DRV (copy it into the current directory)\r\n");
}

}  // namespace
}  // namespace doz::testing
#endif  // DOZ_HAVE_IMAGE
