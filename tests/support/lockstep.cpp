// Lock-step runs: the twin session with the real image, the copying of what only one
// side's host writes, and the comparison after every call with a readable report.
#ifdef DOZ_HAVE_IMAGE
#include "support/lockstep.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <doz/driver/op_table.h>
#include <doz/host/script.h>
#include <doz/host/script_runner.h>
#include <doz/platform/far.h>

#include "support/image_runs.h"
#include "support/screen_difference.h"

namespace doz::testing {

namespace {

using platform::Far;

// The real image without the emulator's per-call timer: the fuzzer's own timeout
// watches for a call that never returns.
std::shared_ptr<emulator::RealImage> untimed_image() {
  // The image is new for this call, so turning its timer off leaves other users of real_image()
  // alone.
  auto image = real_image();
  image->time_limit(0);
  return image;
}

// Pads with zeros to at least `digits`; a wider value is printed whole, not cut.
std::string hex(std::uint32_t v, int digits) {
  char s[16];
  std::snprintf(s, sizeof s, "%0*X", digits, v);
  return s;
}

// Gives the form with the smallest offset: linear B1234 becomes B123:0004. A call may have named
// the same byte by another segment and offset.
std::string far_text(std::uint32_t linear) { return hex(linear >> 4, 4) + ":" + hex(linear & 15, 4); }

std::string result_text(const driver::OpResult& r) {
  switch (r.kind) {
    case driver::ResultKind::None: return "none";
    case driver::ResultKind::Word: return "word " + hex(r.value, 4);
    case driver::ResultKind::Byte: return "byte " + hex(r.value, 2);
    case driver::ResultKind::Far: return "far " + hex(r.segment, 4) + ":" + hex(r.value, 4);
  }
  return "?";
}

// `index` must be a valid index of the operation table, and `words` must hold as many words as
// that operation takes.
std::string call_text(int index, const std::uint16_t* words) {
  const driver::OpInfo& info = driver::kOperations[static_cast<std::size_t>(index)];
  std::string s(info.name);
  s += "(";
  for (int i = 0; i < info.word_count(); ++i) s += (i ? " " : "") + hex(words[i], 4);
  return s + ")";
}

constexpr std::uint32_t kDisplay = std::uint32_t{platform::kDisplaySegment} << 4;

}  // namespace

// Holds both sessions and the rules for what may differ between them. `native` and `real` must
// both be set before a member that touches memory is used. The block's place is taken from the
// native session and applied to both, so both must have been made with the options of
// equal_sessions.
class SessionPair {
 public:
  // Not owned through this pointer: it is either the program's session, which must outlive its use
  // here, or `owned_native`.
  host::Session* native = nullptr;
  std::unique_ptr<host::Session> owned_native;  // for scripts; table programs own theirs
  std::unique_ptr<host::Session> real;
  // Trace lines already found equal; each comparison starts after them.
  std::size_t trace_seen = 0;

  // The image's block: each session holds its own image there.
  std::uint32_t image_begin() const { return std::uint32_t{native->code_segment()} << 4; }
  std::uint32_t image_end() const { return image_begin() + (std::uint32_t{real_image_file().load_paragraphs()} << 4); }

  bool in_image(std::uint32_t linear) const { return linear >= image_begin() && linear < image_end(); }
  static bool in_call_area(std::uint32_t linear) {
    return linear >= kHostCallArea && linear < kHostCallArea + kHostCallAreaBytes;
  }

  // The 64 KB from segment:0000 (addresses wrap within the segment) miss the image.
  bool readable(std::uint16_t segment) const {
    // The range must end at or before the block, or begin at or after its end. With a block at
    // linear 10000, segment 0000 passes, as it ends exactly there, but segment 0001 does not. The
    // call area needs no exclusion, because its bytes are copied across before the native call.
    const std::uint32_t from = std::uint32_t{segment} << 4;
    return from >= image_end() || from + 0x10000 <= image_begin();
  }
  // Answers are also kept off the call area, since the emulated call has its stack there while it
  // runs.
  bool writable(std::uint32_t linear) const { return !in_image(linear) && !in_call_area(linear); }

  // What the emulator's host put on its stack for the last call (and its return point):
  // the native session's memory gets the same, so that reads of it agree.
  void copy_call_area() {
    std::memcpy(native->pc().memory().data() + kHostCallArea, real->pc().memory().data() + kHostCallArea,
                kHostCallAreaBytes);
  }

  // The real session takes all of the native session's memory but the image's block and
  // the call area, then gives it its call area.
  void share_memory() {
    // Copies in three pieces, which needs the call area to lie below the image's block and the
    // block to end within memory: the lengths are unsigned differences. Only the call area goes
    // the other way, from real to native.
    const std::uint8_t* from = native->pc().memory().data();
    std::uint8_t* to = real->pc().memory().data();
    const auto copy = [&](std::uint32_t begin, std::uint32_t end) { std::memcpy(to + begin, from + begin, end - begin); };
    copy(0, kHostCallArea);
    copy(kHostCallArea + kHostCallAreaBytes, image_begin());
    copy(image_end(), platform::kMemorySize);
    copy_call_area();
  }

  // Where a differing byte lies, in the words of the host and the driver.
  std::string place(std::uint32_t a, const std::vector<std::pair<std::uint32_t, std::string>>& answers) const {
    // The answers come first because they are the narrowest description: one may well lie inside
    // display memory or a buffer, and would otherwise be reported as that.
    for (const auto& [at, name] : answers)
      if (a == at) return "the answer " + name + " at " + far_text(a);
    if (a >= kDisplay && a < kDisplay + platform::kDisplaySize) {
      const std::uint32_t offset = a - kDisplay, in_bank = offset % 0x2000;
      std::string s = "display memory at B000:" + hex(offset, 4);
      // Only 87 rows of each bank are named, which makes 348 rows; later bytes get the bare
      // offset. Offset 40B6 is bank 2, byte 182 within it: row 2 + 4 * 2 = 10, byte 2, pixels
      // 16-23.
      if (in_bank < 87 * 90)
        s += " (row " + std::to_string(offset / 0x2000 + 4 * (in_bank / 90)) + ", byte " + std::to_string(in_bank % 90) +
             ", pixels " + std::to_string(8 * (in_bank % 90)) + "-" + std::to_string(8 * (in_bank % 90) + 7) + ")";
      return s;
    }
    const Driver& d = native->driver();
    // The buffers are found through the native driver's state. A segment of 0 counts as no buffer,
    // and a ZoomTable entry is two bytes.
    const std::uint32_t wb = std::uint32_t{d.work_buffer} << 4, zt = std::uint32_t{d.state.zoom_table} << 4;
    if (d.work_buffer != 0 && a >= wb && a < wb + 0x4000) return "the WorkBuffer at +" + hex(a - wb, 4);
    if (d.state.zoom_table != 0 && a >= zt && a < zt + 2u * d.state.zoom_table_entries)
      return "the ZoomTable at entry " + std::to_string((a - zt) / 2);
    return "linear " + hex(a, 5) + " (" + far_text(a) + ")";
  }

  // Empty, or the first difference the last call left: the real image's failure, the
  // trace, the console, then memory outside the image's block.
  std::string differences(const std::vector<std::pair<std::uint32_t, std::string>>& answers) {
    // The failure goes first, since it explains whatever else differs after it.
    if (!real->failure().empty()) return "the real image failed: " + real->failure();
    const auto& nt = native->pc().trace().lines();
    const auto& rt = real->pc().trace().lines();
    for (std::size_t i = trace_seen; i < nt.size() || i < rt.size(); ++i) {
      const std::string x = i < nt.size() ? nt[i] : "(none)", y = i < rt.size() ? rt[i] : "(none)";
      if (x != y) return "trace line " + std::to_string(i) + ": native \"" + x + "\", image \"" + y + "\"";
    }
    // Reached only when the new lines all matched, so both traces have this length.
    trace_seen = nt.size();
    if (native->pc().console() != real->pc().console())
      return "console output: native \"" + native->pc().console() + "\", image \"" + real->pc().console() + "\"";

    const std::uint8_t* n = native->pc().memory().data();
    const std::uint8_t* r = real->pc().memory().data();
    // Returns `end` when the ranges agree. The scan needs no bound of its own, as memcmp has
    // already shown that a differing byte exists.
    auto first_in = [&](std::uint32_t begin, std::uint32_t end) {
      if (std::memcmp(n + begin, r + begin, end - begin) == 0) return end;
      while (n[begin] == r[begin]) ++begin;
      return begin;
    };
    // The image's block is stepped over by searching below it and then above it. The call area is
    // not stepped over, which is why copy_call_area must run before a comparison.
    std::uint32_t a = first_in(0, image_begin());
    if (a == image_begin()) a = first_in(image_end(), platform::kMemorySize);
    if (a == platform::kMemorySize) return {};
    // Counts every differing byte from the first one on, outside the block; they need not be
    // adjacent.
    std::uint32_t last = a, count = 0;
    for (std::uint32_t b = a; b < platform::kMemorySize; ++b)
      if (!in_image(b) && n[b] != r[b]) {
        last = b;
        ++count;
      }
    std::string s = "memory differs at " + place(a, answers) + ": " + std::to_string(count) + " byte" +
                    (count == 1 ? "" : "s") + " from linear " + hex(a, 5) + " to " + hex(last, 5) + "\n  native:";
    // Shows 16 bytes, or fewer when the difference lies near the end of memory.
    const std::uint32_t shown = std::min<std::uint32_t>(16, platform::kMemorySize - a);
    for (std::uint32_t i = 0; i < shown; ++i) s += " " + hex(n[a + i], 2);
    s += "\n  image: ";
    for (std::uint32_t i = 0; i < shown; ++i) s += " " + hex(r[a + i], 2);
    // The last byte is described only if that says something new, for example when the damage runs
    // from an answer into display memory.
    if (last != a && place(last, answers) != place(a, answers)) s += "\n  last: " + place(last, answers);
    // Where the screens differ, the first differing region of both as pictures.
    if (std::memcmp(n + kDisplay, r + kDisplay, platform::kDisplaySize) != 0)
      s += "\n  on the screen: " + screen_difference(r + kDisplay, n + kDisplay, "image", "native");
    return s;
  }
};

ImageTwin::ImageTwin() : pair_(std::make_unique<SessionPair>()) {}
// Defined here, where SessionPair is complete; the unique_ptr in the header could not delete an
// incomplete type.
ImageTwin::~ImageTwin() = default;

// Must be applied before the program makes its own session, or the two DOS arenas would be laid
// out differently.
void ImageTwin::adjust(host::SessionOptions& options) { options = equal_sessions(options); }

// Expects options that have been through adjust(), and `first` with the host's blocks and data
// already placed, because its memory is what the twin receives.
std::string ImageTwin::start(const host::SessionOptions& options, host::Session& first) {
  host::SessionOptions o = options;
  o.image = untimed_image();
  std::string error;
  pair_->native = &first;
  pair_->real = host::Session::create(o, error);
  if (!pair_->real) return "the real image's session could not be made: " + error;
  const host::InitAnswer& a = first.last_init();
  const host::InitAnswer& b = pair_->real->last_init();
  // The paragraph counts differ: each image reports its own size.
  if (a.driver_code != b.driver_code || a.table.offset != b.table.offset || a.device_word != b.device_word)
    return "init_driver answers differ: native table at " + hex(a.table.offset, 4) + ", image table at " +
           hex(b.table.offset, 4);
  // Memory is made equal after both sessions exist. The comparison that follows therefore bears
  // mainly on the trace and console output of making them.
  pair_->share_memory();
  return pair_->differences({});
}

host::Session& ImageTwin::session() { return *pair_->real; }

bool ImageTwin::readable(std::uint16_t segment) const { return pair_->readable(segment); }
bool ImageTwin::writable(std::uint32_t linear) const { return pair_->writable(linear); }

Span ImageTwin::call(int index, const std::uint16_t* words) {
  // The twin goes first so that its call area can be copied before the native driver reads memory.
  // The result waits in `result_` for compare().
  result_ = pair_->real->call(index, words);
  pair_->copy_call_area();
  return {kHostCallArea, kHostCallArea + kHostCallAreaBytes};
}

std::string ImageTwin::compare(int index, const std::uint16_t* words, const driver::OpResult& first) {
  ++calls_;
  std::string d;
  // Results are skipped when the image failed, so that differences() reports the failure instead
  // of a meaningless result.
  if (pair_->real->failure().empty() &&
      (first.kind != result_.kind || first.value != result_.value || first.segment != result_.segment))
    d = "result: native " + result_text(first) + ", image " + result_text(result_);
  std::vector<std::pair<std::uint32_t, std::string>> answers;
  // The answers only give names to places in the report; they exempt nothing from the comparison.
  if (d.empty()) {
    const driver::OpInfo& info = driver::kOperations[static_cast<std::size_t>(index)];
    // `w` is the argument's first word: a far argument takes two words, any other takes one. Far,
    // word, far start at words 0, 2 and 3.
    int w = 0;
    for (int i = 0; i < info.arg_count; ++i) {
      const driver::ArgInfo& arg = info.args[static_cast<std::size_t>(i)];
      if (driver::is_written(arg.kind))
        for (int k = 0; k < driver::written_bytes(arg.kind); ++k)
          answers.emplace_back(Far{words[w], words[w + 1]}.plus(static_cast<std::uint16_t>(k)).linear(),
                               std::string(arg.name) + " byte " + std::to_string(k));
      w += driver::is_far(arg.kind) ? 2 : 1;
    }
    d = pair_->differences(answers);
  }
  if (d.empty()) return d;
  return "lock-step difference after call " + std::to_string(calls_) + ", " + call_text(index, words) + ": " + d;
}

std::string lockstep_script(std::string_view text, int max_statements) {
  std::vector<host::Statement> statements;
  // An empty return here or below, when the native session cannot be made, means that there was
  // nothing to compare.
  if (host::parse_script(text, statements)) return {};
  SessionPair pair;
  std::string error;
  const host::SessionOptions options = equal_sessions();
  pair.owned_native = host::Session::create(options, error);
  if (!pair.owned_native) return {};
  pair.native = pair.owned_native.get();
  host::SessionOptions real_options = options;
  real_options.image = untimed_image();
  pair.real = host::Session::create(real_options, error);
  if (!pair.real) return "the real image's session could not be made: " + error;
  const host::InitAnswer& a = pair.native->last_init();
  const host::InitAnswer& b = pair.real->last_init();
  if (a.driver_code != b.driver_code || a.table.offset != b.table.offset || a.device_word != b.device_word)
    return "init_driver answers differ";
  // Unlike ImageTwin::start, this copies only the call area: no host data was added after the
  // sessions were made, and the comparison checks that they start out alike.
  pair.copy_call_area();
  if (std::string d = pair.differences({}); !d.empty()) return "before any statement: " + d;

  std::vector<std::string> native_lines, real_lines;
  int n = 0;
  // Taken by value, because addresses in the arguments may be changed below.
  for (host::Statement st : statements) {
    // Statements that are skipped count as well, so the number in a report is the statement's
    // position in the script.
    if (++n > max_statements) break;
    // init_driver reports each image's own size and resizes its block to it, which
    // would part the two arenas; the exchange is compared where the sessions are made.
    if (st.op < 0) continue;
    {
      const driver::OpInfo& info = driver::kOperations[static_cast<std::size_t>(st.op)];
      // A statement may carry fewer arguments than its operation takes, so both counts bound the
      // loop.
      for (int i = 0; i < info.arg_count && static_cast<std::size_t>(i) < st.args.size(); ++i) {
        host::Literal& l = st.args[static_cast<std::size_t>(i)];
        if (l.kind != host::Literal::Kind::Address) continue;
        const driver::ArgKind kind = info.args[static_cast<std::size_t>(i)].kind;
        // An address to read must have its whole 64 KB segment clear of the image. An answer's
        // address is judged only by the bytes written there.
        bool keep = pair.readable(l.address.segment);
        if (driver::is_written(kind)) {
          keep = true;
          for (int k = 0; k < driver::written_bytes(kind); ++k)
            keep = keep && pair.writable(l.address.plus(static_cast<std::uint16_t>(k)).linear());
        }
        // Only the segment is replaced and the offset stays. Both sessions then run the same
        // changed statement.
        if (!keep) l.address.segment = host::HostMemory::kFirstSegment;
      }
    }
    // The order matters: the image runs first, its call area is copied, and only then does the
    // native driver run and see the same bytes.
    host::run_statement(*pair.real, st, real_lines);
    pair.copy_call_area();
    host::run_statement(*pair.native, st, native_lines);
    std::string d;
    if (!pair.real->failure().empty()) d = "the real image failed: " + pair.real->failure();
    // The line lists grow over the whole script. Earlier lines have already matched, so a mismatch
    // found here comes from this statement.
    for (std::size_t i = 0; d.empty() && (i < native_lines.size() || i < real_lines.size()); ++i) {
      const std::string x = i < native_lines.size() ? native_lines[i] : "(none)";
      const std::string y = i < real_lines.size() ? real_lines[i] : "(none)";
      if (x != y) d = "result line: native \"" + x + "\", image \"" + y + "\"";
    }
    if (d.empty()) d = pair.differences({});
    if (!d.empty())
      return "lock-step difference after statement " + std::to_string(n) + " (line " + std::to_string(st.line) +
             ", " + std::string(st.name) + "): " + d;
  }
  return {};
}

}  // namespace doz::testing

#endif  // DOZ_HAVE_IMAGE
