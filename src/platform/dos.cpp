// The DOS memory arena: control blocks live in the simulated memory itself, so a
// stray write over one is seen as a broken chain, as it would be on the real system.
// Every walk goes forward in 32 bits and stops at the first control block that is not
// sound, so no bytes written over the chain can make a walk wrap or go on for ever.
#include <doz/platform/dos.h>

#include <cstdio>

namespace doz::platform {

namespace {
constexpr std::uint8_t kMiddle = 'M';
constexpr std::uint8_t kLast = 'Z';
std::uint32_t base(std::uint32_t mcb) { return mcb << 4; }
}  // namespace

// The arena starts as one free block that spans everything up to end_, which is exclusive. With
// first_ 0x1000 and end_ 0x2000 the size is 0xFFF, the control block taking the remaining
// paragraph.
DosArena::DosArena(Memory& memory, std::uint16_t first_control_block, std::uint16_t end_segment)
    : memory_(memory), first_(first_control_block), end_(end_segment) {
  set_block(first_, kLast, 0, static_cast<std::uint16_t>(end_ - first_ - 1));
}

std::uint8_t DosArena::type_of(std::uint32_t mcb) const { return memory_.read8(base(mcb)); }
std::uint16_t DosArena::owner_of(std::uint32_t mcb) const { return memory_.read16(base(mcb) + 1); }
std::uint16_t DosArena::size_of(std::uint32_t mcb) const { return memory_.read16(base(mcb) + 3); }

// The control block after the block at `mcb`, in 32 bits: a size of 0xFFFF reaches
// past the arena instead of wrapping round onto the block itself.
std::uint32_t DosArena::next_of(std::uint32_t mcb) const { return mcb + size_of(mcb) + 1; }

// Whether the control block at `mcb` is sound where it stands: inside the arena, and
// either 'M' with the next control block inside the arena too, or 'Z' with its block
// ending exactly at the arena's end.
bool DosArena::sound(std::uint32_t mcb) const {
  if (mcb < first_ || mcb >= end_) return false;
  const std::uint8_t t = type_of(mcb);
  if (t == kMiddle) return next_of(mcb) < end_;
  if (t == kLast) return next_of(mcb) == end_;
  return false;
}

void DosArena::set_block(std::uint32_t mcb, std::uint8_t type, std::uint16_t owner, std::uint16_t size) {
  memory_.write8(base(mcb), type);
  memory_.write16(base(mcb) + 1, owner);
  memory_.write16(base(mcb) + 3, size);
}

// Joins every free block that directly follows the free, sound block at `mcb` into it.
// False when a block it would take in is not sound: the chain is broken there. Each
// block taken in ends inside the arena, so the merged size fits in 16 bits.
bool DosArena::merge_free_after(std::uint32_t mcb) {
  while (type_of(mcb) == kMiddle) {
    const std::uint32_t next = next_of(mcb);
    if (!sound(next)) return false;
    if (owner_of(next) != 0) return true;
    set_block(mcb, type_of(next), 0, static_cast<std::uint16_t>(next_of(next) - mcb - 1));
  }
  return true;
}

DosArena::Place DosArena::place_of(std::uint32_t mcb) const {
  for (std::uint32_t m = first_;; m = next_of(m)) {
    if (!sound(m)) return Place::Broken;
    if (m == mcb) return Place::OnChain;
    if (m > mcb || type_of(m) == kLast) return Place::OffChain;
  }
}

DosAnswer DosArena::allocate(std::uint16_t paragraphs) {
  std::uint16_t largest = 0;
  for (std::uint32_t mcb = first_;; mcb = next_of(mcb)) {
    if (!sound(mcb)) return {false, kDosErrorArenaTrashed, 0};
    std::uint8_t t = type_of(mcb);
    if (owner_of(mcb) == 0) {
      if (!merge_free_after(mcb)) return {false, kDosErrorArenaTrashed, 0};
      t = type_of(mcb);
      const std::uint16_t size = size_of(mcb);
      if (size >= paragraphs) {
        if (size > paragraphs) {
          set_block(mcb + paragraphs + 1, t, 0, static_cast<std::uint16_t>(size - paragraphs - 1));
          t = kMiddle;
        }
        set_block(mcb, t, kOwner, paragraphs);
        return {true, static_cast<std::uint16_t>(mcb + 1), 0};
      }
      if (size > largest) largest = size;
    }
    if (t == kLast) break;
  }
  return {false, kDosErrorNoMemory, largest};
}

std::optional<DosAnswer> DosArena::refusal(std::uint16_t segment) const {
  if (segment == 0) return DosAnswer{false, kDosErrorBadBlock, 0};
  switch (place_of(std::uint32_t{segment} - 1)) {
    case Place::Broken: return DosAnswer{false, kDosErrorArenaTrashed, 0};
    case Place::OffChain: return DosAnswer{false, kDosErrorBadBlock, 0};
    case Place::OnChain: break;
  }
  return std::nullopt;
}

DosAnswer DosArena::free(std::uint16_t segment) {
  if (const auto refused = refusal(segment)) return *refused;
  const std::uint32_t mcb = std::uint32_t{segment} - 1;
  set_block(mcb, type_of(mcb), 0, size_of(mcb));
  return {true, segment, 0};
}

DosAnswer DosArena::resize(std::uint16_t segment, std::uint16_t paragraphs) {
  if (const auto refused = refusal(segment)) return *refused;
  const std::uint32_t mcb = std::uint32_t{segment} - 1;
  const std::uint16_t old_size = size_of(mcb);
  std::uint16_t size = old_size;
  const std::uint16_t owner = owner_of(mcb);
  if (paragraphs > size && type_of(mcb) == kMiddle) {
    // Take in the free blocks that follow, as far as they reach.
    const std::uint32_t next = next_of(mcb);
    if (!sound(next)) return {false, kDosErrorArenaTrashed, 0};
    if (owner_of(next) == 0) {
      if (!merge_free_after(next)) return {false, kDosErrorArenaTrashed, 0};
      set_block(mcb, type_of(next), owner, static_cast<std::uint16_t>(next_of(next) - mcb - 1));
      size = size_of(mcb);
    }
  }
  std::uint8_t t = type_of(mcb);
  if (paragraphs > size) {
    // Refused: the block keeps its old size, and what it took in is free again.
    if (size > old_size) {
      set_block(mcb, kMiddle, owner, old_size);
      set_block(mcb + old_size + 1, t, 0, static_cast<std::uint16_t>(size - old_size - 1));
    }
    return {false, kDosErrorNoMemory, size};
  }
  if (paragraphs < size) {
    set_block(mcb + paragraphs + 1, t, 0, static_cast<std::uint16_t>(size - paragraphs - 1));
    t = kMiddle;
  }
  set_block(mcb, t, owner, paragraphs);
  return {true, segment, 0};
}

bool DosArena::chain_intact() const {
  for (std::uint32_t m = first_;; m = next_of(m)) {
    if (!sound(m)) return false;
    if (type_of(m) == kLast) return true;
  }
}

std::uint16_t DosArena::largest_free() const {
  std::uint32_t largest = 0;
  std::uint32_t run = 0;
  bool in_run = false;
  for (std::uint32_t m = first_; sound(m); m = next_of(m)) {
    if (owner_of(m) == 0) {
      run = in_run ? run + size_of(m) + 1 : size_of(m);
      in_run = true;
      if (run > largest) largest = run;
    } else {
      in_run = false;
    }
    if (type_of(m) == kLast) break;
  }
  return static_cast<std::uint16_t>(largest);
}

bool DosArena::is_allocated(std::uint16_t segment) const {
  const std::uint32_t mcb = std::uint32_t{segment} - 1;
  return segment != 0 && place_of(mcb) == Place::OnChain && owner_of(mcb) != 0;
}

std::string DosArena::describe() const {
  std::string out;
  for (std::uint32_t m = first_; m < end_; m = next_of(m)) {
    char line[64];
    std::snprintf(line, sizeof line, "%04X %c owner=%04X size=%04X%s\n", static_cast<unsigned>(m), type_of(m),
                  owner_of(m), size_of(m), sound(m) ? "" : " (broken)");
    out += line;
    if (!sound(m) || type_of(m) == kLast) break;
  }
  return out;
}

}  // namespace doz::platform
