// DOS memory services over an arena of paragraphs in the simulated memory, with the
// real system's layout and answers: a one-paragraph control block ('M', or 'Z' for the
// last) in front of every block, first-fit allocation, free blocks merged lazily when
// the chain is walked, a refusal answering error 8 and the largest free block. A chain
// broken by stray writes (a block that wraps, reaches past the arena, or a last block
// that does not end at the arena's end) is answered with error 7.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <doz/platform/memory.h>

namespace doz::platform {

inline constexpr std::uint16_t kDosErrorArenaTrashed = 7;
inline constexpr std::uint16_t kDosErrorNoMemory = 8;
inline constexpr std::uint16_t kDosErrorBadBlock = 9;

struct DosAnswer {
  bool ok = false;
  std::uint16_t value = 0;    // the block's segment on success, the error code otherwise
  std::uint16_t largest = 0;  // on refusal of an allocation or resize: the most that fits
};

class DosArena {
 public:
  // The arena covers the paragraphs from `first_control_block` up to (not including)
  // `end_segment`, initially one free block.
  DosArena(Memory& memory, std::uint16_t first_control_block, std::uint16_t end_segment);

  DosAnswer allocate(std::uint16_t paragraphs);
  DosAnswer free(std::uint16_t segment);
  DosAnswer resize(std::uint16_t segment, std::uint16_t paragraphs);

  // True when the control blocks form one unbroken chain from the first to the end.
  bool chain_intact() const;
  std::uint16_t first_control_block() const { return first_; }
  std::uint16_t end_segment() const { return end_; }
  // The size of the largest free block (after merging neighbours), as DOS would report.
  std::uint16_t largest_free() const;
  // Whether `segment` is the start of a block currently allocated.
  bool is_allocated(std::uint16_t segment) const;
  // Human-readable chain, one block per line, for test failure messages.
  std::string describe() const;

  static constexpr std::uint16_t kOwner = 0x0100;  // the owner recorded for every block

 private:
  enum class Place { OnChain, OffChain, Broken };
  std::uint8_t type_of(std::uint32_t mcb) const;
  std::uint16_t owner_of(std::uint32_t mcb) const;
  std::uint16_t size_of(std::uint32_t mcb) const;
  std::uint32_t next_of(std::uint32_t mcb) const;
  bool sound(std::uint32_t mcb) const;
  void set_block(std::uint32_t mcb, std::uint8_t type, std::uint16_t owner, std::uint16_t size);
  bool merge_free_after(std::uint32_t mcb);
  // Where `mcb` is: a control block of the chain, not one, or past a broken block.
  Place place_of(std::uint32_t mcb) const;
  // What free and resize answer for the block at `segment` when they cannot take it
  // (segment 0 or off the chain: error 9; a broken chain: error 7); nothing when it is
  // a block of the chain.
  std::optional<DosAnswer> refusal(std::uint16_t segment) const;

  Memory& memory_;
  std::uint16_t first_;
  std::uint16_t end_;
};

}  // namespace doz::platform
