// A DOS program run under the x86 emulator as DOS would start it: the MZ file loaded
// after a program segment prefix in the largest free block, with the DOS services a
// small host program needs (console output, files named on the run, memory, exit), the
// keyboard's wait for a key and the video BIOS, all on the simulated PC. Used by the
// tests of the DOS host program and of doz.drv started on its own.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <doz/emulator/mz_file.h>
#include <doz/platform/pc.h>
#include <doz/platform/adapter.h>

namespace doz::emulator {

struct DosFile {
  std::string name;  // as the program opens it; matched without regard to case
  std::vector<std::uint8_t> bytes;
};

// The processor a program meets. unicorn is a 386 and later; an 8086 or a 286 is
// shown as the usual processor test sees it, through the flags pushf saves (bits 12 to
// 15 always set on an 8086, always clear on a 286 in real mode), and an instruction
// that processor does not have ends the run instead of running.
enum class Processor { i8086, i286, i386 };

struct DosRun {
  std::vector<DosFile> files;   // files the program can open (read only)
  // Asked for a name not among `files`: its bytes, or none when there is no such file.
  std::function<std::optional<std::vector<std::uint8_t>>(const std::string& name)> find_file;
  std::string command_tail;     // what follows the program's name, without the blank
  std::string keys = "\r";      // the keys the program reads, one per wait
  Processor processor = Processor::i386;
  unsigned time_limit_seconds = 120;  // a program still running then is stopped
};

struct DosOutcome {
  std::string failure;           // why the run did not end with an exit, if it did not
  int exit_code = -1;            // from int 21h function 4Ch (0 for int 20h)
  std::string output;            // everything written to the console
  // At each wait for a key: display memory (32 KB) and what the monitor showed.
  std::vector<std::vector<std::uint8_t>> screens_at_key;
  std::vector<platform::ScannedPicture> pictures_at_key;
};

DosOutcome run_dos_program(platform::Pc& pc, const MzFile& program, const DosRun& run);

}  // namespace doz::emulator
