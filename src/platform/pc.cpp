// Service calls of the simulated PC; each one leaves a line in the trace.
#include <doz/platform/pc.h>

#include <cstdio>

namespace doz::platform {

namespace {

std::string hex4(std::uint16_t v) {
  char s[8];
  std::snprintf(s, sizeof s, "0x%04X", v);
  return s;
}

// The answer's value is read as an error code here, so a caller that wants the value of a
// successful call must format it itself.
std::string answer_text(const DosAnswer& a, bool with_largest) {
  if (a.ok) return "ok";
  std::string s = "error " + std::to_string(a.value);
  if (with_largest) s += " largest " + hex4(a.largest);
  return s;
}

// The longest string the console service reads before giving up on a missing "$".
constexpr std::uint32_t kPrintLimit = 0x10000;

}  // namespace

Pc::Pc(const PcConfig& config)
    : dos_(memory_, config.arena_first, config.arena_end),
      video_{config.video_mode, config.video_page} {
  trace_.keep(config.keep_trace);
}

// Reads up to the "$", which is neither traced nor printed. The trace line gets the whole text,
// even where the console then drops its end.
void Pc::dos_print(Far text) {
  std::string printed;
  for (std::uint32_t i = 0; i < kPrintLimit; ++i) {
    auto c = static_cast<char>(memory_.read8(text.plus(static_cast<std::uint16_t>(i))));
    if (c == '$') break;
    printed += c;
  }
  // Control characters are escaped so that one call stays one trace line; backslashes are escaped
  // too, so a printed "\r" in plain letters differs from a real carriage return.
  std::string shown;
  for (char c : printed) {
    if (c == '\r') shown += "\\r";
    else if (c == '\n') shown += "\\n";
    else if (c == '"' || c == '\\') { shown += '\\'; shown += c; }
    else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
      char e[8];
      // Without the cast a signed char would be sign-extended: 0x80 would print as FFFFFF80 and be
      // cut by the buffer.
      std::snprintf(e, sizeof e, "\\x%02X", static_cast<unsigned char>(c));
      shown += e;
    } else shown += c;
  }
  trace_.add("dos 09h print \"" + shown + "\"");
  // Compared with the room left: with 10 bytes free, a 12-byte text keeps its first 10 and sets
  // the flag, while a 10-byte text fits and does not.
  if (printed.size() > kConsoleLimit - console_.size()) {
    printed.resize(kConsoleLimit - console_.size());
    console_full_ = true;
  }
  console_ += printed;
}

DosAnswer Pc::dos_allocate(std::uint16_t paragraphs) {
  DosAnswer a = dos_.allocate(paragraphs);
  trace_.add("dos 48h allocate " + hex4(paragraphs) + " -> " +
             (a.ok ? hex4(a.value) : answer_text(a, true)));
  return a;
}

DosAnswer Pc::dos_free(std::uint16_t segment) {
  DosAnswer a = dos_.free(segment);
  trace_.add("dos 49h free " + hex4(segment) + " -> " + answer_text(a, false));
  return a;
}

DosAnswer Pc::dos_resize(std::uint16_t segment, std::uint16_t paragraphs) {
  DosAnswer a = dos_.resize(segment, paragraphs);
  // The largest size is shown only for the out-of-memory error; on success answer_text returns
  // before it looks at this argument.
  trace_.add("dos 4Ah resize " + hex4(segment) + " to " + hex4(paragraphs) + " -> " +
             answer_text(a, a.value == kDosErrorNoMemory));
  return a;
}

VideoState Pc::bios_get_video_mode() {
  trace_.add("bios 0Fh get_mode -> mode " + std::to_string(video_.mode) + " page " +
             std::to_string(video_.page));
  return video_;
}

void Pc::bios_set_video_mode(std::uint8_t mode) {
  trace_.add("bios 00h set_mode " + std::to_string(mode));
  video_.mode = mode;
  video_.page = 0;
  // Mode 7 is the monochrome adapter's: the BIOS loads its registers for text.
  if (mode == 7) adapter_ = Adapter::text_mode();
}

void Pc::bios_select_page(std::uint8_t page) {
  trace_.add("bios 05h select_page " + std::to_string(page));
  video_.page = page;
}

// Leaves only a trace line: no cursor position is stored.
void Pc::bios_set_cursor(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  trace_.add("bios 02h set_cursor page " + std::to_string(page) + " row " + std::to_string(row) +
             " column " + std::to_string(column));
}

void Pc::port_out(std::uint16_t port, std::uint8_t value) {
  char s[32];
  std::snprintf(s, sizeof s, "out 0x%03X 0x%02X", port, value);
  trace_.add(s);
  // The index keeps the port's low ten bits, so 0x7B8 shares the entry of 0x3B8; the adapter gets
  // the full number.
  ports_[port & 0x3FF] = value;
  adapter_.port_out(port, value);
}

}  // namespace doz::platform
