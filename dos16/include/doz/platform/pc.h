// The PC the real image runs on, behind the same names as the simulated one: DOS through
// int 21h, the video BIOS through int 10h, byte output to ports, display memory through
// FS and a DOS block through GS. It holds no state of its own.
#pragma once
#include <cstdint>

#include <doz/platform/display.h>
#include <doz/platform/dos.h>
#include <doz/platform/far.h>
#include <doz/platform/memory.h>

namespace doz::platform {

struct VideoState {
  std::uint8_t mode = 7;
  std::uint8_t page = 0;
};

class Pc {
 public:
  Memory& memory() { return memory_; }
  const Memory& memory() const { return memory_; }

  DisplayByte* display() { return doz_display_memory; }
  // A DOS block's first byte. Selects the block: GS reaches it until the next call.
  BlockByte* block(std::uint16_t segment) {
    const auto gs = static_cast<std::uint16_t>(segment - 1);
    __asm__ volatile("movw %w0, %%gs" : : "r"(gs) : "memory");
    return reinterpret_cast<BlockByte*>(std::uintptr_t{kSegmentBias});
  }

  // DOS (int 21h) services.
  void dos_print(Far text) {  // 09h, up to the "$"
    __asm__ volatile("pushw %%ds\n\tmovw %w0, %%ds\n\tmovb $0x09, %%ah\n\tint $0x21\n\tpopw %%ds"
                     : : "r"(text.segment), "d"(text.offset) : "eax", "memory", "cc");
  }
  DosAnswer dos_allocate(std::uint16_t paragraphs) {  // 48h
    std::uint16_t ax = 0x4800, bx = paragraphs;
    std::uint8_t failed;
    __asm__ volatile("int $0x21\n\tsetc %2" : "+a"(ax), "+b"(bx), "=q"(failed) : : "memory", "cc");
    return failed ? DosAnswer{false, ax, bx} : DosAnswer{true, ax, 0};
  }
  DosAnswer dos_free(std::uint16_t segment) {  // 49h
    std::uint16_t ax = 0x4900;
    std::uint8_t failed;
    __asm__ volatile("pushw %%es\n\tmovw %w2, %%es\n\tint $0x21\n\tsetc %1\n\tpopw %%es"
                     : "+a"(ax), "=q"(failed) : "r"(segment) : "memory", "cc");
    return failed ? DosAnswer{false, ax, 0} : DosAnswer{true, segment, 0};
  }
  DosAnswer dos_resize(std::uint16_t segment, std::uint16_t paragraphs) {  // 4Ah
    std::uint16_t ax = 0x4A00, bx = paragraphs;
    std::uint8_t failed;
    __asm__ volatile("pushw %%es\n\tmovw %w3, %%es\n\tint $0x21\n\tsetc %2\n\tpopw %%es"
                     : "+a"(ax), "+b"(bx), "=q"(failed) : "r"(segment) : "memory", "cc");
    return failed ? DosAnswer{false, ax, bx} : DosAnswer{true, segment, 0};
  }

  // Video BIOS (int 10h) services. Some BIOSes do not keep BP, SI and DI: they are saved.
  VideoState bios_get_video_mode() {  // 0Fh
    std::uint16_t ax = 0x0F00, bx = 0;
    __asm__ volatile("pushl %%ebp\n\tpushl %%esi\n\tpushl %%edi\n\tint $0x10\n\tpopl %%edi\n\tpopl %%esi\n\tpopl %%ebp"
                     : "+a"(ax), "+b"(bx) : : "memory", "cc");
    return VideoState{static_cast<std::uint8_t>(ax), static_cast<std::uint8_t>(bx >> 8)};
  }
  void bios_set_video_mode(std::uint8_t mode) { video(static_cast<std::uint16_t>(0x0000 | mode), 0, 0); }  // 00h
  void bios_select_page(std::uint8_t page) { video(static_cast<std::uint16_t>(0x0500 | page), 0, 0); }  // 05h
  void bios_set_cursor(std::uint8_t page, std::uint8_t row, std::uint8_t column) {  // 02h
    video(0x0200, static_cast<std::uint16_t>(page << 8), static_cast<std::uint16_t>(row << 8 | column));
  }

  // Byte output to an I/O port.
  void port_out(std::uint16_t port, std::uint8_t value) {
    __asm__ volatile("outb %b0, %w1" : : "a"(value), "d"(port) : "memory");
  }

 private:
  static void video(std::uint16_t ax, std::uint16_t bx, std::uint16_t dx) {
    __asm__ volatile("pushl %%ebp\n\tpushl %%esi\n\tpushl %%edi\n\tint $0x10\n\tpopl %%edi\n\tpopl %%esi\n\tpopl %%ebp"
                     : "+a"(ax), "+b"(bx), "+d"(dx) : : "ecx", "memory", "cc");
  }

  Memory memory_;
};

}  // namespace doz::platform
