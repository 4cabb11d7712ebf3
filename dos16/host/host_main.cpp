// The DOS host program dozhost.exe: loads DOZ.DRV from the current directory as a host
// does (the MZ load module in a block of its own, relocated; init_driver; the block
// resized to what it answers; the table of operations), then runs the built-in
// demonstration or the script file named on the command line through the table, waits
// for a key, closes the driver and exits. Called by start.asm.
#include <cstdint>
#include <string_view>

#include <doz/driver/op_table.h>

#include "dos.h"
#include "op_names.h"
#include "script_reader.h"

extern "C" std::uint32_t host_far_call(std::uint32_t entry, const std::uint16_t* words, std::uint32_t count);
extern "C" const char host_demo_script[];

namespace dozhost {
namespace {

constexpr const char* kDriverFile = "DOZ.DRV";
constexpr std::uint16_t kQuietSignature = 0xA55A;  // the host resizes the block itself
constexpr std::uint16_t kMaxRelocations = 64;
constexpr std::uint16_t kScriptBytes = 0x6000;

struct Driver {
  std::uint16_t segment = 0;      // the block holding the image
  std::uint16_t table_segment = 0;
  std::uint16_t table[doz::driver::kOperationCount] = {};
};

Driver the_driver;
char script_text[kScriptBytes + 1];
char script_name[80];

int fail(const char* what) {
  put_text("dozhost: ");
  put_text(what);
  put_text("\r\n");
  return 1;
}

std::uint16_t header_word(const std::uint8_t* h, int at) {
  return static_cast<std::uint16_t>(h[at] | (h[at + 1] << 8));
}

// Reads the load module into a block of its own and applies the relocations.
int load_driver(Driver& d) {
  std::uint16_t file;
  if (!open_file(kDriverFile, file)) return fail("cannot open DOZ.DRV (copy it into the current directory)");
  std::uint8_t header[0x1C];
  std::uint16_t got = 0;
  if (!read_file(file, own_segment(), offset_of(header), sizeof header, got) || got != sizeof header ||
      header[0] != 'M' || header[1] != 'Z') {
    close_file(file);
    return fail("DOZ.DRV is not a DOS executable");
  }
  const std::uint32_t header_bytes = std::uint32_t{header_word(header, 0x08)} * 16;
  const std::uint16_t last = header_word(header, 0x02);
  const std::uint32_t file_bytes = std::uint32_t{header_word(header, 0x04)} * 512 - (last ? 512 - last : 0);
  const std::uint16_t relocations = header_word(header, 0x06);
  if (file_bytes <= header_bytes || file_bytes - header_bytes > 0xFFF00 || relocations > kMaxRelocations) {
    close_file(file);
    return fail("DOZ.DRV is not a driver image");
  }
  const std::uint32_t module_bytes = file_bytes - header_bytes;
  const auto paragraphs = static_cast<std::uint16_t>((module_bytes + 15) / 16 + header_word(header, 0x0A));
  if (!allocate(paragraphs, d.segment)) {
    close_file(file);
    return fail("not enough memory to load DOZ.DRV");
  }
  bool ok = seek_file(file, header_bytes);
  for (std::uint32_t done = 0; ok && done < module_bytes;) {
    const std::uint32_t left = module_bytes - done;
    const auto chunk = static_cast<std::uint16_t>(left < 0x4000 ? left : 0x4000);
    ok = read_file(file, static_cast<std::uint16_t>(d.segment + done / 16), 0, chunk, got) && got == chunk;
    done += chunk;
  }
  std::uint16_t table[2 * kMaxRelocations];
  ok = ok && seek_file(file, header_word(header, 0x18)) &&
       read_file(file, own_segment(), offset_of(table), static_cast<std::uint16_t>(4 * relocations), got) &&
       got == 4 * relocations;
  close_file(file);
  if (!ok) {
    free_block(d.segment);
    return fail("cannot read DOZ.DRV");
  }
  // The header a host finds at the image's first byte: a near jump to init_driver.
  if (peek8(d.segment, 0) != 0xE9) {
    free_block(d.segment);
    return fail("DOZ.DRV is not a driver image");
  }
  for (std::uint16_t i = 0; i < relocations; ++i) {
    const auto at = static_cast<std::uint16_t>(d.segment + table[2 * i + 1]);
    poke16(at, table[2 * i], static_cast<std::uint16_t>(peek16(at, table[2 * i]) + d.segment));
  }
  return 0;
}

// init_driver through the header's jump, the block resized to what it needs, the table
// of operations copied out.
int start_driver(Driver& d) {
  std::uint16_t block[5] = {0, 0, 0, kQuietSignature, 0};
  const std::uint16_t words[2] = {offset_of(block), own_segment()};
  const auto paragraphs = static_cast<std::uint16_t>(host_far_call(std::uint32_t{d.segment} << 16, words, 2));
  if (block[0] != 13 || block[2] != d.segment) return fail("DOZ.DRV did not answer its initialisation");
  resize_block(d.segment, paragraphs);
  d.table_segment = block[2];
  for (int i = 0; i < doz::driver::kOperationCount; ++i)
    d.table[i] = peek16(d.table_segment, static_cast<std::uint16_t>(block[1] + 2 * i));
  return 0;
}

std::uint32_t call_driver(int index, const std::uint16_t* words, int count) {
  const Driver& d = the_driver;
  return host_far_call((std::uint32_t{d.table_segment} << 16) | d.table[index], words,
                       static_cast<std::uint32_t>(count));
}

// The first word of the command tail: the script's file name.
bool script_from_command_line(std::uint16_t prefix) {
  const std::uint8_t length = peek8(prefix, 0x80);
  std::uint16_t i = 0;
  while (i < length && peek8(prefix, static_cast<std::uint16_t>(0x81 + i)) == ' ') ++i;
  unsigned n = 0;
  while (i < length && n + 1 < sizeof script_name) {
    const auto c = static_cast<char>(peek8(prefix, static_cast<std::uint16_t>(0x81 + i)));
    if (c == ' ' || c == '\r') break;
    script_name[n++] = c;
    ++i;
  }
  script_name[n] = 0;
  return n != 0;
}

int read_script() {
  std::uint16_t file, got = 0;
  if (!open_file(script_name, file)) {
    put_text("dozhost: cannot open ");
    put_text(script_name);
    put_text("\r\n");
    return 1;
  }
  const bool ok = read_file(file, own_segment(), offset_of(script_text), kScriptBytes, got);
  std::uint8_t more = 0;
  std::uint16_t extra = 0;
  const bool longer = ok && read_file(file, own_segment(), offset_of(&more), 1, extra) && extra != 0;
  close_file(file);
  if (!ok) return fail("cannot read the script");
  if (longer) return fail("the script is longer than 24576 bytes");
  script_text[got] = 0;
  return 0;
}

}  // namespace
}  // namespace dozhost

extern "C" int host_main(std::uint32_t prefix) {
  using namespace dozhost;
  const char* text = host_demo_script;
  const char* name = "demo.doz";
  if (script_from_command_line(static_cast<std::uint16_t>(prefix))) {
    if (read_script() != 0) return 1;
    text = script_text;
    name = script_name;
  }
  // Every line is read before anything runs, so a mistake is reported on the text screen.
  ScriptReader reader(name, text, call_driver);
  if (!reader.check()) return 2;
  if (load_driver(the_driver) != 0) return 1;
  if (start_driver(the_driver) != 0) {
    free_block(the_driver.segment);
    return 1;
  }
  const int status = reader.run();
  if (status == 0) wait_for_key();
  const std::uint16_t none[1] = {0};
  call_driver(kCloseGraphics, none, 0);
  free_block(the_driver.segment);
  if (status != 0) reader.report_open_failure(status);
  return status == 0 ? 0 : 1;
}
