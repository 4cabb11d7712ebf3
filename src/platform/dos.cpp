// The DOS memory arena: control blocks live in the simulated memory itself, so a
// stray write over one is seen as a broken chain, as it would be on the real system.
#include <doz/platform/dos.h>

#include <cstdio>

namespace doz::platform {

namespace {
// A block's type byte says whether another control block follows it: kMiddle means yes, kLast ends
// the chain. Each control block takes one paragraph and the block's memory starts in the next one,
// so the following control block lies at mcb + size + 1. An owner of 0 marks a free block.
constexpr std::uint8_t kMiddle = 'M';
constexpr std::uint8_t kLast = 'Z';
std::uint32_t base(std::uint16_t mcb) { return std::uint32_t{mcb} << 4; }
}  // namespace

// The arena starts as one free block that spans everything up to end_, which is exclusive. With
// first_ 0x1000 and end_ 0x2000 the size is 0xFFF, the control block taking the remaining
// paragraph.
DosArena::DosArena(Memory& memory, std::uint16_t first_control_block, std::uint16_t end_segment)
    : memory_(memory), first_(first_control_block), end_(end_segment) {
  set_block(first_, kLast, 0, static_cast<std::uint16_t>(end_ - first_ - 1));
}

std::uint8_t DosArena::type_of(std::uint16_t mcb) const { return memory_.read8(base(mcb)); }
std::uint16_t DosArena::owner_of(std::uint16_t mcb) const { return memory_.read16(base(mcb) + 1); }
std::uint16_t DosArena::size_of(std::uint16_t mcb) const { return memory_.read16(base(mcb) + 3); }

void DosArena::set_block(std::uint16_t mcb, std::uint8_t type, std::uint16_t owner,
                         std::uint16_t size) {
  memory_.write8(base(mcb), type);
  memory_.write16(base(mcb) + 1, owner);
  memory_.write16(base(mcb) + 3, size);
}

// Joins every free block that directly follows the free block at `mcb` into it.
void DosArena::merge_free_after(std::uint16_t mcb) {
  // The joined block takes over the type of the one it absorbed, so the loop ends by itself once
  // the last block is in. An unknown type stops the joining with that block left in place, for the
  // chain walks to find.
  while (type_of(mcb) == kMiddle) {
    auto next = static_cast<std::uint16_t>(mcb + size_of(mcb) + 1);
    if (next >= end_ || owner_of(next) != 0) return;
    std::uint8_t next_type = type_of(next);
    if (next_type != kMiddle && next_type != kLast) return;
    set_block(mcb, next_type, 0, static_cast<std::uint16_t>(size_of(mcb) + size_of(next) + 1));
  }
}

// Walks from the start, so a segment counts only if a block really begins there and the chain is
// sound up to it.
bool DosArena::on_chain(std::uint16_t mcb) const {
  std::uint32_t m = first_;
  while (m < end_) {
    std::uint8_t t = type_of(static_cast<std::uint16_t>(m));
    if (t != kMiddle && t != kLast) return false;
    if (m == mcb) return true;
    if (t == kLast) return false;
    m += std::uint32_t{size_of(static_cast<std::uint16_t>(m))} + 1;
  }
  return false;
}

// First fit: the lowest free block that is large enough after joining wins. On failure the answer
// carries the largest free size seen.
DosAnswer DosArena::allocate(std::uint16_t paragraphs) {
  std::uint16_t largest = 0;
  // Held in 32 bits so that stepping past a block near 0xFFFF ends the loop instead of wrapping to
  // low memory.
  std::uint32_t m = first_;
  while (m < end_) {
    auto mcb = static_cast<std::uint16_t>(m);
    std::uint8_t t = type_of(mcb);
    if (t != kMiddle && t != kLast) return {false, kDosErrorArenaTrashed, 0};
    if (owner_of(mcb) == 0) {
      merge_free_after(mcb);
      // Read again, because joining may have made this the last block, and the remainder must
      // inherit that.
      t = type_of(mcb);
      std::uint16_t size = size_of(mcb);
      if (size >= paragraphs) {
        if (size > paragraphs) {
          auto rest = static_cast<std::uint16_t>(mcb + paragraphs + 1);
          // The remainder's control block costs one paragraph: 10 split for 4 leaves 5 free.
          set_block(rest, t, 0, static_cast<std::uint16_t>(size - paragraphs - 1));
          t = kMiddle;
        }
        set_block(mcb, t, kOwner, paragraphs);
        return {true, static_cast<std::uint16_t>(mcb + 1), 0};
      }
      if (size > largest) largest = size;
    }
    if (t == kLast) break;
    m += std::uint32_t{size_of(mcb)} + 1;
  }
  return {false, kDosErrorNoMemory, largest};
}

// Only the owner is cleared; neighbouring free blocks are joined later, by allocate or resize.
DosAnswer DosArena::free(std::uint16_t segment) {
  auto mcb = static_cast<std::uint16_t>(segment - 1);
  if (segment == 0 || !on_chain(mcb)) return {false, kDosErrorBadBlock, 0};
  set_block(mcb, type_of(mcb), 0, size_of(mcb));
  return {true, segment, 0};
}

DosAnswer DosArena::resize(std::uint16_t segment, std::uint16_t paragraphs) {
  auto mcb = static_cast<std::uint16_t>(segment - 1);
  if (segment == 0 || !on_chain(mcb)) return {false, kDosErrorBadBlock, 0};
  const std::uint16_t old_size = size_of(mcb);
  std::uint16_t size = old_size;
  std::uint16_t owner = owner_of(mcb);
  if (paragraphs > size && type_of(mcb) == kMiddle) {
    // Take in the free blocks that follow, as far as they reach.
    auto next = static_cast<std::uint16_t>(mcb + size + 1);
    if (owner_of(next) == 0) {
      merge_free_after(next);
      // The block temporarily takes everything free behind it, keeping its owner: 4 paragraphs
      // followed by 6 free become 11.
      set_block(mcb, type_of(next), owner, static_cast<std::uint16_t>(size + size_of(next) + 1));
      size = size_of(mcb);
    }
  }
  std::uint8_t t = type_of(mcb);
  if (paragraphs > size) {
    // Refused: the block keeps its old size, and what it took in is free again.
    if (size > old_size) {
      set_block(mcb, kMiddle, owner, old_size);
      set_block(static_cast<std::uint16_t>(mcb + old_size + 1), t, 0,
                static_cast<std::uint16_t>(size - old_size - 1));
    }
    // The size reported is the most this block could have grown to.
    return {false, kDosErrorNoMemory, size};
  }
  if (paragraphs < size) {
    auto rest = static_cast<std::uint16_t>(mcb + paragraphs + 1);
    set_block(rest, t, 0, static_cast<std::uint16_t>(size - paragraphs - 1));
    t = kMiddle;
  }
  set_block(mcb, t, owner, paragraphs);
  return {true, segment, 0};
}

// Beyond valid types, the last block must end exactly at end_.
bool DosArena::chain_intact() const {
  std::uint32_t m = first_;
  while (m < end_) {
    std::uint8_t t = type_of(static_cast<std::uint16_t>(m));
    if (t != kMiddle && t != kLast) return false;
    std::uint32_t next = m + size_of(static_cast<std::uint16_t>(m)) + 1;
    if (t == kLast) return next == end_;
    m = next;
  }
  return false;
}

std::uint16_t DosArena::largest_free() const {
  std::uint16_t largest = 0;
  std::uint32_t run = 0;
  bool in_run = false;
  std::uint32_t m = first_;
  while (m < end_) {
    auto mcb = static_cast<std::uint16_t>(m);
    std::uint8_t t = type_of(mcb);
    if (t != kMiddle && t != kLast) break;
    if (owner_of(mcb) == 0) {
      // Counts adjacent free blocks as if joined, without writing: 3 and 4 give 8. The flag is
      // needed because a free block may have size 0.
      run = in_run ? run + size_of(mcb) + 1 : size_of(mcb);
      in_run = true;
      if (run > largest) largest = static_cast<std::uint16_t>(run);
    } else {
      in_run = false;
    }
    if (t == kLast) break;
    m += std::uint32_t{size_of(mcb)} + 1;
  }
  return largest;
}

bool DosArena::is_allocated(std::uint16_t segment) const {
  auto mcb = static_cast<std::uint16_t>(segment - 1);
  return segment != 0 && on_chain(mcb) && owner_of(mcb) != 0;
}

std::string DosArena::describe() const {
  std::string out;
  std::uint32_t m = first_;
  while (m < end_) {
    auto mcb = static_cast<std::uint16_t>(m);
    char line[64];
    std::snprintf(line, sizeof line, "%04X %c owner=%04X size=%04X\n", mcb, type_of(mcb),
                  owner_of(mcb), size_of(mcb));
    out += line;
    std::uint8_t t = type_of(mcb);
    // A damaged block is still printed before the listing stops.
    if (t != kMiddle) break;
    m += std::uint32_t{size_of(mcb)} + 1;
  }
  return out;
}

}  // namespace doz::platform
