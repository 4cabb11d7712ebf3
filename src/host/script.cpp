// Reading scripts: tokens, literals, and the check of every line against the table.
#include <doz/host/script.h>

#include <cctype>

#include <doz/driver/op_table.h>
#include <doz/host/host_memory.h>

namespace doz::host {

namespace {

using driver::ArgKind;
using Kind = Literal::Kind;

// The most bytes one line's literals may occupy in host memory.
constexpr std::uint32_t kLineCapacity =
    (std::uint32_t{HostMemory::kEndSegment} - HostMemory::kFirstSegment) * 16;

class LineReader {
 public:
  LineReader(std::string_view text, int line) : s_(text), line_(line) {}

  std::optional<ScriptError> error;

  void skip_space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
  }
  bool at_end() {
    skip_space();
    return i_ >= s_.size() || s_[i_] == '#';
  }
  int column() const { return static_cast<int>(i_) + 1; }

  std::string identifier() {
    std::size_t start = i_;
    while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_')) ++i_;
    return std::string(s_.substr(start, i_ - start));
  }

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
    return fail(out.column, "unexpected '" + std::string(1, c) + "'");
  }

 private:
  bool word_char(std::size_t j) const {
    return j < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[j])) || s_[j] == '_');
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
    if (digits == 0 || word_char(i_)) return fail(col, "bad integer");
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
  switch (l.kind) {
    case Kind::String: return static_cast<std::uint32_t>(l.bytes.size()) + 1;
    case Kind::Bytes: return static_cast<std::uint32_t>(l.bytes.size());
    case Kind::Words: return static_cast<std::uint32_t>(l.words.size()) * 2;
    case Kind::Provided: return k == ArgKind::CaptureOut ? 16 : 2;
    default: return 0;
  }
}

std::optional<ScriptError> check(Statement& st) {
  auto err = [&](int column, std::string m) { return ScriptError{st.line, column, std::move(m)}; };
  if (st.name == kInitDriver) {
    if (st.args.size() != 1)
      return err(st.column, "'init_driver' takes 1 argument (signature), got " + std::to_string(st.args.size()));
    if (st.args[0].kind != Kind::Integer) return err(st.args[0].column, "the signature must be an integer");
    return std::nullopt;
  }
  st.op = driver::find_operation(st.name);
  if (st.op < 0) return err(st.column, "unknown operation '" + st.name + "'");
  const driver::OpInfo& info = driver::kOperations[static_cast<std::size_t>(st.op)];
  if (st.args.size() != info.arg_count) {
    std::string names;
    for (int i = 0; i < info.arg_count; ++i) names += (i ? ", " : "") + std::string(info.args[i].name);
    return err(st.column, "'" + st.name + "' takes " + std::to_string(info.arg_count) + " argument" +
                              (info.arg_count == 1 ? "" : "s") + (names.empty() ? "" : " (" + names + ")") +
                              ", got " + std::to_string(st.args.size()));
  }
  std::uint32_t total = 0;
  for (std::size_t i = 0; i < st.args.size(); ++i) {
    const driver::ArgInfo& a = info.args[i];
    const Literal& l = st.args[i];
    if (!accepts(a.kind, l.kind))
      return err(l.column, "argument " + std::to_string(i + 1) + " of '" + st.name + "' (" +
                               std::string(a.name) + ") must be " + kind_text(a.kind));
    if (a.kind == ArgKind::CountedString && l.kind == Kind::String && l.bytes.size() > 255)
      return err(l.column, "a counted string holds at most 255 characters");
    const std::uint32_t size = placed_size(a.kind, l);
    if (size > 0xFFFF) return err(l.column, "literal larger than 65535 bytes");
    total += (size + 15) / 16 * 16;
  }
  if (total > kLineCapacity) return err(st.column, "the literals of this line do not fit in host memory");
  return std::nullopt;
}

}  // namespace

std::optional<ScriptError> parse_script(std::string_view text, std::vector<Statement>& statements) {
  statements.clear();
  int line_number = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    ++line_number;
    LineReader r(text.substr(pos, end - pos), line_number);
    pos = end + 1;
    if (r.at_end()) continue;
    Statement st;
    st.line = line_number;
    st.column = r.column();
    st.name = r.identifier();
    if (st.name.empty()) return ScriptError{line_number, st.column, "expected an operation name"};
    while (!r.at_end()) {
      Literal l;
      if (!r.literal(l)) return r.error;
      st.args.push_back(std::move(l));
    }
    if (auto e = check(st)) return e;
    statements.push_back(std::move(st));
    if (end == text.size()) break;
  }
  return std::nullopt;
}

std::string format_error(std::string_view file, const ScriptError& e) {
  return std::string(file) + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) +
         ": error: " + e.message;
}

}  // namespace doz::host
