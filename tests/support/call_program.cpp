// The byte-driven host: builds the session and the host's data from the first bytes,
// then draws every argument word from the bytes that follow. Addresses come from pools
// (host strings, point lists and bitmaps, segment edges, the driver's own blocks,
// display memory, anywhere at all); addresses the driver writes through never point at
// the DOS arena outside the driver's blocks, since a host that hands those out breaks
// its own memory, not the driver.
#include "support/call_program.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include <doz/driver/op_table.h>
#include <doz/driver/opening.h>
#include <doz/host/session.h>
#include <doz/platform/far.h>
#include "support/call_guard.h"

namespace doz::testing {

namespace {

using platform::Far;

// The bytes of the input, read front to back; zeros once they run out.
class ByteSource {
 public:
  ByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t word() {
    const std::uint8_t lo = byte();
    return static_cast<std::uint16_t>(lo | (byte() << 8));
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A small generator for the bulk of the host data, seeded from the input.
class Mix {
 public:
  explicit Mix(std::uint32_t seed) : s_(seed | 1u) {}
  std::uint32_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }

 private:
  std::uint32_t s_;
};

// Host memory as the program lays it out (all below the DOS arena at 0x2000:0).
constexpr std::uint16_t kDataSegment = 0x0100;     // 64 KB of strings, points, bitmaps
constexpr std::uint16_t kStringsAt = 0x0000;       // 0x1000 bytes of text, zeros here and there
constexpr std::uint16_t kPointsAt = 0x1000;        // 0x3000 bytes of (x, y) word pairs
constexpr std::uint16_t kBitmapsAt = 0x4000;       // 0x4000 bytes of bitmap rows
constexpr std::uint16_t kScratchSegment = 0x1100;  // 4 KB for words the driver writes
constexpr std::uint16_t kEdgeSegment = 0x1000;     // whose offset 0xFFFF wraps to 0x1000:0000

constexpr std::array<std::uint16_t, 20> kExtremes = {
    0, 1, 2, 0xFFFF, 0xFFFE, 0x7FFF, 0x8000, 0x7FFE, 0x8001, 719,
    720, 347, 348, 181, 182, 255, 256, 0x4000, 0xC000, 0x3FFF};
constexpr std::array<std::uint16_t, 8> kZooms = {1, 2, 3, 10, 45, 46, 0, 0xFFFF};

void fill_host_data(platform::Memory& memory, ByteSource& in) {
  Mix mix(static_cast<std::uint32_t>(in.word()) * 0x9E3779B9u + 0x1234567u);
  const std::uint32_t base = std::uint32_t{kDataSegment} << 4;
  for (std::uint32_t i = 0; i < 0x10000; ++i) {
    const std::uint32_t r = mix.next();
    std::uint8_t v = static_cast<std::uint8_t>(r >> 8);
    if (i < kPointsAt) {
      // Text: mostly printable, some with the overbar bit, a zero now and then.
      v = (r & 15) == 0 ? 0 : static_cast<std::uint8_t>(0x20 + (r >> 8) % 0x60 + ((r & 0x30) == 0 ? 0x80 : 0));
    } else if (i < kBitmapsAt && (i & 1) == 0) {
      // Point lists: coordinates around the screen, now and then anything at all.
      std::uint16_t w = (r & 7) == 0 ? static_cast<std::uint16_t>(r >> 16)
                                     : static_cast<std::uint16_t>((r >> 16) % 900 - 90);
      memory.write16(base + i, w);
      ++i;
      continue;
    }
    memory.write8(base + i, v);
  }
  // The first bytes of the text area are the input's own: strings it controls exactly.
  const std::uint16_t own = static_cast<std::uint16_t>(in.byte() * 2u);
  for (std::uint16_t i = 0; i < own; ++i) memory.write8(base + i, in.byte());
}

class Program {
 public:
  Program(host::Session& session, CallGuard& guard, ByteSource& in, Twin* twin, bool arena_writes)
      : s_(session), guard_(guard), in_(in), twin_(twin), arena_writes_(arena_writes) {}

  std::uint16_t zoom() {
    const std::uint8_t b = in_.byte();
    switch (b & 3) {
      case 0: return 1;
      case 1: return static_cast<std::uint16_t>(b >> 2);
      case 2: return kZooms[(b >> 2) & 7];
      default: return in_.word();
    }
  }

  std::uint16_t word() {
    const std::uint8_t b = in_.byte();
    switch (b & 7) {
      case 0:
      case 1:
      case 2: return static_cast<std::uint16_t>(in_.word() % 800 - 40);
      case 3: return static_cast<std::uint16_t>(static_cast<std::int8_t>(in_.byte()));
      case 4: {
        const unsigned k = b >> 3u;
        if (k < kExtremes.size()) return kExtremes[k];
        // Near either end of the 16-bit range, where sums and differences wrap: windows
        // there, and figures whose ends lie more than 32,767 apart.
        const auto near = static_cast<std::uint16_t>(in_.word() % 1024);
        return static_cast<std::uint16_t>(k >= 26 ? 0x7FFF - near : 0x8000 + near);
      }
      case 5: return static_cast<std::uint16_t>(in_.word() % 8192 - 4096);
      default: return in_.word();
    }
  }

  // An address to read through; with a twin, only in segments alike in both sessions.
  Far read_address() {
    const Far at = any_read_address();
    if (twin_ && !twin_->readable(at.segment)) return {at.offset, kDataSegment};
    return at;
  }

  Far any_read_address() {
    const std::uint8_t b = in_.byte();
    const Driver& d = s_.driver();
    switch (b & 7) {
      case 0: return {in_.word(), kDataSegment};
      case 1: return {static_cast<std::uint16_t>(kStringsAt + in_.byte() * 4u), kDataSegment};
      case 2: return {static_cast<std::uint16_t>(kPointsAt + in_.word() % 0x3000), kDataSegment};
      case 3: return {static_cast<std::uint16_t>(kBitmapsAt + in_.word() % 0x4000), kDataSegment};
      case 4: {
        const std::uint16_t offset = in_.word();
        return {offset, in_.word()};
      }
      case 5: {
        // The last bytes of a segment, so that reading on wraps to its offset 0.
        constexpr std::array<std::uint16_t, 6> segments = {kDataSegment, kEdgeSegment, 0xFFFF,
                                                           platform::kDisplaySegment, 0xAFFF, 0};
        std::uint16_t segment = segments[(b >> 3) % segments.size()];
        if ((b >> 3) % 8 == 7) segment = d.work_buffer;
        return {static_cast<std::uint16_t>(0xFFFF - in_.byte() % 32), segment};
      }
      case 6:
        if ((b & 8) && d.work_buffer != 0) return {static_cast<std::uint16_t>(in_.word() % 0x4000), d.work_buffer};
        if ((b & 16) && d.state.zoom_table != 0) return {in_.word(), d.state.zoom_table};
        return {in_.word(), platform::kDisplaySegment};
      default: return (b & 8) ? Far{0xFFFF, 0xFFFF} : Far{0, 0};
    }
  }

  Far written_address(int bytes) {
    const std::uint8_t b = in_.byte();
    const Driver& d = s_.driver();
    if (arena_writes_ && (b & 0x80)) return control_block_address(b);
    Far at;
    switch (b & 7) {
      case 3: at = {static_cast<std::uint16_t>(0xFFFF - in_.byte() % 8), kEdgeSegment}; break;
      case 4: at = {in_.word(), platform::kDisplaySegment}; break;
      case 5:
        if (d.work_buffer != 0) {
          at = {static_cast<std::uint16_t>(in_.word() % 0x4000), d.work_buffer};
        } else if (d.state.zoom_table != 0) {
          at = {static_cast<std::uint16_t>(in_.word() % (2u * d.state.zoom_table_entries)), d.state.zoom_table};
        } else {
          at = scratch();
        }
        break;
      case 6: {
        const std::uint16_t offset = in_.word();
        at = {offset, in_.word()};
        break;
      }
      case 7: at = (b & 8) ? Far{static_cast<std::uint16_t>(0x10 + in_.byte()), 0xFFFF}
                           : Far{static_cast<std::uint16_t>(in_.word() % 0x1000), 0};
        break;
      default: at = scratch(); break;
    }
    for (int k = 0; k < bytes; ++k)
      if (!writable(at.plus(static_cast<std::uint16_t>(k)).linear())) return scratch();
    return at;
  }

  // One call; returns its violation, if any.
  std::string call(const ProgramOptions& options) {
    std::uint8_t pick = static_cast<std::uint8_t>(in_.byte() % 56);
    const int index = pick >= driver::kOperationCount ? pick - driver::kOperationCount : pick;
    const driver::OpInfo& info = driver::kOperations[static_cast<std::size_t>(index)];
    std::array<std::uint16_t, driver::kMaxOperationWords> words{};
    int w = 0;
    for (int i = 0; i < info.arg_count; ++i) {
      const driver::ArgInfo& a = info.args[static_cast<std::size_t>(i)];
      if (a.kind == driver::ArgKind::Word) {
        words[static_cast<std::size_t>(w++)] = a.name == "max_zoom" || a.name == "zoom" ? zoom() : word();
        continue;
      }
      const Far at = driver::is_written(a.kind) ? written_address(driver::written_bytes(a.kind)) : read_address();
      words[static_cast<std::size_t>(w++)] = at.offset;
      words[static_cast<std::size_t>(w++)] = at.segment;
    }
    if (options.log) {
      *options.log += std::string(info.name);
      for (int i = 0; i < w; ++i) *options.log += " " + std::to_string(words[static_cast<std::size_t>(i)]);
      *options.log += "\n";
    }
    if (!twin_) return guard_.call(index, words.data());
    const Span copied = twin_->call(index, words.data());
    guard_.sync(copied.begin, copied.end);  // the host's stack the twin's call left in memory
    driver::OpResult result;
    std::string violation = guard_.call(index, words.data(), &result);
    if (violation.empty()) violation = twin_->compare(index, words.data(), result);
    return violation;
  }

 private:
  // A byte of a control block of the arena, or near one: the first, the one after the
  // image (the free rest, or the filler's), those in front of and after the driver's
  // blocks, or any paragraph of the arena.
  Far control_block_address(std::uint8_t b) {
    const Driver& d = s_.driver();
    const platform::DosArena& dos = s_.pc().dos();
    const std::uint16_t first = dos.first_control_block();
    const std::uint16_t span = static_cast<std::uint16_t>(dos.end_segment() - first);
    std::uint16_t segment = first;
    switch ((b >> 3) & 7) {
      case 1: {
        const std::uint16_t image = s_.pc().memory().read16(Far{3, static_cast<std::uint16_t>(s_.code_segment() - 1)});
        segment = static_cast<std::uint16_t>(s_.code_segment() + image);
        break;
      }
      case 2: segment = static_cast<std::uint16_t>(d.work_buffer - 1); break;
      case 3: segment = static_cast<std::uint16_t>(d.work_buffer + driver::kWorkBufferParagraphs); break;
      case 4: segment = static_cast<std::uint16_t>(d.state.zoom_table - 1); break;
      case 5: segment = static_cast<std::uint16_t>(first + (span ? in_.word() % span : 0)); break;
      default: break;
    }
    return {static_cast<std::uint16_t>(in_.byte() % 8), segment};
  }

  Far scratch() { return {static_cast<std::uint16_t>(in_.word() % 0x1000), kScratchSegment}; }

  // Outside the DOS arena, or inside one of the driver's own blocks (and where the twin
  // allows it).
  bool writable(std::uint32_t linear) const {
    if (twin_ && !twin_->writable(linear)) return false;
    const platform::DosArena& dos = s_.pc().dos();
    const std::uint32_t begin = std::uint32_t{dos.first_control_block()} << 4;
    const std::uint32_t end = std::uint32_t{dos.end_segment()} << 4;
    if (linear < begin || linear >= end) return true;
    const Driver& d = s_.driver();
    const std::uint32_t wb = std::uint32_t{d.work_buffer} << 4;
    if (d.work_buffer != 0 && linear >= wb && linear < wb + 0x4000) return true;
    const std::uint32_t zt = std::uint32_t{d.state.zoom_table} << 4;
    return d.state.zoom_table != 0 && linear >= zt && linear < zt + 2u * d.state.zoom_table_entries;
  }

  host::Session& s_;
  CallGuard& guard_;
  ByteSource& in_;
  Twin* twin_;
  bool arena_writes_;
};

// The first byte: bits 0-2 choose the arena's size, bit 3 a colour text mode in force
// before opening (so that closing blanks the monochrome page and writes the ports).
std::optional<std::uint16_t> arena_size(std::uint8_t b, ByteSource& in) {
  const auto near = [&](int paragraphs) {
    return static_cast<std::uint16_t>(paragraphs + static_cast<int>(in.byte() % 9) - 4);
  };
  switch (b & 7) {
    case 2: return near(0x402);                     // just the WorkBuffer, or just not
    case 3: return near(901 + 2 + 0x402);           // a table for zoom 10 and the WorkBuffer
    case 4: return near(4097 + 2 + 0x402);          // the largest table and the WorkBuffer
    case 5: return static_cast<std::uint16_t>(in.word() % 0x2000);
    case 6: return in.byte();
    default: return std::nullopt;
  }
}

}  // namespace

ProgramOutcome run_program(const std::uint8_t* data, std::size_t size, const ProgramOptions& options) {
  ProgramOutcome outcome;
  ByteSource in(data, size);
  host::SessionOptions so;
  const std::uint8_t first = in.byte();
  if (first & 8) so.pc.video_mode = 3;
  so.dos_memory = arena_size(first, in);
  if (options.twin) options.twin->adjust(so);
  std::string error;
  std::unique_ptr<host::Session> session = host::Session::create(so, error);
  if (!session) return outcome;
  outcome.opened = true;

  // The host's own DOS blocks, some freed again to leave holes in the arena.
  std::vector<std::pair<std::uint16_t, std::uint16_t>> held;
  const int blocks = in.byte() % 4;
  for (int i = 0; i < blocks; ++i) {
    const auto paragraphs = static_cast<std::uint16_t>(in.word() % 0x1200);
    const platform::DosAnswer a = session->pc().dos().allocate(paragraphs);
    if (a.ok) held.emplace_back(a.value, paragraphs);
  }
  const std::uint8_t freed = in.byte();
  fill_host_data(session->pc().memory(), in);

  CallGuard guard(*session);
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (freed & (1u << i)) {
      session->pc().dos().free(held[i].first);
    } else {
      guard.add_host_block(held[i].first, held[i].second);
    }
  }
  guard.sync();
  if (std::string e = guard.check_arena(); !e.empty()) {
    outcome.violation = "before any call: " + e;
    return outcome;
  }

  if (options.twin) {
    if (std::string e = options.twin->start(so, *session); !e.empty()) {
      outcome.violation = "before any call: " + e;
      return outcome;
    }
  }

  Program program(*session, guard, in, options.twin, options.arena_writes && !options.twin);
  while (!in.empty() && outcome.calls < options.max_calls) {
    outcome.violation = program.call(options);
    ++outcome.calls;
    if (options.arena_writes) {
      // Whatever the chain holds now, its walks end.
      const platform::DosArena& dos = session->pc().dos();
      if (dos.chain_intact() && dos.largest_free() > dos.end_segment() - dos.first_control_block())
        outcome.violation = "an intact chain reports a free block larger than the arena";
      else
        outcome.violation.clear();
      guard.sync();
    }
    if (!outcome.violation.empty()) break;
  }
  return outcome;
}

}  // namespace doz::testing
