// The simulated PC the driver runs on: 1 MiB of memory with display memory at
// B000:0000, DOS memory and console services, the video BIOS services and byte port
// output. Every service call is recorded in the trace, in order.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include <doz/platform/adapter.h>
#include <doz/platform/display.h>
#include <doz/platform/dos.h>
#include <doz/platform/far.h>
#include <doz/platform/memory.h>
#include <doz/platform/trace.h>

namespace doz::platform {

// The most console output a run keeps [bytes]: what a program may print, for the hosts
// that hold it (`doz run`, `doz serve`, `doz dos`).
inline constexpr std::size_t kConsoleLimit = std::size_t{1} << 20;

struct PcConfig {
  std::uint16_t arena_first = 0x2000;  // segment of the DOS arena's first control block
  std::uint16_t arena_end = 0xA000;    // first segment past the arena (640 KB)
  std::uint8_t video_mode = 7;         // the BIOS video mode in force at start
  std::uint8_t video_page = 0;
  bool keep_trace = true;  // whether the trace keeps its lines (Trace::keep)
};

struct VideoState {
  std::uint8_t mode = 7;
  std::uint8_t page = 0;
};

class Pc {
 public:
  explicit Pc(const PcConfig& config = {});

  Memory& memory() { return memory_; }
  const Memory& memory() const { return memory_; }
  DosArena& dos() { return dos_; }
  const DosArena& dos() const { return dos_; }
  Trace& trace() { return trace_; }
  const Trace& trace() const { return trace_; }
  // Everything printed through the DOS console service, up to kConsoleLimit bytes.
  const std::string& console() const { return console_; }
  void clear_console() { console_.clear(); }
  // More than kConsoleLimit bytes were printed: the rest was dropped. The hosts end
  // the run with a failure then.
  bool console_full() const { return console_full_; }

  // Display memory: the 32 KB at B000:0000.
  DisplayByte* display() { return memory_.data() + (std::uint32_t{kDisplaySegment} << 4); }
  const std::uint8_t* display() const {
    return memory_.data() + (std::uint32_t{kDisplaySegment} << 4);
  }
  // Direct access to a DOS block that lies wholly inside the arena.
  BlockByte* block(std::uint16_t segment) { return memory_.data() + (std::uint32_t{segment} << 4); }

  // DOS (int 21h) services.
  void dos_print(Far text);                                      // 09h, up to the "$"
  DosAnswer dos_allocate(std::uint16_t paragraphs);              // 48h
  DosAnswer dos_free(std::uint16_t segment);                     // 49h
  DosAnswer dos_resize(std::uint16_t segment, std::uint16_t paragraphs);  // 4Ah

  // Video BIOS (int 10h) services.
  VideoState bios_get_video_mode();                              // 0Fh
  void bios_set_video_mode(std::uint8_t mode);                   // 00h
  void bios_select_page(std::uint8_t page);                      // 05h
  void bios_set_cursor(std::uint8_t page, std::uint8_t row, std::uint8_t column);  // 02h

  // Byte output to an I/O port.
  void port_out(std::uint16_t port, std::uint8_t value);

  const VideoState& video() const { return video_; }
  // The last byte written to a port (0 when never written).
  std::uint8_t port_value(std::uint16_t port) const { return ports_[port & 0x3FF]; }
  // The monochrome adapter's registers: the BIOS's text mode at start and after it sets
  // mode 7, then as the ports write them.
  const Adapter& adapter() const { return adapter_; }
  // What the monitor on the adapter shows now.
  ScannedPicture scanned_picture() const { return scan_picture(adapter_, memory_); }

 private:
  Memory memory_;
  DosArena dos_;
  Trace trace_;
  std::string console_;
  bool console_full_ = false;
  VideoState video_;
  std::array<std::uint8_t, 0x400> ports_{};
  Adapter adapter_ = Adapter::text_mode();
};

}  // namespace doz::platform
