// Reading a script in pieces: lines put together across pieces, each checked by
// read_line, and the compact form statements wait in until they run.
#include "host/script_reader.h"

#include <algorithm>
#include <cstring>

#include <doz/driver/op_table.h>

namespace doz::host {

namespace {

using driver::ArgKind;
using Kind = Literal::Kind;

// Storage blocks start at 4096 bytes. The same size is the limit above which a working buffer is
// freed after use instead of being kept.
constexpr std::size_t kFirstBlock = std::size_t{4} << 10;
// Doubling stops at 1 MiB, though append makes a larger block for a statement that needs one.
constexpr std::size_t kLargestBlock = std::size_t{1} << 20;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void put8(std::vector<std::uint8_t>& out, unsigned v) { out.push_back(static_cast<std::uint8_t>(v)); }
// Low byte first, whatever the machine's own order; get16 in Cursor::next reads it back the same
// way.
void put16(std::vector<std::uint8_t>& out, unsigned v) {
  put8(out, v & 0xFF);
  put8(out, (v >> 8) & 0xFF);
}

// The kinds of a statement's arguments: the table's, or a word for init_driver.
ArgKind arg_kind(int op, std::size_t i) {
  // A negative op can only be init_driver here, because read_line refuses unknown names before
  // anything is appended.
  if (op < 0) return ArgKind::Word;
  return driver::kOperations[static_cast<std::size_t>(op)].args[i].kind;
}
// The count isn't stored with a statement; Cursor::next gets it from here, so it must agree with
// what check let through.
std::size_t arg_count(int op) { return op < 0 ? 1 : driver::kOperations[static_cast<std::size_t>(op)].arg_count; }

}  // namespace

// A statement is its line (four bytes), its operation (one byte: index + 1, 0 for
// init_driver), then each argument: a word argument as its two bytes; any other as its
// literal's kind (one byte) followed by an address's segment and offset, a string's or
// byte list's length and bytes, or a word list's length and words. Lengths fit in two
// bytes because read_line refused every literal larger than 65535 bytes.
void CompiledScript::append(const Statement& st) {
  // The record is built in a scratch buffer first, because its size must be known before a block
  // is chosen.
  auto& out = scratch_;
  out.clear();
  put16(out, static_cast<unsigned>(st.line) & 0xFFFF);
  put16(out, static_cast<unsigned>(st.line) >> 16);
  // The shift by one makes room for init_driver's -1 as 0, and leaves table indexes up to 254 for
  // the one byte.
  put8(out, static_cast<unsigned>(st.op + 1));
  for (std::size_t i = 0; i < st.args.size(); ++i) {
    const Literal& l = st.args[i];
    // No kind byte is needed: check accepts nothing but an integer for a word argument, and the
    // reader knows the argument's kind from the table.
    if (arg_kind(st.op, i) == ArgKind::Word) {
      put16(out, l.value);
      continue;
    }
    put8(out, static_cast<unsigned>(l.kind));
    switch (l.kind) {
      case Kind::Address:
        put16(out, l.address.segment);
        put16(out, l.address.offset);
        break;
      case Kind::String:
      case Kind::Bytes:
        put16(out, static_cast<unsigned>(l.bytes.size()));
        out.insert(out.end(), l.bytes.begin(), l.bytes.end());
        break;
      case Kind::Words:
        put16(out, static_cast<unsigned>(l.words.size()));
        for (std::uint16_t w : l.words) put16(out, w);
        break;
      case Kind::Integer:
      case Kind::Provided: break;
    }
  }
  // A record is never split between blocks, so the cursor can read it through one pointer. Space
  // left at the end of a block stays unused, and `used` marks where its records stop.
  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < out.size()) {
    // Capacities run 4096, 8192, 16384 and so on up to 1 MiB. After an oversized block the next is
    // back at 1 MiB.
    const std::size_t grown = blocks_.empty() ? kFirstBlock : std::min(kLargestBlock, blocks_.back().capacity * 2);
    Block b;
    b.capacity = std::max(grown, out.size());
    b.data = std::make_unique<std::uint8_t[]>(b.capacity);
    blocks_.push_back(std::move(b));
  }
  Block& b = blocks_.back();
  std::memcpy(b.data.get() + b.used, out.data(), out.size());
  b.used += out.size();
  ++count_;
  if (out.capacity() > kFirstBlock) std::vector<std::uint8_t>().swap(out);
}

// Counts the bytes of stored records, not the capacity reserved for them.
std::size_t CompiledScript::bytes() const {
  std::size_t n = 0;
  for (const Block& b : blocks_) n += b.used;
  return n;
}

// Unpacks the next record into `st`, reusing its buffers, and returns false at the end with `st`
// untouched. The reads must mirror append step by step, as nothing in a record marks where its
// fields begin.
bool CompiledScript::Cursor::next(Statement& st) {
  const auto& blocks = script_->blocks_;
  while (block_ < blocks.size() && at_ >= blocks[block_].used) {
    ++block_;
    at_ = 0;
  }
  if (block_ >= blocks.size()) return false;
  const std::uint8_t* p = blocks[block_].data.get() + at_;
  const std::uint8_t* const start = p;
  auto get8 = [&] { return *p++; };
  auto get16 = [&] {
    const auto v = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    p += 2;
    return v;
  };
  // The low half is read in its own statement because the order in which operands of | are
  // evaluated isn't fixed, and both reads move p.
  const std::uint16_t low = get16();
  st.line = static_cast<int>(std::uint32_t{low} | std::uint32_t{get16()} << 16);
  st.column = 0;
  st.op = static_cast<int>(get8()) - 1;
  st.name = st.op < 0 ? kInitDriver : driver::kOperations[static_cast<std::size_t>(st.op)].name;
  // Resizing and then clearing each literal, instead of building new ones, lets strings and word
  // lists keep their capacity from one statement to the next.
  st.args.resize(arg_count(st.op));
  for (std::size_t i = 0; i < st.args.size(); ++i) {
    Literal& l = st.args[i];
    l.bytes.clear();
    l.words.clear();
    l.column = 0;
    if (arg_kind(st.op, i) == ArgKind::Word) {
      l.kind = Kind::Integer;
      l.value = get16();
      continue;
    }
    l.kind = static_cast<Kind>(get8());
    switch (l.kind) {
      case Kind::Address:
        l.address.segment = get16();
        l.address.offset = get16();
        break;
      case Kind::String:
      case Kind::Bytes: {
        const std::uint16_t n = get16();
        l.bytes.assign(reinterpret_cast<const char*>(p), n);
        p += n;
        break;
      }
      case Kind::Words: {
        const std::uint16_t n = get16();
        l.words.resize(n);
        for (std::uint16_t k = 0; k < n; ++k) l.words[k] = get16();
        break;
      }
      case Kind::Integer:
      case Kind::Provided: break;
    }
  }
  at_ += static_cast<std::size_t>(p - start);
  return true;
}

// Pieces may break anywhere, even inside a line. A line that lies whole within one piece is read
// in place; only a split line is gathered in pending_. After an error further input is ignored.
void ScriptReader::feed(std::string_view bytes) {
  while (!bytes.empty() && !error_) {
    const std::size_t newline = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, newline);
    // Tested before anything is appended, so pending_ can't grow past kMaxLineBytes even when no
    // newline ever comes.
    if (pending_.size() + piece.size() > kMaxLineBytes) {
      too_long();
      return;
    }
    if (newline == std::string_view::npos) {
      pending_.append(piece);
      return;
    }
    bytes.remove_prefix(newline + 1);
    if (pending_.empty()) {
      line(piece);
    } else {
      pending_.append(piece);
      line(pending_);
      pending_.clear();
      if (pending_.capacity() > kFirstBlock) std::string().swap(pending_);
    }
  }
}

// Reads a last line that has no newline. Text ending in a newline leaves pending_ empty, so no
// extra line is counted.
void ScriptReader::finish() {
  if (error_) return;
  if (!pending_.empty()) line(pending_);
  std::string().swap(pending_);
}

void ScriptReader::line(std::string_view text) {
  ++line_number_;
  if (line_number_ == 1 && text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  bool has_statement = false;
  if (auto e = read_line(text, line_number_, statement_, has_statement)) {
    error_ = std::move(e);
    return;
  }
  if (has_statement) script_.append(statement_);
}

void ScriptReader::too_long() {
  // The line being gathered hasn't been through line() yet, so its number is one more than the
  // count so far.
  error_ = ScriptError{line_number_ + 1, 1,
                       "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes, the most a line may hold"};
  std::string().swap(pending_);
}

}  // namespace doz::host
