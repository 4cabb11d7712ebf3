// The call guard: a shadow of the 1 MiB compared after every call outside the ranges
// the call may write, and a walk of the DOS chain that accounts for every block.
#include "support/call_guard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <doz/driver/opening.h>
#include <doz/platform/far.h>
#include "driver/image.h"

namespace doz::testing {

namespace {

using platform::Far;

// Wraps each driver call in a comparison of the whole memory with a copy taken earlier. call()
// collects the spans the operation may write, runs it, collects them again, and reports the first
// byte that changed outside them; permitted changes are then copied into the shadow for the next
// call. After that it checks the DOS chain against the blocks that should exist and the routine
// sets against the write mode. An empty string means no violation. Memory changed outside call()
// has to be passed to sync(), and blocks of the host to add_host_block(), or the next check
// reports them.
constexpr std::uint32_t kDisplayBegin = std::uint32_t{platform::kDisplaySegment} << 4;
// DOS marks a control block with M when another follows and with Z when it is the last.
constexpr std::uint8_t kMiddle = 'M';
constexpr std::uint8_t kLast = 'Z';

std::string hex(std::uint32_t v, int digits) {
  char s[16];
  std::snprintf(s, sizeof s, "0x%0*X", digits, v);
  return s;
}

// These operations may change the DOS chain, so their calls may also write control blocks and free
// space.
bool is_memory_operation(int index) { return index >= 0 && index <= 3; }

// The operations that write the ZoomTable: filling it when it is obtained, and set_zoom
// rebuilding it.
bool writes_zoom_table(int index) { return index == 0 || index == 2 || index == 10; }

// The WorkBuffer's users: thick arcs, obrounds (filled ones with unequal half sizes are
// thick segments), bitmap blocks, thick segments, save_rect and capture_rows. Any other
// write there would spoil a saved rectangle or captured rows that the host still uses.
bool writes_work_buffer(int index) {
  switch (index) {
    case 17: case 21: case 22: case 32: case 41: case 42: case 49: case 51: return true;
    default: return false;
  }
}

// Sorted, merged, non-empty.
std::vector<Span> normalised(std::vector<Span> spans) {
  std::sort(spans.begin(), spans.end(), [](Span a, Span b) { return a.begin < b.begin; });
  std::vector<Span> out;
  for (Span s : spans) {
    // A segment near the top plus its offset can pass 1 MiB, where the shadow has no bytes.
    if (s.end > platform::kMemorySize) s.end = platform::kMemorySize;
    if (s.begin >= s.end) continue;
    // Spans that only touch are joined as well: 0 to 4 and 4 to 8 become 0 to 8, so no empty gap
    // is left between them.
    if (!out.empty() && s.begin <= out.back().end) {
      // The later span may end inside the earlier one: 0 to 10 followed by 2 to 4 must still end
      // at 10.
      out.back().end = std::max(out.back().end, s.end);
    } else {
      out.push_back(s);
    }
  }
  return out;
}

// A paragraph is 16 bytes and the end is exclusive: segment 0x1000 with 2 paragraphs gives 0x10000
// to 0x10020.
Span paragraphs(std::uint32_t segment, std::uint32_t count) {
  return {segment << 4, (segment + count) << 4};
}

}  // namespace

// The driver keeps one pointer for each of the raster, line and text sets, and the three must
// follow the write mode together. It compares addresses, so an equal copy of a set would not
// count.
std::string check_mode_sets(const Driver& d) {
  const bool x = d.write_mode == raster::WriteMode::Xor;
  if (d.raster_mode != (x ? &raster::kXorModeOps : &raster::kOrModeOps) ||
      d.line_mode != (x ? &lines::kXorModeOps : &lines::kOrModeOps) ||
      d.text_mode != (x ? &text::kXorModeOps : &text::kOrModeOps))
    return std::string("the routine sets in force do not all match the ") + (x ? "XOR" : "OR") + " write mode";
  return {};
}

// Starts from the memory as it is now, so nothing written before the guard existed is reported.
CallGuard::CallGuard(host::Session& session) : session_(session) { sync(); }

void CallGuard::sync() {
  const std::uint8_t* m = session_.pc().memory().data();
  shadow_.assign(m, m + platform::kMemorySize);
}

// Refreshes one range after the host has written there itself. Needs begin <= end within the 1
// MiB, since the length is an unsigned difference.
void CallGuard::sync(std::uint32_t begin, std::uint32_t end) {
  std::memcpy(shadow_.data() + begin, session_.pc().memory().data() + begin, end - begin);
}

// Takes the segment of the data, one above its control block, as check_arena() compares it. The
// size is a minimum.
void CallGuard::add_host_block(std::uint16_t segment, std::uint16_t paragraphs) {
  host_blocks_.emplace_back(segment, paragraphs);
}

std::vector<CallGuard::Block> CallGuard::chain() const {
  const platform::Memory& memory = session_.pc().memory();
  const platform::DosArena& dos = session_.pc().dos();
  std::vector<Block> out;
  std::uint32_t m = dos.first_control_block();
  while (m < dos.end_segment() && out.size() < 0x10000) {
    const std::uint32_t at = m << 4;
    const std::uint8_t type = memory.read8(at);
    // An unknown type byte ends the walk with the blocks found so far. check_arena() asks for an
    // intact chain before it relies on this list.
    if (type != kMiddle && type != kLast) break;
    Block b;
    b.mcb = static_cast<std::uint16_t>(m);
    b.size = memory.read16(at + 3);
    // The owner word is 0 for a free block.
    b.free = memory.read16(at + 1) == 0;
    out.push_back(b);
    if (type == kLast) break;
    // The size leaves out the control block itself: one at 0x1000 with size 0x20 is followed by
    // one at 0x1021.
    m += std::uint32_t{b.size} + 1;
  }
  return out;
}

std::vector<Span> CallGuard::driver_blocks(int index) const {
  const Driver& d = session_.driver();
  std::vector<Span> out;
  // Segment 0 means there is no such block. The span covers the table's entries at two bytes each,
  // not the whole DOS block.
  if (d.state.zoom_table != 0 && writes_zoom_table(index))
    out.push_back({std::uint32_t{d.state.zoom_table} << 4,
                   (std::uint32_t{d.state.zoom_table} << 4) + 2u * d.state.zoom_table_entries});
  if (d.work_buffer != 0 && writes_work_buffer(index))
    out.push_back(paragraphs(d.work_buffer, driver::kWorkBufferParagraphs));
  return out;
}

std::vector<Span> CallGuard::allowed(int index, const std::uint16_t* words) const {
  std::vector<Span> out = driver_blocks(index);
  // Any operation may draw, so the display is open to all of them.
  out.push_back({kDisplayBegin, kDisplayBegin + platform::kDisplaySize});
  if (index >= 0 && index < driver::kOperationCount) {
    const driver::OpInfo& info = driver::kOperations[static_cast<std::size_t>(index)];
    info.for_each_written(words, [&](std::uint16_t offset, std::uint16_t segment, int bytes) {
      // Adds the bytes one at a time, so an address that does not run on linearly still gives the
      // right spans; normalised() joins neighbours later.
      for (int k = 0; k < bytes; ++k) {
        const std::uint32_t l = Far{offset, segment}.plus(static_cast<std::uint16_t>(k)).linear();
        out.push_back({l, l + 1});
      }
    });
  }
  if (is_memory_operation(index)) {
    // DOS writes its control blocks, and may leave old ones behind in free space.
    for (const Block& b : chain()) {
      out.push_back(paragraphs(b.mcb, 1));
      if (b.free) out.push_back(paragraphs(b.mcb + 1u, b.size));
    }
  }
  return out;
}

std::string CallGuard::call(int index, const std::uint16_t* words, driver::OpResult* result) {
  // Taken before the call, because the call may free a block or replace the pointer that leads to
  // it.
  std::vector<Span> spans = allowed(index, words);
  const driver::OpResult r = session_.call(index, words);
  if (result) *result = r;
  // What the call may have written into blocks it obtained itself.
  const std::vector<Span> after = allowed(index, words);
  spans.insert(spans.end(), after.begin(), after.end());
  spans = normalised(std::move(spans));

  const std::uint8_t* m = session_.pc().memory().data();
  std::string violation;
  std::uint32_t from = 0;
  auto compare_gap = [&](std::uint32_t begin, std::uint32_t end) {
    // Keeps the first violation and skips the empty gap before a span at address 0 or after one at
    // the very end.
    if (!violation.empty() || begin >= end) return;
    // Compares the gap as a whole first, since going through it byte by byte is needed only to
    // locate a difference.
    if (std::memcmp(m + begin, shadow_.data() + begin, end - begin) == 0) return;
    for (std::uint32_t a = begin; a < end; ++a) {
      if (m[a] == shadow_[a]) continue;
      std::uint32_t last = a;
      while (last + 1 < end && m[last + 1] != shadow_[last + 1]) ++last;
      // Gives the address in linear form and as paragraph and remainder: 0x12345 is shown as
      // 0x1234:0x0005. The values before and after are those of the first changed byte.
      violation = "wrote outside its memory: linear " + hex(a, 5) + " (" + hex(a >> 4, 4) + ":" +
                  hex(a & 15, 4) + ")" + (last > a ? " to " + hex(last, 5) : "") + ", " +
                  hex(shadow_[a], 2) + " became " + hex(m[a], 2);
      return;
    }
  };
  // Walks the gaps between the spans, which works because normalised() left them sorted and
  // without overlap.
  for (Span s : spans) {
    compare_gap(from, s.begin);
    from = s.end;
  }
  compare_gap(from, platform::kMemorySize);
  // Accepts the permitted writes; otherwise the next call would be blamed for them.
  for (Span s : spans) std::memcpy(shadow_.data() + s.begin, m + s.begin, s.end - s.begin);
  if (violation.empty()) violation = check_arena();
  if (violation.empty()) violation = check_mode_sets(session_.driver());
  if (!violation.empty()) {
    // An index outside the table has no name or word count, so it is shown as a question mark
    // without arguments.
    const bool named = index >= 0 && index < driver::kOperationCount;
    std::string call_text = named ? std::string(driver::kOperations[static_cast<std::size_t>(index)].name) : "?";
    call_text += "(";
    const int n = named ? driver::kOperations[static_cast<std::size_t>(index)].word_count() : 0;
    for (int i = 0; i < n; ++i) call_text += (i ? " " : "") + hex(words[i], 4);
    call_text += ")";
    violation = call_text + ": " + violation;
    // Take the changed memory as the reference, so one fault is reported once.
    sync();
  }
  return violation;
}

std::string CallGuard::check_arena() const {
  const platform::DosArena& dos = session_.pc().dos();
  // Comes first because the walk below would stop early on a broken chain and report the wrong
  // cause.
  if (!dos.chain_intact()) return "the DOS chain is broken:\n" + dos.describe();
  const Driver& d = session_.driver();
  struct Expected {
    const char* name;
    std::uint16_t segment;
    std::uint32_t paragraphs;
    bool seen = false;
  };
  // A segment of 0 marks a block not obtained, which the checks below pass over. Eight entries of
  // two bytes fill a paragraph, so the count is rounded up: 1441 entries need 181.
  std::vector<Expected> expected = {
      {"the image", session_.code_segment(), driver::kImage.paragraphs()},
      {"the ZoomTable", d.state.zoom_table, (d.state.zoom_table_entries + 7u) / 8u},
      {"the WorkBuffer", d.work_buffer, driver::kWorkBufferParagraphs},
  };
  for (auto [segment, size] : host_blocks_) expected.push_back({"a host block", segment, size});
  // Without this, two names for one segment would both count as found in the same block.
  for (std::size_t i = 0; i < expected.size(); ++i)
    for (std::size_t j = i + 1; j < expected.size(); ++j)
      if (expected[i].segment != 0 && expected[i].segment == expected[j].segment)
        return std::string(expected[i].name) + " and " + expected[j].name + " are the same block " +
               hex(expected[i].segment, 4);
  for (const Block& b : chain()) {
    if (b.free) continue;
    // The data begins one paragraph after the control block.
    const auto segment = static_cast<std::uint16_t>(b.mcb + 1);
    bool known = false;
    for (Expected& e : expected) {
      if (e.segment == 0 || e.segment != segment) continue;
      known = true;
      e.seen = true;
      // A larger block is accepted, as DOS may hand out more than was asked for.
      if (b.size < e.paragraphs)
        return std::string(e.name) + " at " + hex(segment, 4) + " needs " + hex(e.paragraphs, 4) +
               " paragraphs but its block holds " + hex(b.size, 4);
    }
    if (!known)
      return "a DOS block at " + hex(segment, 4) + " of " + hex(b.size, 4) +
             " paragraphs belongs to nobody (lost memory):\n" + dos.describe();
  }
  // The opposite direction: the loop above finds blocks without an owner, this one finds owners
  // whose block is free or gone.
  for (const Expected& e : expected)
    if (e.segment != 0 && !e.seen)
      return std::string(e.name) + " at " + hex(e.segment, 4) + " is not an allocated DOS block:\n" +
             dos.describe();
  return {};
}

}  // namespace doz::testing
