// The memory guard around calls through the table: after each call it checks that no
// byte of the simulated PC changed outside what the call may write, that the DOS arena
// holds exactly the image, the driver's blocks and the host's, and that the routine
// sets in force match the write mode. Used by the table fuzzer and the property tests.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <doz/driver/dispatch.h>
#include <doz/driver/op_table.h>
#include <doz/host/session.h>

namespace doz::testing {

// Linear byte ranges [begin, end) of the 1 MiB memory.
struct Span {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
};

class CallGuard {
 public:
  explicit CallGuard(host::Session& session);

  // Takes the current memory as the reference; call after the host itself wrote memory.
  void sync();
  // The same for the bytes [begin, end) alone.
  void sync(std::uint32_t begin, std::uint32_t end);

  // A DOS block the host holds for itself: the arena check expects it, and its bytes
  // must not change.
  void add_host_block(std::uint16_t segment, std::uint16_t paragraphs);

  // Calls the operation at `index` through the EntryTable with `words` (as many as the
  // table lists for it) and checks what it changed. Returns an empty string when all
  // is well, else a description of the first violation.
  std::string call(int index, const std::uint16_t* words, driver::OpResult* result = nullptr);

  // The ranges the operation at `index` with `words` may write, given the driver's
  // blocks now: the host words its written arguments name, display memory, the current
  // ZoomTable for the operations that build it, the WorkBuffer for the operations that
  // use it, and for the four memory operations the DOS control blocks and free areas of
  // the arena.
  std::vector<Span> allowed(int index, const std::uint16_t* words) const;

  // The arena check alone: the chain is intact and the allocated blocks are exactly the
  // image, the ZoomTable and the WorkBuffer the driver holds, each large enough.
  std::string check_arena() const;

 private:
  struct Block {
    std::uint16_t mcb = 0;
    std::uint16_t size = 0;  // [paragraphs]
    bool free = false;
  };
  std::vector<Block> chain() const;
  std::vector<Span> driver_blocks(int index) const;

  host::Session& session_;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> host_blocks_;  // segment, paragraphs
  std::vector<std::uint8_t> shadow_;  // memory as it must be outside the allowed ranges
};

// Whether the raster, line and text routine sets in force all match the WriteMode.
std::string check_mode_sets(const Driver& d);

}  // namespace doz::testing
