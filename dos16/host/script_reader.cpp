// Reading the script line by line: names looked up in the table of operations, each
// argument read by the form its kind accepts, and the operation called with its words.
#include "script_reader.h"

#include <string_view>

#include <doz/driver/op_table.h>

#include "dos.h"
#include "op_names.h"

namespace dozhost {

namespace {

using doz::driver::ArgKind;

// Bounds the total size of all literals on one line. Each argument's literal is appended behind
// the previous one, so earlier pointers on the same line stay valid until the operation is called;
// the next line starts filling from the beginning again.
constexpr int kArenaBytes = 0x2000;
std::uint8_t arena[kArenaBytes];      // the line's literals, placed anew for every line
// Four slots of eight bytes, handed out in turn within a line, so a fifth `_` on the same line
// would share the first slot.
std::uint8_t answers[8 * 4];          // what the driver writes through `_` arguments
std::uint16_t status_word;            // status of the opening the reader makes itself
std::uint16_t segment_word;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
// A '#' ends the line just as a newline does, so a comment may follow the last argument directly.
// The string loop in statement makes its own test instead, which keeps '#' usable inside quotes.
bool line_end(char c) { return c == 0 || c == '\n' || c == '#'; }
// Gives -1 for the terminating zero too, so digit loops stop at the end of the text without a test
// of their own.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Letters compared without regard to case, as doz run compares them.
char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// At most this many characters of a name appear in a message, as with doz run.
constexpr int kQuotedChars = 40;

// Edits that turn a into b (insertions, deletions, substitutions and swaps of two
// neighbours, each counting one), as doz run counts them; a is at most kQuotedChars long.
int edit_distance(std::string_view a, const char* b) {
  // Three rows are enough because a swap looks back two characters of b and every other edit only
  // one.
  std::uint8_t rows[3][kQuotedChars + 1];  // two rows back, the last one, this one, over a
  std::uint8_t* before = rows[0];
  std::uint8_t* last = rows[1];
  std::uint8_t* row = rows[2];
  const int n = static_cast<int>(a.size());
  for (int i = 0; i <= n; ++i) last[i] = static_cast<std::uint8_t>(i);
  for (int j = 1; b[j - 1]; ++j) {
    row[0] = static_cast<std::uint8_t>(j);
    for (int i = 1; i <= n; ++i) {
      int best = (folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1) + last[i - 1];
      if (last[i] + 1 < best) best = last[i] + 1;
      if (row[i - 1] + 1 < best) best = row[i - 1] + 1;
      // A swap costs one edit on top of the distance two characters back in both names: "lnie"
      // against "line" gives 1, not 2. The j > 1 test also keeps `before` from being read while it
      // is still unfilled.
      if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) && folded(a[i - 2]) == folded(b[j - 1]) &&
          before[i - 2] + 1 < best)
        best = before[i - 2] + 1;
      row[i] = static_cast<std::uint8_t>(best > 255 ? 255 : best);
    }
    // Rotates the row pointers instead of copying. The newest row becomes `last`, which is why the
    // result is read from there; for an empty b the loop never runs and the result is n.
    std::uint8_t* t = before;
    before = last;
    last = row;
    row = t;
  }
  return last[n];
}

// The operation an unknown name most likely meant, or -1 when none is close.
int nearest_operation(std::string_view name) {
  // Guards the fixed row width in edit_distance.
  if (name.size() > kQuotedChars) return -1;
  // Allows one edit per four characters, but at least one: a 5-letter name may differ by 1, a
  // 13-letter name by 3. Starting best_distance one above that limit lets the strict comparison
  // below reject anything further away, and on a tie the earlier table entry wins.
  const int most = name.size() / 4 > 1 ? static_cast<int>(name.size() / 4) : 1;
  int best = -1, best_distance = most + 1;
  for (int op = 0; op < OpNames::kOperations; ++op) {
    const int d = edit_distance(name, kOpNames.name(op));
    if (d < best_distance) {
      best = op;
      best_distance = d;
    }
  }
  return best;
}

}  // namespace

// The column is taken from p_, so the caller must first move p_ back to the start of the name.
bool ScriptReader::unknown_operation(std::string_view name) {
  put_text(name_);
  put_char(':');
  put_number(static_cast<std::uint32_t>(line_));
  put_char(':');
  put_number(static_cast<std::uint32_t>(p_ - line_start_ + 1));
  put_text(": error: unknown operation '");
  // At most 40 characters, not cutting a UTF-8 character, then "...".
  std::size_t shown = name.size();
  // name[shown] is the first byte left out. If it is a continuation byte (10xxxxxx), the cut falls
  // inside a character, so the cut moves back to that character's lead byte: a two-byte character
  // at indexes 39 and 40 gives shown = 39.
  if (shown > kQuotedChars) {
    shown = kQuotedChars;
    while (shown > 0 && (static_cast<std::uint8_t>(name[shown]) & 0xC0) == 0x80) --shown;
  }
  for (std::size_t i = 0; i < shown; ++i) put_char(name[i]);
  if (shown < name.size()) put_text("...");
  put_char('\'');
  if (const int near = nearest_operation(name); near >= 0) {
    put_text("; did you mean '");
    put_text(kOpNames.name(near));
    put_text("'?");
  }
  put_text("\r\n");
  return false;
}

// Returns false so that a caller can report and give up in one return statement. The column is
// wherever p_ stands, counted in bytes from 1; callers that want to point at the start of an
// argument reset p_ first.
bool ScriptReader::error(const char* message, const char* detail) {
  put_text(name_);
  put_char(':');
  put_number(static_cast<std::uint32_t>(line_));
  put_char(':');
  put_number(static_cast<std::uint32_t>(p_ - line_start_ + 1));
  put_text(": error: ");
  put_text(message);
  if (detail) put_text(detail);
  put_text("\r\n");
  return false;
}

// `index` counts from 0 and is printed from 1.
bool ScriptReader::argument_error(int index, const char* op, const char* arg, const char* must) {
  put_text(name_);
  put_char(':');
  put_number(static_cast<std::uint32_t>(line_));
  put_char(':');
  put_number(static_cast<std::uint32_t>(p_ - line_start_ + 1));
  put_text(": error: argument ");
  put_number(static_cast<std::uint32_t>(index + 1));
  put_text(" of '");
  put_text(op);
  put_text("' (");
  put_text(arg);
  put_text(") must be ");
  put_text(must);
  put_text("\r\n");
  return false;
}

// One line: false after reporting a mistake. Leaves p_ at the start of the next line.
bool ScriptReader::statement(bool execute) {
  while (blank(*p_)) ++p_;
  // Blank and comment lines succeed without touching first_op_. Here, as after a full statement,
  // p_ stops on the newline or the final zero, and pass steps over the newline.
  if (line_end(*p_)) {
    while (*p_ && *p_ != '\n') ++p_;
    return true;
  }
  const char* name = p_;
  while (!blank(*p_) && !line_end(*p_)) ++p_;
  const std::string_view op_name(name, static_cast<std::size_t>(p_ - name));
  const int index = kOpNames.find(op_name);
  if (index < 0) {
    p_ = name;
    return unknown_operation(op_name);
  }
  // Set once, normally during check, and kept for run, which uses it to decide whether it must
  // open graphics itself.
  if (first_op_ < 0) first_op_ = index;
  std::uint16_t words[doz::driver::kMaxOperationWords];
  int w = 0, used = 0, answer = 0;
  const std::uint16_t ds = own_segment();
  for (int a = 0; a < kOpNames.arg_count[index]; ++a) {
    const ArgKind kind = kOpNames.kind[index][a];
    while (blank(*p_)) ++p_;
    if (line_end(*p_)) return error("too few arguments for this operation");
    const char* start = p_;
    // A far address given directly: hex segment, colon, hex offset.
    const char* q = p_;
    while (!blank(*q) && !line_end(*q) && *q != ':') ++q;
    // Literals begin with a quote, brace or bracket, none of them a hex digit, so a colon inside a
    // string does not make it look like an address.
    if (*q == ':' && kind != ArgKind::Word && hex_digit(*p_) >= 0) {
      std::uint32_t part[2] = {0, 0};
      for (int k = 0; k < 2; ++k) {
        int digits = 0;
        for (; hex_digit(*p_) >= 0; ++p_, ++digits) part[k] = part[k] * 16 + static_cast<std::uint32_t>(hex_digit(*p_));
        if (digits == 0 || digits > 4) return error("a far address is SSSS:OOOO in hex");
        if (k == 0) ++p_;
      }
      // Offset first, then segment: B800:0010 becomes the words 0x0010, 0xB800. Every far pointer
      // built in this function uses that order.
      words[w++] = static_cast<std::uint16_t>(part[1]);
      words[w++] = static_cast<std::uint16_t>(part[0]);
    } else if (kind == ArgKind::Word) {
      bool negative = *p_ == '-';
      if (negative) ++p_;
      std::uint32_t v = 0;
      int digits = 0;
      if (p_[0] == '0' && (p_[1] == 'x' || p_[1] == 'X')) {
        // The bound on v stops the loop long before 32 bits could overflow. Digits left unread
        // then fail the blank test below, so 99999999 is reported as not an integer, while 70000
        // is read whole and reported as out of range.
        for (p_ += 2; hex_digit(*p_) >= 0 && v <= 0xFFFFF; ++p_, ++digits) v = v * 16 + static_cast<std::uint32_t>(hex_digit(*p_));
      } else {
        for (; *p_ >= '0' && *p_ <= '9' && v <= 0xFFFFF; ++p_, ++digits) v = v * 10 + static_cast<std::uint32_t>(*p_ - '0');
      }
      if (digits == 0 || !(blank(*p_) || line_end(*p_))) {
        p_ = start;
        return argument_error(a, kOpNames.name(index), kOpNames.arg_name(index, a), "an integer");
      }
      // Signed and unsigned spellings are both accepted, so -1 and 65535 give the same word,
      // 0xFFFF.
      if (negative ? v > 32768 : v > 65535) {
        p_ = start;
        return error("integer out of range (-32768 to 65535)");
      }
      words[w++] = static_cast<std::uint16_t>(negative ? 0 - v : v);
    } else if (doz::driver::is_written(kind)) {
      if (*p_ != '_') return argument_error(a, kOpNames.name(index), kOpNames.arg_name(index, a), "_ or SSSS:OOOO");
      ++p_;
      words[w++] = offset_of(&answers[8 * (answer++ & 3)]);
      words[w++] = ds;
    } else {
      // A literal placed in the arena: "text", {bytes} or [words].
      const int placed = used;
      const bool text_kind = kind == ArgKind::CountedString || kind == ArgKind::ZString;
      if (*p_ == '"' && text_kind) {
        // The count is known only after the closing quote, so its byte is reserved here and filled
        // in afterwards: "AB" is stored as 02 41 42, or as 41 42 00 for a ZString.
        if (kind == ArgKind::CountedString) ++used;  // the count byte
        for (++p_; *p_ != '"'; ++p_) {
          if (*p_ == 0 || *p_ == '\n') return error("unterminated string");
          char c = *p_;
          if (c == '\\') {
            ++p_;
            if (*p_ == 'x' && hex_digit(p_[1]) >= 0 && hex_digit(p_[2]) >= 0) {
              c = static_cast<char>(hex_digit(p_[1]) * 16 + hex_digit(p_[2]));
              // Leaves p_ on the second digit; the loop's own increment steps past it.
              p_ += 2;
            } else if (*p_ == '\\' || *p_ == '"') {
              c = *p_;
            } else {
              return error("unknown escape (\\xNN, \\\\ or \\\")");
            }
          }
          if (used >= kArenaBytes - 1) return error("the line's literals are too long");
          arena[used++] = static_cast<std::uint8_t>(c);
        }
        ++p_;
        if (kind == ArgKind::CountedString) {
          if (used - placed - 1 > 255) return error("a counted string holds at most 255 characters");
          arena[placed] = static_cast<std::uint8_t>(used - placed - 1);
        } else {
          arena[used++] = 0;
        }
      } else if (*p_ == '{') {
        // Bytes are stored exactly as given, with no count or terminator added. For a counted
        // string the script supplies the count itself: {02 41 42} equals "AB".
        for (++p_;;) {
          while (blank(*p_)) ++p_;
          if (*p_ == '}') break;
          const int hi = hex_digit(*p_);
          if (hi < 0) return *p_ == 0 || *p_ == '\n' ? error("unterminated byte list") : error("bytes are one or two hex digits");
          int v = hi;
          ++p_;
          // The second digit is optional, so {7 0F} gives 07 and 0F; a third digit fails the test
          // that follows.
          if (hex_digit(*p_) >= 0) v = v * 16 + hex_digit(*p_++);
          if (!blank(*p_) && *p_ != '}') return error("bytes are one or two hex digits");
          if (used >= kArenaBytes) return error("the line's literals are too long");
          arena[used++] = static_cast<std::uint8_t>(v);
        }
        ++p_;
      } else if (*p_ == '[' && !text_kind) {
        for (++p_;;) {
          while (blank(*p_)) ++p_;
          if (*p_ == ']') break;
          if (*p_ == 0 || *p_ == '\n') return error("unterminated word list");
          const char* ws = p_;
          bool negative = *p_ == '-';
          if (negative) ++p_;
          std::uint32_t v = 0;
          int digits = 0;
          if (p_[0] == '0' && (p_[1] == 'x' || p_[1] == 'X')) {
            for (p_ += 2; hex_digit(*p_) >= 0 && v <= 0xFFFFF; ++p_, ++digits) v = v * 16 + static_cast<std::uint32_t>(hex_digit(*p_));
          } else {
            for (; *p_ >= '0' && *p_ <= '9' && v <= 0xFFFFF; ++p_, ++digits) v = v * 10 + static_cast<std::uint32_t>(*p_ - '0');
          }
          if (digits == 0 || (!blank(*p_) && *p_ != ']') || (negative ? v > 32768 : v > 65535)) {
            p_ = ws;
            return error("words are integers from -32768 to 65535");
          }
          if (used + 2 > kArenaBytes) return error("the line's literals are too long");
          const auto word = static_cast<std::uint16_t>(negative ? 0 - v : v);
          // Low byte first, the order in which the processor reads a word from memory: 0x1234 is
          // stored as 34 12.
          arena[used++] = static_cast<std::uint8_t>(word);
          arena[used++] = static_cast<std::uint8_t>(word >> 8);
        }
        ++p_;
      } else {
        return argument_error(a, kOpNames.name(index), kOpNames.arg_name(index, a),
                              text_kind ? "a \"string\", {bytes} or SSSS:OOOO" : "[words], {bytes} or SSSS:OOOO");
      }
      words[w++] = offset_of(&arena[placed]);
      words[w++] = ds;
    }
    // Rejects arguments run together, such as a string followed directly by a digit.
    if (!blank(*p_) && !line_end(*p_)) return error("a blank must follow each argument");
  }
  while (blank(*p_)) ++p_;
  if (!line_end(*p_)) return error("too many arguments for this operation");
  while (*p_ && *p_ != '\n') ++p_;
  // Reached only once the whole line has been accepted, so a faulty line never calls the driver.
  // Checking differs from running only in skipping this call.
  if (execute) call_(index, words, w);
  return true;
}

// Starts again from the top of the text with fresh line numbers, so both passes read the same
// lines; first_op_ is deliberately left alone.
bool ScriptReader::pass(bool execute) {
  p_ = text_;
  line_ = 0;
  while (*p_) {
    ++line_;
    line_start_ = p_;
    if (!statement(execute)) return false;
    if (*p_ == '\n') ++p_;
  }
  return true;
}

bool ScriptReader::check() { return pass(false); }

// Call check first: it sets first_op_, and without it graphics would be opened here even for a
// script that opens them itself.
int ScriptReader::run() {
  if (first_op_ != kOpenGraphics) {
    status_word = 0;
    const std::uint16_t ds = own_segment();
    const std::uint16_t words[5] = {offset_of(&segment_word), ds, 1, offset_of(&status_word), ds};
    call_(kOpenGraphics, words, 5);
    // The low byte of the status is the error code; when it is not zero, no line of the script
    // runs.
    if ((status_word & 0xFF) != 0) return status_word & 0xFF;
  }
  // The result can be ignored after a successful check, which has already accepted the same text.
  pass(true);
  return 0;
}

// `code` is the value run returned. host_main calls this only after close_graphics.
void ScriptReader::report_open_failure(int code) const {
  put_text("dozhost: open_graphics failed: DOS error ");
  put_number(static_cast<std::uint32_t>(code));
  put_text("\r\n");
}

}  // namespace dozhost
