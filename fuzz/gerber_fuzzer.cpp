// libFuzzer target over doz gerber's readers and converter: any bytes are either
// refused with one error naming the file, or drawn, and then every line the converter
// writes is a script line `doz run` accepts; the readers find the same objects and the
// same error when the bytes arrive in pieces. Never a crash or a hang, and no input
// slower than a few seconds.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <doz/host/script.h>
#include "gerber/converter.h"
#include "gerber/excellon_reader.h"
#include "gerber/gerber_reader.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "gerber fuzzer: %s\n", what.c_str());
  std::abort();
}

struct Count : doz::gerber::Sink {
  std::size_t objects = 0, warnings = 0;
  void object(const doz::gerber::Object&) override { ++objects; }
  void warning(int, const std::string&) override { ++warnings; }
};

template <class Reader>
void read_twice(std::string_view text) {
  Count whole, pieces;
  Reader a(whole), b(pieces);
  a.feed(text);
  a.finish();
  for (std::size_t at = 0; at < text.size(); at += 7) b.feed(text.substr(at, 7));
  b.finish();
  if (whole.objects != pieces.objects || a.error() != b.error() || a.error_line() != b.error_line())
    fail("reading in pieces differs: " + a.error() + " / " + b.error());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  read_twice<doz::gerber::GerberReader>(text);
  read_twice<doz::gerber::ExcellonReader>(text);

  std::size_t lines = 0;
  doz::gerber::LineCanvas canvas([&](std::string_view line) {
    ++lines;
    doz::host::Statement st;
    bool has = false;
    if (auto e = doz::host::read_line(line, static_cast<int>(lines), st, has))
      fail("the converter wrote a line doz run refuses: " + std::string(line) + ": " + e->message);
  });
  const std::vector<doz::gerber::InputFile> files{{"fuzz.gbr", [&](const std::function<void(std::string_view)>& sink) {
                                                     sink(text);
                                                     return std::string();
                                                   }}};
  // A hundredth of the command's budget: the fuzzer looks for faults, not for the files
  // that run up to the budget, and each input must end in a second or two.
  doz::gerber::Budget budget;
  budget.operations /= 100;
  budget.scan_work /= 100;
  budget.drawn_rows /= 100;
  const doz::gerber::Conversion c = doz::gerber::convert(files, {}, canvas, budget);
  if (c.status != 0 && c.status != 2) fail("status " + std::to_string(c.status) + ": " + c.message);
  if (c.status == 2 && c.message.compare(0, 9, "fuzz.gbr:") != 0) fail("an error not naming the file: " + c.message);
  if (c.status == 0 && !c.message.empty()) fail("a message with success: " + c.message);
  return 0;
}
