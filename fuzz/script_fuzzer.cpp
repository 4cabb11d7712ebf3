// libFuzzer target over the script reader: any text either parses and runs, or stops
// with one "FILE:LINE:COLUMN: error: MESSAGE" naming a line of the text; it never
// crashes, and reads the same when it arrives in pieces. Scripts that parse run
// against a fresh session, a bounded number of lines. With DOZ_FUZZ_ARENA set, every
// far address of a script is moved onto a DOS control block (the one its segment picks,
// its offset kept below 8), so that the driver's answers land there: the arena must
// survive any bytes, and its walks end.
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <doz/host/script.h>
#include <doz/host/script_runner.h>
#include <doz/host/session.h>
#include "host/script_reader.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "script fuzzer: %s\n", what.c_str());
  std::abort();
}

// "script.doz:LINE:COLUMN: error: MESSAGE" with LINE and COLUMN inside the text.
void check_message(std::string_view text, const doz::host::ScriptError& e) {
  const std::string m = doz::host::format_error("script.doz", e);
  const std::string want = "script.doz:" + std::to_string(e.line) + ":" + std::to_string(e.column) + ": error: ";
  if (m.compare(0, want.size(), want) != 0 || m.size() == want.size()) fail("malformed message: " + m);
  if (m.find('\n') != std::string::npos) fail("message spans lines: " + m);
  int lines = 1;
  for (char c : text) lines += c == '\n';
  if (e.line < 1 || e.line > lines) fail("line out of range: " + m);
  std::size_t start = 0;
  for (int l = 1; l < e.line; ++l) start = text.find('\n', start) + 1;
  std::size_t end = text.find('\n', start);
  if (end == std::string_view::npos) end = text.size();
  if (e.column < 1 || static_cast<std::size_t>(e.column) > end - start + 1) fail("column out of range: " + m);
}

// The address `a` moved onto a byte of one of the arena's control blocks: the first,
// the one after the image, those around the driver's blocks, or any paragraph.
doz::platform::Far onto_control_block(doz::platform::Far a, doz::host::Session& session) {
  const auto& dos = session.pc().dos();
  const doz::Driver& d = session.driver();
  const std::uint16_t first = dos.first_control_block();
  const auto span = static_cast<std::uint16_t>(dos.end_segment() - first);
  const auto image = session.pc().memory().read16(
      doz::platform::Far{3, static_cast<std::uint16_t>(session.code_segment() - 1)});
  const std::uint16_t blocks[] = {first,
                                  static_cast<std::uint16_t>(session.code_segment() + image),
                                  static_cast<std::uint16_t>(d.work_buffer - 1),
                                  static_cast<std::uint16_t>(d.work_buffer + 0x400),
                                  static_cast<std::uint16_t>(d.state.zoom_table - 1),
                                  static_cast<std::uint16_t>(first + (span ? a.segment % span : 0))};
  return {static_cast<std::uint16_t>(a.offset % 8), blocks[a.segment % std::size(blocks)]};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<doz::host::Statement> statements;
  const auto e = doz::host::parse_script(text, statements);
  // The same text in three pieces, cut where its first bytes say.
  doz::host::ScriptReader pieces;
  const std::size_t a = size > 0 ? data[0] % (size + 1) : 0;
  const std::size_t b = size > 1 ? a + data[1] % (size - a + 1) : a;
  pieces.feed(text.substr(0, a));
  pieces.feed(text.substr(a, b - a));
  pieces.feed(text.substr(b));
  pieces.finish();
  if (e.has_value() != pieces.error().has_value()) fail("pieces and whole disagree on a mistake");
  if (e) {
    const auto& p = *pieces.error();
    if (p.line != e->line || p.column != e->column || p.message != e->message) fail("pieces and whole differ in the mistake");
    check_message(text, *e);
    return 0;
  }
  if (pieces.script().size() != statements.size()) fail("pieces and whole differ in statements");
  std::string error;
  auto session = doz::host::Session::create({}, error);
  if (!session) fail("no session: " + error);
  static const bool arena = std::getenv("DOZ_FUZZ_ARENA") != nullptr;
  std::vector<std::string> out;
  std::size_t n = 0;
  for (auto st : statements) {
    if (++n > 64) break;
    if (arena)
      for (auto& arg : st.args)
        if (arg.kind == doz::host::Literal::Kind::Address) arg.address = onto_control_block(arg.address, *session);
    doz::host::run_statement(*session, st, out);
    if (arena) {
      const auto& dos = session->pc().dos();
      if (dos.chain_intact() && dos.largest_free() > dos.end_segment() - dos.first_control_block())
        fail("an intact chain reports a free block larger than the arena");
    }
  }
  return 0;
}
