// Placing literals, calling through the table and formatting the result lines.
#include <doz/host/script_runner.h>

#include <algorithm>
#include <cstdio>

#include <doz/driver/op_table.h>

namespace doz::host {

namespace {

using driver::ArgKind;
using Kind = Literal::Kind;
using platform::Far;

// The lookup is constexpr, so the index is fixed at compile time and run_statement can recognise
// this operation with an integer compare.
constexpr int kCaptureRows = driver::find_operation("capture_rows");

std::string hex_word(std::uint16_t v) {
  // The longest text, such as 0xFFFF, takes six characters and a terminator, which fits the eight
  // bytes.
  char s[8];
  std::snprintf(s, sizeof s, "0x%04X", v);
  return s;
}

std::string far_text(Far f) {
  char s[16];
  std::snprintf(s, sizeof s, "%04X:%04X", f.segment, f.offset);
  return s;
}

// Puts a literal into host memory as the argument kind wants it; returns its address.
Far place(HostMemory& host, ArgKind kind, const Literal& l) {
  // Every case but Address and Integer allocates afresh, so two equal literals in one statement
  // still get separate addresses.
  auto& memory = host.memory();
  switch (l.kind) {
    case Kind::Address: return l.address;
    case Kind::String: {
      // The one byte beyond the text serves either form: a counted string spends it on the leading
      // length, a zero-terminated one on the end. "ABC" takes four bytes both ways, as 3 A B C or
      // A B C 0.
      const Far at = *host.allocate(static_cast<std::uint32_t>(l.bytes.size()) + 1);
      std::uint16_t i = 0;
      if (kind == ArgKind::CountedString) memory.write8(at.plus(i++), static_cast<std::uint8_t>(l.bytes.size()));
      for (char c : l.bytes) memory.write8(at.plus(i++), static_cast<std::uint8_t>(c));
      return at;  // a zero-terminated string keeps the zero the allocation left
    }
    case Kind::Bytes: {
      const Far at = *host.allocate(static_cast<std::uint32_t>(l.bytes.size()));
      std::uint16_t i = 0;
      for (char c : l.bytes) memory.write8(at.plus(i++), static_cast<std::uint8_t>(c));
      return at;
    }
    case Kind::Words: {
      const Far at = *host.allocate(static_cast<std::uint32_t>(l.words.size()) * 2);
      std::uint16_t i = 0;
      for (std::uint16_t w : l.words) {
        memory.write16(at.plus(i), w);
        i = static_cast<std::uint16_t>(i + 2);
      }
      return at;
    }
    // Room for the operation to write its answer. It must cover what is read back afterwards: six
    // bytes of a capture descriptor, or at most one word for the other kinds.
    case Kind::Provided: return *host.allocate(kind == ArgKind::CaptureOut ? 16 : 2);
    case Kind::Integer: break;
  }
  // An integer literal has no bytes to place, so it yields the zero far address.
  return {};
}

// The field a written argument reports.
std::string written_field(platform::Memory& memory, const driver::ArgInfo& a, Far at) {
  std::string name(a.name);
  switch (a.kind) {
    case ArgKind::StatusOut: return name + "=" + std::to_string(memory.read8(at));
    case ArgKind::WordOut: {
      const std::uint16_t v = memory.read16(at);
      // The argument's name picks the base: 4096 prints as 0x1000 under the name "segment" and as
      // 4096 under another.
      return name + "=" + (name == "segment" ? hex_word(v) : std::to_string(v));
    }
    case ArgKind::CaptureOut: {
      // The CaptureDescriptor: far address of the rows (offset, then segment), then the
      // bytes per row.
      const Far rows{memory.read16(at), memory.read16(at.plus(2))};
      return "rows=" + far_text(rows) + " bytes_per_row=" + std::to_string(memory.read16(at.plus(4)));
    }
    default: return {};
  }
}

// Reads the rows a capture_rows call delivered through its descriptor.
CapturedRows read_capture(platform::Memory& memory, Far descriptor, std::uint16_t count) {
  // Integer division gives 182 rows, or 16380 bytes at 90 a row, so the byte index below stays
  // within 16 bits.
  constexpr std::uint16_t kMostRows = 0x4000 / 90;
  CapturedRows c;
  const Far rows{memory.read16(descriptor), memory.read16(descriptor.plus(2))};
  const std::uint16_t row_bytes = memory.read16(descriptor.plus(4));
  // A zero segment or another row width means no usable rows were delivered; the result then goes
  // back before it is marked as taken.
  if (rows.segment == 0 || row_bytes != 90) return c;
  c.taken = true;
  c.bytes.resize(std::size_t{std::min(count, kMostRows)} * row_bytes);
  for (std::size_t i = 0; i < c.bytes.size(); ++i) c.bytes[i] = memory.read8(rows.plus(static_cast<std::uint16_t>(i)));
  return c;
}

}  // namespace

void run_statement(Session& session, const Statement& st, std::vector<std::string>& out, CapturedRows* capture) {
  HostMemory& host = session.host_memory();
  // Literals live for one statement. Whatever the previous statement placed must have been read by
  // now, which is why results and captures are collected before this function returns.
  host.reset();
  // A negative op stands for init_driver, which has no entry in the operation table. Its single
  // argument is the signature, and the answer is always reported.
  if (st.op < 0) {
    const InitAnswer a = session.init(st.args[0].value);
    out.push_back("init_driver: result=" + std::to_string(a.result) + " driver_code=" +
                  std::to_string(a.driver_code) + " table=" + far_text(a.table) +
                  " device_word=" + std::to_string(a.device_word));
    return;
  }
  const driver::OpInfo& info = driver::kOperations[static_cast<std::size_t>(st.op)];
  std::uint16_t words[driver::kMaxOperationWords] = {};
  // Indexed by argument, whereas words is indexed by n, since a far argument takes two words. A
  // far argument followed by a plain word leaves i at 2 and n at 3.
  Far placed[8] = {};
  int n = 0;
  for (int i = 0; i < info.arg_count; ++i) {
    const Literal& l = st.args[static_cast<std::size_t>(i)];
    if (info.args[i].kind == ArgKind::Word) {
      words[n++] = l.value;
      continue;
    }
    placed[i] = place(host, info.args[i].kind, l);
    // Offset first, then segment: the order in which for_each_written and the image call take a
    // far argument's words.
    words[n++] = placed[i].offset;
    words[n++] = placed[i].segment;
  }
  const driver::OpResult r = session.call(st.op, words);
  std::string line;
  switch (r.kind) {
    case driver::ResultKind::None: break;
    case driver::ResultKind::Word:
    case driver::ResultKind::Byte: line = " result=" + std::to_string(r.value); break;
    case driver::ResultKind::Far: line = " result=" + far_text(Far{r.value, r.segment}); break;
  }
  // Written arguments can be read only after the call, from the addresses kept in placed; they
  // follow the result in argument order.
  for (int i = 0; i < info.arg_count; ++i)
    if (driver::is_written(info.args[i].kind))
      line += " " + written_field(session.pc().memory(), info.args[i], placed[i]);
  // An operation with no result and no written argument adds no line. Each field brings its own
  // leading space, so the name needs just the colon.
  if (!line.empty()) out.push_back(std::string(st.name) + ":" + line);
  // This relies on the argument order of capture_rows: the descriptor is the third argument, and
  // words[1] is the row count as long as the first argument takes a single word.
  if (capture != nullptr && st.op == kCaptureRows)
    *capture = read_capture(session.pc().memory(), placed[2], words[1]);
}

void run_script(Session& session, const std::vector<Statement>& statements, std::vector<std::string>& out) {
  // The statements share one session, so an init_driver among them replaces the table that later
  // operations are called through.
  for (const Statement& st : statements) run_statement(session, st, out);
}

}  // namespace doz::host
