// The DOS, BIOS and memory services the host program calls, through int 21h, int 16h and
// the FS register for memory outside its own segment. Used by host_main.cpp.
#pragma once
#include <cstdint>

namespace dozhost {

inline std::uint16_t own_segment() {
  std::uint16_t v;
  __asm__("movw %%ds, %0" : "=r"(v));
  return v;
}
// Keeps the low 16 bits, which DOS pairs with a segment register; the object must lie in the
// program's own data segment.
inline std::uint16_t offset_of(const void* p) { return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(p)); }

inline void put_char(char c) {
  // Function 02h takes the character in DL. The cast through an unsigned byte stops a character
  // above 127 from sign-extending into DH.
  __asm__ volatile("int $0x21" : : "a"(0x0200), "d"(static_cast<std::uint16_t>(static_cast<std::uint8_t>(c))) : "memory", "cc");
}
inline void put_text(const char* s) {
  while (*s) put_char(*s++);
}
inline void put_number(std::uint32_t v) {
  char digits[12];
  int n = 0;
  // The digits come out lowest first and are printed backwards. The test at the end lets zero
  // print one digit, and the largest value needs ten of the twelve places.
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) put_char(digits[--n]);
}

// Each returns false on failure, with DOS's error code in `value`.
inline bool open_file(const char* name, std::uint16_t& value) {
  std::uint16_t ax = 0x3D00;
  std::uint8_t failed;
  // DOS reports failure in the carry flag, so setc must read it before another instruction changes
  // the flags. AX then holds the handle or the error code.
  __asm__ volatile("int $0x21\n\tsetc %1" : "+a"(ax), "=q"(failed) : "d"(offset_of(name)) : "memory", "cc");
  value = ax;
  return !failed;
}
inline void close_file(std::uint16_t handle) {
  std::uint16_t ax = 0x3E00;
  __asm__ volatile("int $0x21" : "+a"(ax) : "b"(handle) : "memory", "cc");
}
// Reads up to `count` bytes to segment:offset; `value` is the number read.
inline bool read_file(std::uint16_t handle, std::uint16_t segment, std::uint16_t offset, std::uint16_t count,
                      std::uint16_t& value) {
  std::uint16_t ax = 0x3F00;
  std::uint8_t failed;
  // DOS takes the buffer at DS:DX, so DS is switched for the call and restored before compiled
  // code uses it again. Moves and pops leave the flags alone, so the carry is still DOS's at setc.
  // Reaching the end of the file is no failure: it shows as a count smaller than asked.
  __asm__ volatile("pushw %%ds\n\tmovw %w4, %%ds\n\tint $0x21\n\tpopw %%ds\n\tsetc %1"
                   : "+a"(ax), "=q"(failed)
                   : "b"(handle), "c"(count), "S"(segment), "d"(offset)
                   : "memory", "cc");
  value = ax;
  return !failed;
}
inline bool seek_file(std::uint16_t handle, std::uint32_t position) {
  std::uint16_t ax = 0x4200;
  // The position, counted from the start of the file, is split over CX:DX: 0x12345 becomes 1 and
  // 0x2345. DX is also an output because DOS returns the new position in DX:AX.
  std::uint16_t dx = static_cast<std::uint16_t>(position);
  std::uint8_t failed;
  __asm__ volatile("int $0x21\n\tsetc %1"
                   : "+a"(ax), "=q"(failed), "+d"(dx)
                   : "b"(handle), "c"(static_cast<std::uint16_t>(position >> 16))
                   : "memory", "cc");
  return !failed;
}
inline bool allocate(std::uint16_t paragraphs, std::uint16_t& value) {
  // Sizes are in paragraphs of 16 bytes. BX is marked as changed because a failed call returns the
  // largest free block there.
  std::uint16_t ax = 0x4800, bx = paragraphs;
  std::uint8_t failed;
  __asm__ volatile("int $0x21\n\tsetc %2" : "+a"(ax), "+b"(bx), "=q"(failed) : : "memory", "cc");
  value = ax;
  return !failed;
}
inline void free_block(std::uint16_t segment) {
  std::uint16_t ax = 0x4900;
  // DOS takes the block's segment in ES, which is restored afterwards because compiled code relies
  // on it.
  __asm__ volatile("pushw %%es\n\tmovw %w1, %%es\n\tint $0x21\n\tpopw %%es" : "+a"(ax) : "r"(segment) : "memory", "cc");
}
inline bool resize_block(std::uint16_t segment, std::uint16_t paragraphs) {
  std::uint16_t ax = 0x4A00, bx = paragraphs;
  std::uint8_t failed;
  __asm__ volatile("pushw %%es\n\tmovw %w3, %%es\n\tint $0x21\n\tsetc %2\n\tpopw %%es"
                   : "+a"(ax), "+b"(bx), "=q"(failed)
                   : "r"(segment)
                   : "memory", "cc");
  return !failed;
}
inline void wait_for_key() {
  std::uint16_t ax = 0x0000;
  // Function 00h waits until a key is there and removes it from the buffer.
  __asm__ volatile("int $0x16" : "+a"(ax) : : "memory", "cc");
}

inline std::uint8_t peek8(std::uint16_t segment, std::uint16_t offset) {
  std::uint8_t v;
  // FS is loaded on each access, so no call depends on what an earlier one left there, and DS
  // stays untouched. The offset is widened to 32 bits so that the upper half of the address
  // register is zero.
  __asm__ volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(v) : "r"(segment), "r"(std::uint32_t{offset}) : "memory");
  return v;
}
inline std::uint16_t peek16(std::uint16_t segment, std::uint16_t offset) {
  std::uint16_t v;
  __asm__ volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0" : "=r"(v) : "r"(segment), "r"(std::uint32_t{offset}) : "memory");
  return v;
}
inline void poke16(std::uint16_t segment, std::uint16_t offset, std::uint16_t v) {
  __asm__ volatile("movw %w0, %%fs\n\tmovw %1, %%fs:(%2)" : : "r"(segment), "r"(v), "r"(std::uint32_t{offset}) : "memory");
}

}  // namespace dozhost
