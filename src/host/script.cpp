// Reading scripts: tokens, literals, and the check of every line against the table.
// ScriptReader (host/script_reader.cpp) calls read_line for each line it completes.
#include <doz/host/script.h>

#include <algorithm>
#include <cctype>

#include <doz/driver/op_table.h>
#include <doz/host/host_memory.h>
#include "host/script_reader.h"

namespace doz::host {

namespace {

using driver::ArgKind;
using Kind = Literal::Kind;

// The most bytes one line's literals may occupy in host memory.
constexpr std::uint32_t kLineCapacity =
    (std::uint32_t{HostMemory::kEndSegment} - HostMemory::kFirstSegment) * 16;

// A character of the script as a message shows it: printable ASCII as it is, any other
// byte (a NUL, a control character, part of a UTF-8 sequence) as \xNN, never raw.
std::string shown_char(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 0x20 && b < 0x7F) return std::string(1, c);
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("\\x") + kHex[b >> 4] + kHex[b & 15];
}

// At most this much of a token appears in a message; longer ones end in "...".
constexpr std::size_t kQuotedBytes = 40;

// A token as a message quotes it: control bytes shown as \xNN, never raw.
std::string quoted(std::string_view token) {
  std::size_t n = token.size();
  if (n > kQuotedBytes) {
    n = kQuotedBytes;
    while (n > 0 && (static_cast<unsigned char>(token[n]) & 0xC0) == 0x80) --n;  // not inside a UTF-8 character
  }
  std::string out;
  for (const char c : token.substr(0, n)) {
    const auto b = static_cast<unsigned char>(c);
    out += b < 0x20 || b == 0x7F ? shown_char(c) : std::string(1, c);
  }
  return n < token.size() ? out + "..." : out;
}

class LineReader {
 public:
  LineReader(std::string_view text, int line) : s_(text), line_(line) {}

  std::optional<ScriptError> error;

  // '\r' counts as a blank, so lines ending in "\r\n" read the same as lines ending in "\n".
  void skip_space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
  }
  // Skips blanks first, so after a false result i_ stands on the first character of the next
  // token. read_line relies on this for the statement's column and before each call of literal. A
  // '#' inside a string is not seen here, because string_literal consumes it.
  bool at_end() {
    skip_space();
    return i_ >= s_.size() || s_[i_] == '#';
  }
  // Columns start at 1 and count bytes, so a two-byte UTF-8 character moves the column by two.
  int column() const { return static_cast<int>(i_) + 1; }

  // Returns an empty view, without moving, when the next character can't be part of a name. The
  // cast to unsigned char is needed because isalnum is undefined for negative char values.
  std::string_view identifier() {
    std::size_t start = i_;
    while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_')) ++i_;
    return s_.substr(start, i_ - start);
  }

  // Always returns false, so a caller can record a mistake and leave in one statement. The first
  // mistake recorded is the one kept.
  bool fail(int column, std::string message) {
    if (!error) error = ScriptError{line_, column, std::move(message)};
    return false;
  }

  bool literal(Literal& out) {
    skip_space();
    out.column = column();
    const char c = s_[i_];
    if (c == '"') return string_literal(out);
    if (c == '{') return bytes_literal(out);
    if (c == '[') return words_literal(out);
    if (c == '_' && !word_char(i_ + 1)) {
      ++i_;
      out.kind = Kind::Provided;
      return true;
    }
    if (address_ahead()) return address_literal(out);
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
      out.kind = Kind::Integer;
      return integer(out.value);
    }
    return fail(out.column, "unexpected '" + shown_char(c) + "'");
  }

 private:
  bool word_char(std::size_t j) const {
    return j < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[j])) || s_[j] == '_');
  }
  // A number ends at a blank, a comment, the end of a word list or the end of the line;
  // anything else joined to it ("1.5", "1x", "1e5") makes the whole number bad.
  bool number_ends(std::size_t j) const {
    return j >= s_.size() || s_[j] == ' ' || s_[j] == '\t' || s_[j] == '\r' || s_[j] == '#' || s_[j] == ']';
  }
  static int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  bool address_ahead() const {
    std::size_t j = i_;
    while (j < s_.size() && hex_value(s_[j]) >= 0) ++j;
    return j > i_ && j < s_.size() && s_[j] == ':';
  }
  bool hex_run(std::uint16_t& v, int max_digits, const char* what) {
    const int col = column();
    std::uint32_t n = 0;
    int digits = 0;
    while (i_ < s_.size() && hex_value(s_[i_]) >= 0) {
      n = n * 16 + static_cast<std::uint32_t>(hex_value(s_[i_++]));
      if (++digits > max_digits) return fail(col, std::string("too many digits in ") + what);
    }
    if (digits == 0) return fail(col, std::string("expected hex digits in ") + what);
    v = static_cast<std::uint16_t>(n);
    return true;
  }
  bool address_literal(Literal& out) {
    out.kind = Kind::Address;
    if (!hex_run(out.address.segment, 4, "far address")) return false;
    ++i_;  // ':'
    if (!hex_run(out.address.offset, 4, "far address")) return false;
    if (word_char(i_)) return fail(column(), "bad far address");
    return true;
  }
  bool integer(std::uint16_t& out) {
    const int col = column();
    bool negative = false;
    if (i_ < s_.size() && s_[i_] == '-') {
      negative = true;
      ++i_;
    }
    std::int64_t n = 0;
    bool hex = i_ + 1 < s_.size() && s_[i_] == '0' && (s_[i_ + 1] == 'x' || s_[i_ + 1] == 'X');
    int digits = 0;
    if (hex) {
      i_ += 2;
      while (i_ < s_.size() && hex_value(s_[i_]) >= 0) {
        n = n * 16 + hex_value(s_[i_++]);
        if (n > 0x10000) n = 0x10000;
        ++digits;
      }
    } else {
      while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) {
        n = n * 10 + (s_[i_++] - '0');
        if (n > 0x10000) n = 0x10000;
        ++digits;
      }
    }
    if (digits == 0 || !number_ends(i_)) {
      // Quoted as far as it runs: to the blank, comment or bracket that ends it.
      const auto start = static_cast<std::size_t>(col - 1);
      std::size_t end = i_;
      while (!number_ends(end)) ++end;
      return fail(col, "bad integer '" + quoted(s_.substr(start, end - start)) + "'");
    }
    if (negative) n = -n;
    if (n < -32768 || n > 65535) return fail(col, "integer out of range -32768..65535");
    out = static_cast<std::uint16_t>(n);
    return true;
  }
  bool string_literal(Literal& out) {
    out.kind = Kind::String;
    ++i_;
    while (true) {
      if (i_ >= s_.size()) return fail(out.column, "unterminated string");
      char c = s_[i_++];
      if (c == '"') return true;
      if (c != '\\') {
        out.bytes += c;
        continue;
      }
      const int col = column() - 1;
      if (i_ >= s_.size()) return fail(col, "unterminated string");
      c = s_[i_++];
      if (c == '\\' || c == '"') {
        out.bytes += c;
      } else if (c == 'x' && i_ + 1 < s_.size() && hex_value(s_[i_]) >= 0 && hex_value(s_[i_ + 1]) >= 0) {
        out.bytes += static_cast<char>(hex_value(s_[i_]) * 16 + hex_value(s_[i_ + 1]));
        i_ += 2;
      } else {
        return fail(col, "bad escape in string (use \\xNN, \\\\ or \\\")");
      }
    }
  }
  bool bytes_literal(Literal& out) {
    out.kind = Kind::Bytes;
    ++i_;
    while (true) {
      skip_space();
      if (i_ >= s_.size()) return fail(out.column, "unterminated byte list '{'");
      if (s_[i_] == '}') {
        ++i_;
        return true;
      }
      const int col = column();
      std::uint16_t v = 0;
      if (hex_value(s_[i_]) < 0) return fail(col, "expected a hex byte in '{...}'");
      if (!hex_run(v, 2, "byte")) return false;
      if (i_ < s_.size() && s_[i_] != ' ' && s_[i_] != '\t' && s_[i_] != '}')
        return fail(column(), "expected a hex byte in '{...}'");
      out.bytes += static_cast<char>(v);
    }
  }
  bool words_literal(Literal& out) {
    out.kind = Kind::Words;
    ++i_;
    while (true) {
      skip_space();
      if (i_ >= s_.size()) return fail(out.column, "unterminated word list '['");
      if (s_[i_] == ']') {
        ++i_;
        return true;
      }
      std::uint16_t v = 0;
      if (s_[i_] != '-' && !std::isdigit(static_cast<unsigned char>(s_[i_])))
        return fail(column(), "expected an integer in '[...]'");
      if (!integer(v)) return false;
      out.words.push_back(v);
    }
  }

  std::string_view s_;
  int line_;
  std::size_t i_ = 0;
};

// Completes the "must be" message in check. The wording has to match what accepts allows for the
// same kind, so change the two together.
const char* kind_text(ArgKind k) {
  switch (k) {
    case ArgKind::Word: return "an integer";
    case ArgKind::WordOut:
    case ArgKind::StatusOut:
    case ArgKind::CaptureOut: return "'_' or a far address SSSS:OOOO";
    case ArgKind::CountedString:
    case ArgKind::ZString: return "a string \"...\", bytes {...} or a far address";
    case ArgKind::PointList: return "a word list [...], bytes {...} or a far address";
    case ArgKind::Bitmap: return "bytes {...}, a word list [...] or a far address";
  }
  return "";
}

// Decides which literal forms an argument may be written in. check asks this before it uses
// placed_size.
bool accepts(ArgKind k, Kind l) {
  switch (k) {
    case ArgKind::Word: return l == Kind::Integer;
    case ArgKind::WordOut:
    case ArgKind::StatusOut:
    case ArgKind::CaptureOut: return l == Kind::Provided || l == Kind::Address;
    case ArgKind::CountedString:
    case ArgKind::ZString: return l == Kind::String || l == Kind::Bytes || l == Kind::Address;
    case ArgKind::PointList:
    case ArgKind::Bitmap: return l == Kind::Words || l == Kind::Bytes || l == Kind::Address;
  }
  return false;
}

// Host memory a literal takes when placed for an argument of kind k.
std::uint32_t placed_size(ArgKind k, const Literal& l) {
  // A string takes one byte more than its characters. A provided output takes 16 bytes for a
  // capture and 2 for the others. Addresses and integers place nothing and count as 0.
  switch (l.kind) {
    case Kind::String: return static_cast<std::uint32_t>(l.bytes.size()) + 1;
    case Kind::Bytes: return static_cast<std::uint32_t>(l.bytes.size());
    case Kind::Words: return static_cast<std::uint32_t>(l.words.size()) * 2;
    case Kind::Provided: return k == ArgKind::CaptureOut ? 16 : 2;
    default: return 0;
  }
}

// Letters match without regard to case, so that a name written in capitals is one of
// the table's at distance 0.
bool same_letter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Edits that turn a into b: insertions, deletions, substitutions and swaps of two
// neighbours, each counting one.

std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = same_letter(a[i - 1], b[j - 1]) ? 0 : 1;
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + cost});
      if (i > 1 && j > 1 && same_letter(a[i - 1], b[j - 2]) && same_letter(a[i - 2], b[j - 1]))
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
    before.swap(last);
    last.swap(row);
  }
  return last[b.size()];
}

// The operation an unknown name most likely meant, or empty when none is close.
std::string_view nearest_operation(std::string_view name) {
  // Skipping long names bounds the work of comparing against the whole table.
  if (name.size() > kQuotedBytes) return {};
  // One edit is allowed per four characters, and at least one: a name of 3 characters may differ
  // by 1, a name of 12 by 3.
  const std::size_t most = std::max<std::size_t>(1, name.size() / 4);
  std::string_view best;
  // Starting one above the limit makes the strict comparison below accept only distances up to
  // `most`. On a tie the earlier candidate stays.
  std::size_t best_distance = most + 1;
  auto consider = [&](std::string_view candidate) {
    const std::size_t d = edit_distance(name, candidate);
    if (d < best_distance) {
      best = candidate;
      best_distance = d;
    }
  };
  for (const driver::OpInfo& op : driver::kOperations) consider(op.name);
  consider(kInitDriver);
  return best;
}

// Checks a statement whose name was looked up and whose first arguments (as many as
// the operation takes) are in st.args; `given` is how many the line had.
std::optional<ScriptError> check(const Statement& st, std::string_view written_name, std::size_t given) {
  auto err = [&](int column, std::string m) { return ScriptError{st.line, column, std::move(m)}; };
  // This has to come before the test of st.op, because init_driver and an unknown name both have
  // op -1; only the name tells them apart.
  if (st.name == kInitDriver) {
    if (given != 1)
      return err(st.column, "'init_driver' takes 1 argument (signature), got " + std::to_string(given));
    if (st.args[0].kind != Kind::Integer) return err(st.args[0].column, "the signature must be an integer");
    return std::nullopt;
  }
  if (st.op < 0) {
    std::string m = "unknown operation '" + quoted(written_name) + "'";
    if (auto near = nearest_operation(written_name); !near.empty()) m += "; did you mean '" + std::string(near) + "'?";
    return err(st.column, m);
  }
  const driver::OpInfo& info = driver::kOperations[static_cast<std::size_t>(st.op)];
  // Compares `given`, since st.args never holds more than the operation takes. Once past this test
  // st.args has exactly arg_count entries, so info.args[i] is in range below.
  if (given != info.arg_count) {
    std::string names;
    for (int i = 0; i < info.arg_count; ++i) names += (i ? ", " : "") + std::string(info.args[i].name);
    return err(st.column, "'" + std::string(st.name) + "' takes " + std::to_string(info.arg_count) + " argument" +
                              (info.arg_count == 1 ? "" : "s") + (names.empty() ? "" : " (" + names + ")") +
                              ", got " + std::to_string(given));
  }
  std::uint32_t total = 0;
  for (std::size_t i = 0; i < st.args.size(); ++i) {
    const driver::ArgInfo& a = info.args[i];
    const Literal& l = st.args[i];
    if (!accepts(a.kind, l.kind))
      return err(l.column, "argument " + std::to_string(i + 1) + " of '" + std::string(st.name) + "' (" +
                               std::string(a.name) + ") must be " + kind_text(a.kind));
    if (a.kind == ArgKind::CountedString && l.kind == Kind::String && l.bytes.size() > 255)
      return err(l.column, "a counted string holds at most 255 characters");
    const std::uint32_t size = placed_size(a.kind, l);
    // A string counts its extra byte, so one of 65535 characters comes to 65536 and is refused. A
    // word list may have up to 32767 words.
    if (size > 0xFFFF) return err(l.column, "literal larger than 65535 bytes");
    // Each literal is counted in whole 16-byte paragraphs: 17 bytes count as 32, 16 as 16 and 0 as
    // 0.
    total += (size + 15) / 16 * 16;
  }
  if (total > kLineCapacity) return err(st.column, "the literals of this line do not fit in host memory");
  return std::nullopt;
}

}  // namespace

// Reads and checks one line. `st` holds a usable statement only when has_statement comes back
// true; a blank or comment line returns no error and leaves it false. After an error `st` may be
// partly filled.
std::optional<ScriptError> read_line(std::string_view text, int line_number, Statement& st, bool& has_statement) {
  has_statement = false;
  LineReader r(text, line_number);
  if (r.at_end()) return std::nullopt;
  st.line = line_number;
  st.column = r.column();
  // ScriptReader passes the same Statement for line after line, so arguments of the previous one
  // must go.
  st.args.clear();
  const std::string_view name = r.identifier();
  if (name.empty()) return ScriptError{line_number, st.column, "expected an operation name"};
  std::size_t keep = 0;  // arguments worth keeping: the ones the operation takes
  if (name == kInitDriver) {
    st.name = kInitDriver;
    st.op = -1;
    keep = 1;
  } else {
    st.op = driver::find_operation(name);
    // The name is taken from the table and not from the text, so the statement does not depend on
    // the line's buffer, which may be reused.
    st.name = st.op < 0 ? std::string_view() : driver::kOperations[static_cast<std::size_t>(st.op)].name;
    if (st.op >= 0) keep = driver::kOperations[static_cast<std::size_t>(st.op)].arg_count;
  }
  // Every literal is read, so that a mistake in one is found first, but only those the
  // operation takes are kept: a long line of extra arguments costs no memory.
  std::size_t given = 0;
  // at_end returning false is what makes the call of literal valid. An unknown operation also
  // passes through here with `keep` at 0, and is reported by check only after its literals were
  // read.
  while (!r.at_end()) {
    Literal l;
    if (!r.literal(l)) return r.error;
    if (given++ < keep) st.args.push_back(std::move(l));
  }
  if (auto e = check(st, name, given)) return e;
  has_statement = true;
  return std::nullopt;
}

// Runs the whole text through a ScriptReader and then unpacks the stored statements, whose columns
// are 0 because the compact form drops them. On an error `statements` stays empty.
std::optional<ScriptError> parse_script(std::string_view text, std::vector<Statement>& statements) {
  statements.clear();
  ScriptReader reader;
  reader.feed(text);
  reader.finish();
  if (reader.error()) return reader.error();
  auto cursor = reader.script().cursor();
  Statement st;
  while (cursor.next(st)) statements.push_back(st);
  return std::nullopt;
}

std::string format_error(std::string_view file, const ScriptError& e) {
  return std::string(file) + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) +
         ": error: " + e.message;
}

}  // namespace doz::host
