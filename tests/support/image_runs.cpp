// Both runs of a script, and the first difference between them.
#ifdef DOZ_HAVE_IMAGE
#include "support/image_runs.h"

#include <cstdio>
#include <stdexcept>

#include <doz/host/script.h>
#include <doz/host/script_runner.h>
#include "driver/image.h"
#include "support/screen_difference.h"

namespace doz::testing {

namespace {

constexpr std::uint32_t kDisplay = std::uint32_t{platform::kDisplaySegment} << 4;

// The common path of both runs. When the script does not parse or the session cannot be made, only
// `error` is filled and `memory` stays empty. `real` is the image that `options` holds, passed
// again for its stack depth.
Outcome run(const std::string& script, host::SessionOptions options,
            const emulator::RealImage* real = nullptr) {
  Outcome o;
  std::vector<host::Statement> statements;
  if (auto e = host::parse_script(script, statements)) {
    o.error = host::format_error("script", *e);
    return o;
  }
  std::string error;
  auto session = host::Session::create(options, error);
  if (!session) {
    o.error = error;
    return o;
  }
  // Stops at the first failure; the lines gathered so far stay in the outcome.
  for (const auto& st : statements) {
    host::run_statement(*session, st, o.lines);
    if (!session->failure().empty()) break;
  }
  o.failure = session->failure();
  if (real) o.deepest_stack = real->deepest_stack();
  auto& pc = session->pc();
  o.trace = pc.trace().lines();
  o.console = pc.console();
  const std::uint8_t* m = pc.memory().data();
  o.memory.assign(m, m + platform::kMemorySize);
  const std::uint32_t image = std::uint32_t{session->code_segment()} << 4;
  // The image's size as the session took it: options without image_paragraphs (the
  // runs that do not ask for equal sessions) load the image at its own size.
  const std::uint16_t paragraphs = options.image_paragraphs.value_or(
      options.image ? options.image->load_paragraphs() : driver::kImage.paragraphs());
  const std::uint32_t image_bytes = std::uint32_t{paragraphs} << 4;
  // Blanks what the two runs cannot share: the image's own bytes and the emulator host's stack.
  // The same places are blanked in both outcomes only if both sessions gave the image a block of
  // one size, which is what equal_sessions arranges.
  for (std::uint32_t i = 0; i < image_bytes; ++i) o.memory[image + i] = 0;
  for (std::uint32_t i = 0; i < kHostCallAreaBytes; ++i) o.memory[kHostCallArea + i] = 0;
  return o;
}

}  // namespace

// The file is read at the first call and kept for the rest of the process. A failed read throws,
// and the next call tries again, because a static whose initializer threw stays uninitialized.
const emulator::MzFile& real_image_file() {
  static const emulator::MzFile file = [] {
    std::string error;
    auto f = emulator::read_mz(DOZ_IMAGE_FILE, error);
    if (!f) throw std::runtime_error(error);
    return *f;
  }();
  return file;
}

// Each call makes a new image from the one file, so a setting made on one does not reach the next.
std::shared_ptr<emulator::RealImage> real_image() { return std::make_shared<emulator::RealImage>(real_image_file()); }

host::SessionOptions equal_sessions(host::SessionOptions options) {
  options.image_paragraphs = real_image_file().load_paragraphs();
  return options;
}

Outcome run_native(const std::string& script, const host::SessionOptions& options) {
  host::SessionOptions o = options;
  // Clears any image the caller's options carry, so that they can serve both runs.
  o.image = nullptr;
  return run(script, o);
}

Outcome run_real(const std::string& script, const host::SessionOptions& options,
                 std::shared_ptr<emulator::RealImage> image) {
  host::SessionOptions o = options;
  // Without an image from the caller, a fresh one is made. A caller that passes its own can look
  // at it after the run.
  if (!image) image = real_image();
  o.image = image;
  return run(script, o, image.get());
}

// Compares from the most telling to the least: runs that did not happen, the image's failure,
// result lines, trace, console, then memory. The first mismatch ends it, so a memory report means
// that all the others agreed.
std::string difference(const Outcome& n, const Outcome& r) {
  if (!n.error.empty() || !r.error.empty()) return "not run: " + n.error + r.error;
  if (!r.failure.empty()) return "the real image failed: " + r.failure;
  auto lists = [](const char* what, const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // Runs to the end of the longer list, so that a surplus line on either side shows against
    // "(none)".
    for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
      const std::string x = i < a.size() ? a[i] : "(none)";
      const std::string y = i < b.size() ? b[i] : "(none)";
      if (x != y) return std::string(what) + " " + std::to_string(i) + ": native \"" + x + "\", real \"" + y + "\"";
    }
    return std::string();
  };
  if (auto d = lists("result line", n.lines, r.lines); !d.empty()) return d;
  if (auto d = lists("trace line", n.trace, r.trace); !d.empty()) return d;
  if (n.console != r.console) return "console output differs";
  // Both memories are full size here, since a run with an error has already returned above.
  for (std::uint32_t i = 0; i < n.memory.size(); ++i) {
    if (n.memory[i] == r.memory[i]) continue;
    char s[96];
    std::snprintf(s, sizeof s, "memory at linear %05X: native %02X, real %02X%s", i, n.memory[i], r.memory[i],
                  i >= kDisplay && i < kDisplay + platform::kDisplaySize ? " (display)" : "");
    std::string text = s;
    // Where the screens differ, the first differing region of both as pictures.
    const std::string screens =
        screen_difference(r.memory.data() + kDisplay, n.memory.data() + kDisplay, "real", "native");
    // The pictures are taken from the whole display, so they can appear even when the first
    // differing byte lies below it.
    if (!screens.empty()) text += "\n  on the screen: " + screens;
    return text;
  }
  return {};
}

}  // namespace doz::testing

#endif  // DOZ_HAVE_IMAGE
