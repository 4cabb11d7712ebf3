// The RS-274X reader: the lexer (words ending at '*', extended commands between '%'),
// the format and unit commands, apertures and aperture macros, and the operations that
// turn the graphics state into objects for the Sink.
#include "gerber/gerber_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "gerber/arc_geometry.h"
#include "gerber/macro_expression.h"

namespace doz::gerber {

namespace {

// Decodes a Gerber layer character by character into graphics objects for a Sink. feed() gathers
// words and passes those between percent signs to extended() and the others to function(). Both
// change one shared graphics state (format, units, polarity, interpolation, aperture, current
// point), which operate() uses when an operation arrives, so words must be handled in file order.
// Finished objects go through emit(), which forwards them or holds them until end_step_repeat()
// replays the block. Lengths become millimetres as they are read. The first error stops the
// reading, and finish() closes whatever is still open when the input ends.
bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// A decimal number such as "0.25" or "-1.5e0" that must be finite; false when `text`
// is not one.
bool parse_decimal(std::string_view text, double& out) {
  if (text.empty() || text.size() > 64) return false;
  // strtod needs a terminated string, and a view into a longer word has no terminator of its own.
  std::string s(text);
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// Splits "C,0.5X0.25" style modifiers at 'X'.
std::vector<std::string_view> split(std::string_view s, char at) {
  // The result has at least one part. "0.5X" gives "0.5" and an empty part, which parse_decimal()
  // then refuses. The parts are views into `s` and live no longer than its text.
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t p = s.find(at, from);
    parts.push_back(s.substr(from, p == std::string_view::npos ? std::string_view::npos : p - from));
    if (p == std::string_view::npos) return parts;
    from = p + 1;
  }
}

// Whether an image-level or aperture transformation command (%IP, %OF, %SF, %MI, %IR,
// %AS, %LM, %LR, %LS) states its default, which changes nothing: "%SFA1.000B1.000*%".
bool is_default(std::string_view w) {
  if (w == "IPPOS" || w == "ASAXBY" || w == "LMN" || w == "MIA0B0" || w == "MIA0" || w == "MIB0") return true;
  // Reads the number after `letter` up to the next letter: in "SFA1.000B1.000", 'A' gives 1.000
  // and 'B' gives 1.000. The search starts at 2 to step over the command's own two letters.
  auto value = [&](char letter, double& out) {
    const std::size_t at = w.find(letter, 2);
    if (at == std::string_view::npos) return false;
    std::size_t end = at + 1;
    while (end < w.size() && !std::isalpha(static_cast<unsigned char>(w[end]))) ++end;
    return parse_decimal(w.substr(at + 1, end - at - 1), out);
  };
  double a = 0, b = 0;
  const std::string_view code = w.substr(0, 2);
  if (code == "OF" || code == "SF") {
    const double want = code == "SF" ? 1 : 0;
    // An axis that is not named counts as its default, so "OFA0" passes. The size test below keeps
    // a bare "OF" or "SF" from passing with both axes absent.
    if (!value('A', a)) a = want;
    if (!value('B', b)) b = want;
    return a == want && b == want && w.size() > 2;
  }
  if (code == "IR" || code == "LR" || code == "LS") {
    const double want = code == "LS" ? 1 : 0;
    // "LR0" and "LS1" pass; "LR90" does not, and extended() then warns about it.
    return parse_decimal(w.substr(2), a) && a == want;
  }
  return false;
}

}  // namespace

GerberReader::GerberReader(Sink& sink, ReadOptions options) : sink_(sink), options_(options) {}
GerberReader::~GerberReader() = default;

void GerberReader::fail(int line, const std::string& message) {
  // Only the first error is kept, so a failure that follows from it can't hide the cause. Callers
  // must still return by themselves, as this only records the error.
  if (!error_.empty()) return;
  error_ = message;
  error_line_ = line;
}

void GerberReader::warn(int line, const std::string& message) {
  // Repeats are recognised by the text alone, and the sink gets the line of the first one. A
  // message that contains a D code is therefore given once for each code.
  if (warned_[message]++ == 0) sink_.warning(line, message);
}

// The unfinished word, the line number and the inside-or-outside state are members, so a piece may
// stop anywhere, even in the middle of a number.
void GerberReader::feed(std::string_view bytes) {
  for (const char c : bytes) {
    if (!error_.empty() || ended_) return;
    if (c == '\n') {
      ++line_;
      continue;
    }
    // Blanks and line ends are dropped wherever they stand, so a word broken over two lines is
    // read as one.
    if (c == '\r' || c == ' ' || c == '\t') continue;
    if (c == '%') {
      if (!word_.empty()) {
        if (!in_extended_) {
          // A word without its '*' before an extended command: take it as ended.
          function(word_, word_line_);
        } else {
          // The last word of an extended command counts even when its '*' is missing.
          extended_words_.emplace_back(word_, word_line_);
        }
        word_.clear();
      }
      if (in_extended_) {
        in_extended_ = false;
        // The command is handled only at its closing '%', because a macro definition needs all its
        // words together.
        extended(extended_words_);
        extended_words_.clear();
        extended_bytes_ = 0;
      } else {
        in_extended_ = true;
        extended_line_ = line_;
      }
      continue;
    }
    if (c == '*') {
      if (in_extended_) {
        // The sum covers all the words of the command, since the limit further down holds for one
        // word only.
        extended_bytes_ += word_.size();
        if (extended_bytes_ > kMaxWordBytes) return fail(extended_line_, "an extended command longer than 1 MiB");
        extended_words_.emplace_back(word_, word_line_);
      } else if (!word_.empty()) {
        function(word_, word_line_);
      }
      word_.clear();
      continue;
    }
    // Taken at the first character, so that a message about a word spread over several lines names
    // the line where it starts.
    if (word_.empty()) word_line_ = line_;
    if (word_.size() >= kMaxWordBytes) return fail(word_line_, "a command longer than 1 MiB");
    word_.push_back(c);
  }
}

// The order matters: the pending word may still add to the region, and the region may belong to a
// step and repeat block, so the block is replayed last.
void GerberReader::finish() {
  if (!error_.empty()) return;
  if (!ended_) {
    if (in_extended_) warn(extended_line_, "the file ends inside an extended command (no closing '%')");
    else if (!word_.empty()) function(word_, word_line_);
    if (in_region_) end_region(line_);
    warn(line_, "the file has no end command (M02)");
  }
  end_step_repeat();
}

void GerberReader::emit(Object&& o) {
  // A product above 1 means that a block is open. extended() allows at most 10000 copies, so the
  // int product can't overflow.
  if (repeat_x_ * repeat_y_ > 1) {
    // The object itself counts as one point, so a block made only of flashes is limited too; a
    // region with one contour of 4 points counts as 5.
    std::size_t points = 1;
    for (const auto& c : o.contours) points += c.size();
    repeat_points_ += points;
    if (repeat_points_ > kMaxRegionPoints) return fail(o.line, "a step-and-repeat block of more than a million points");
    repeat_block_.push_back(std::move(o));
    return;
  }
  sink_.object(o);
}

void GerberReader::end_step_repeat() {
  if (repeat_x_ * repeat_y_ <= 1) return;
  const int nx = repeat_x_, ny = repeat_y_;
  // Closes the block, so that a second call, as when finish() follows M02, returns at once.
  repeat_x_ = repeat_y_ = 1;
  for (int j = 0; j < ny && error_.empty(); ++j)
    for (int i = 0; i < nx; ++i) {
      // With counts 3 and 2 and steps 5 and 4, the copies lie at x offsets 0, 5, 10 for y offset 0
      // and then again for 4. The first copy is not moved.
      const double dx = i * step_x_, dy = j * step_y_;
      // Copied by value, because each replay must start from the unmoved object. The copies go
      // straight to the sink, whole block after whole block, since they have already been through
      // emit().
      for (Object o : repeat_block_) {
        auto move = [&](Vec& v) { v.x += dx, v.y += dy; };
        move(o.from), move(o.to), move(o.centre);
        for (auto& c : o.contours)
          for (auto& v : c) move(v);
        sink_.object(o);
      }
    }
  repeat_block_.clear();
  repeat_points_ = 0;
}

void GerberReader::extended(const std::vector<std::pair<std::string, int>>& words) {
  if (words.empty()) return;
  const std::string_view first = words[0].first;
  const int line = words[0].second;
  // The words after the macro's name are its body, not commands, so the whole list goes to
  // define_macro(). In other commands each word stands alone and is handled in turn.
  if (starts_with(first, "AM")) return define_macro(words);
  for (const auto& [text, at] : words) {
    if (!error_.empty()) return;
    const std::string_view w = text;
    if (w.empty()) continue;
    if (starts_with(w, "FS")) {
      // FS[L|T][A|I]Xnm Yn m
      std::size_t p = 2;
      omit_trailing_ = false;
      incremental_ = false;
      while (p < w.size() && (w[p] == 'L' || w[p] == 'T' || w[p] == 'D' || w[p] == 'A' || w[p] == 'I')) {
        if (w[p] == 'T') omit_trailing_ = true;
        if (w[p] == 'I') incremental_ = true;
        ++p;
      }
      const std::size_t x = w.find('X', p);
      if (x == std::string_view::npos || x + 2 >= w.size() + 0 || !std::isdigit(static_cast<unsigned char>(w[x + 1])) ||
          x + 2 >= w.size() || !std::isdigit(static_cast<unsigned char>(w[x + 2])))
        return fail(at, "a format statement (%FS) without its X digits");
      // One character each: "X24" means 2 integer and 4 decimal digits. coordinate() uses this
      // pair for both axes.
      integer_digits_ = w[x + 1] - '0';
      decimal_digits_ = w[x + 2] - '0';
      if (integer_digits_ + decimal_digits_ == 0) return fail(at, "a format statement (%FS) with no digits");
      format_given_ = true;
      if (incremental_) warn(at, "incremental coordinates (%FS...I) are deprecated; read as they are meant");
    } else if (w == "MOMM") {
      metric_ = true;
      units_given_ = true;
    } else if (w == "MOIN") {
      metric_ = false;
      units_given_ = true;
    } else if (starts_with(w, "AD")) {
      define_aperture(w, at);
    } else if (w == "LPD") {
      clear_ = false;
    } else if (w == "LPC") {
      clear_ = true;
    } else if (starts_with(w, "SR")) {
      // The block before this command is replayed with its old counts and steps before they
      // change. A bare "SR" then leaves the counts at 1, which simply ends repetition.
      end_step_repeat();
      int nx = 1, ny = 1;
      double ix = 0, jy = 0;
      std::size_t p = 2;
      while (p < w.size()) {
        const char letter = w[p++];
        std::size_t q = p;
        while (q < w.size() && !std::isalpha(static_cast<unsigned char>(w[q]))) ++q;
        double v = 0;
        if (!parse_decimal(w.substr(p, q - p), v)) return fail(at, "a step and repeat (%SR) with a bad number");
        // Clamped before the cast, because converting a double outside the range of int is
        // undefined. A count below 1 turns into 0 and is refused after the loop, and 2.7 becomes
        // 2.
        if (letter == 'X') nx = static_cast<int>(std::clamp(v, 0.0, 1e9));
        else if (letter == 'Y') ny = static_cast<int>(std::clamp(v, 0.0, 1e9));
        else if (letter == 'I') ix = v;
        else if (letter == 'J') jy = v;
        p = q;
      }
      if (nx < 1 || ny < 1) return fail(at, "a step and repeat (%SR) of no copies");
      // Multiplied as double, since two large counts would overflow int.
      if (static_cast<double>(nx) * ny > 10000) return fail(at, "a step and repeat (%SR) of more than 10000 copies");
      const double unit = metric_ ? 1.0 : 25.4;
      if (std::fabs(ix * unit) > kMaxCoordinate || std::fabs(jy * unit) > kMaxCoordinate)
        return fail(at, "a step and repeat (%SR) step beyond 10 m");
      repeat_x_ = nx, repeat_y_ = ny;
      step_x_ = ix * unit, step_y_ = jy * unit;
    } else if (starts_with(w, "TF") || starts_with(w, "TA") || starts_with(w, "TO") || starts_with(w, "TD") ||
               starts_with(w, "LN") || starts_with(w, "IN") || starts_with(w, "G04")) {
      // Attributes and names: they say what the image is for, not what it looks like.
    } else if (is_default(w)) {
      // An image or aperture transformation at its default value, said out loud.
    } else {
      // The cut at 12 characters also decides what counts as a repeat: words that begin alike are
      // warned about once.
      warn(at, "'%" + std::string(w.substr(0, 12)) + "' is not supported: ignored");
    }
  }
  (void)line;
}

void GerberReader::define_macro(const std::vector<std::pair<std::string, int>>& words) {
  const std::string name = words[0].first.substr(2);
  const int line = words[0].second;
  if (name.empty()) return fail(line, "an aperture macro (%AM) without a name");
  // A known name may be redefined even at the limit, as that doesn't enlarge the map.
  if (macros_.size() >= kMaxMacros && !macros_.count(name)) return fail(line, "more than 4096 aperture macros");
  std::vector<std::string> body;
  for (std::size_t k = 1; k < words.size(); ++k)
    if (!words[k].first.empty()) body.push_back(words[k].first);
  // The body is stored unexpanded. define_aperture() expands it with the modifiers of each
  // aperture, so redefining a macro affects only apertures defined afterwards.
  macros_[name] = std::move(body);
}

void GerberReader::define_aperture(std::string_view w, int line) {
  // ADDnn<template>[,modifiers]
  std::size_t p = 2;
  if (p >= w.size() || w[p] != 'D') return fail(line, "an aperture definition (%AD) without its D code");
  ++p;
  std::size_t q = p;
  while (q < w.size() && std::isdigit(static_cast<unsigned char>(w[q]))) ++q;
  // Nine digits at most keep the code within the range of int for atoi.
  if (q == p || q - p > 9) return fail(line, "an aperture definition (%AD) with a bad D code");
  const int code = std::atoi(std::string(w.substr(p, q - p)).c_str());
  if (code < 10) return fail(line, "an aperture definition (%AD) with D code " + std::to_string(code) + " (below 10)");
  // Counts definitions rather than distinct codes, because a replaced aperture is kept in memory
  // as well.
  if (++aperture_count_ > kMaxApertures) return fail(line, "more than 65536 aperture definitions");
  const std::string_view rest = w.substr(q);
  const std::size_t comma = rest.find(',');
  const std::string_view shape = rest.substr(0, comma);
  std::vector<double> values;
  if (comma != std::string_view::npos)
    for (auto part : split(rest.substr(comma + 1), 'X')) {
      double v = 0;
      if (!parse_decimal(part, v))
        return fail(line, "aperture D" + std::to_string(code) + " has a bad number '" + std::string(part.substr(0, 20)) + "'");
      values.push_back(v);
    }
  const double unit = metric_ ? 1.0 : 25.4;
  auto a = std::make_unique<Aperture>();
  // Stores modifier `k` in millimetres: 0.05 in an inch file becomes 1.27. A missing modifier
  // leaves `out` as it was and is no error; false means fail() has already been called, so the
  // callers just return.
  auto size = [&](std::size_t k, double& out) {
    if (k >= values.size()) return true;
    out = values[k] * unit;
    if (out < 0) {
      fail(line, "aperture D" + std::to_string(code) + " has a negative size");
      return false;
    }
    if (out > kMaxApertureSize) {
      fail(line, "aperture D" + std::to_string(code) + " is larger than 1 m");
      return false;
    }
    return true;
  };
  const std::string d = "aperture D" + std::to_string(code);
  if (shape == "C") {
    a->kind = Aperture::Kind::Circle;
    if (values.empty()) return fail(line, d + " (a circle) has no diameter");
    if (!size(0, a->a) || !size(1, a->hole)) return;
  } else if (shape == "R" || shape == "O") {
    a->kind = shape == "R" ? Aperture::Kind::Rect : Aperture::Kind::Obround;
    if (values.empty()) return fail(line, d + " needs a width and a height");
    if (values.size() == 1) {
      warn(line, d + " gives only a width: drawn square");
      // Lets the width be read again as the height: "R,0.5" becomes 0.5 by 0.5.
      values.push_back(values[0]);
    }
    if (!size(0, a->a) || !size(1, a->b) || !size(2, a->hole)) return;
  } else if (shape == "P") {
    a->kind = Aperture::Kind::Polygon;
    if (values.size() < 2) return fail(line, d + " (a polygon) needs a diameter and a number of vertices");
    if (!size(0, a->a)) return;
    // Checked as a double before the cast below, so the conversion to int is in range.
    if (values[1] < 3 || values[1] > 12) return fail(line, d + " (a polygon) needs 3 to 12 vertices");
    a->vertices = static_cast<int>(values[1]);
    // An angle, not a length, so it bypasses size(): it is not scaled by the unit and may be
    // negative.
    if (values.size() > 2) a->rotation = values[2];
    if (!size(3, a->hole)) return;
  } else {
    const auto m = macros_.find(std::string(shape));
    if (m == macros_.end()) {
      // The aperture is still stored, without figures, so selecting it later does not also report
      // it as undefined.
      warn(line, d + " uses the undefined macro '" + std::string(shape.substr(0, 30)) + "': drawn as nothing");
      a->kind = Aperture::Kind::Macro;
      a->name = std::string(shape.substr(0, 30));
    } else {
      a->kind = Aperture::Kind::Macro;
      a->name = m->first;
      std::string problem;
      if (!expand_macro(m->second, values, unit, a->figures, problem)) warn(line, "macro " + a->name + ": " + problem);
      if (!error_.empty()) return;
    }
  }
  auto& slot = apertures_[code];
  if (slot) {
    // Objects waiting in a step and repeat block point to the old aperture, so it moves to
    // replaced_ instead of being freed. The current selection passes to the new definition.
    if (aperture_ == slot.get()) aperture_ = a.get();
    replaced_.push_back(std::move(slot));
  }
  slot = std::move(a);
  // Covers a code that was selected before it was defined: aperture_ was null then, and gets its
  // target here.
  if (aperture_code_ == code) aperture_ = slot.get();
}

// Gives the value in millimetres. False means fail() has been called and `out` is untouched.
bool GerberReader::coordinate(std::string_view digits, bool is_x, double& out, int line) {
  (void)is_x;
  if (digits.empty()) {
    fail(line, "a coordinate without digits");
    return false;
  }
  bool negative = false;
  std::size_t p = 0;
  if (digits[0] == '+' || digits[0] == '-') {
    negative = digits[0] == '-';
    ++p;
  }
  // The sign is taken off first, so that the length limit and the zero padding count digits only.
  const std::string_view body = digits.substr(p);
  if (body.size() > 18) {
    fail(line, "a coordinate of more than 18 digits");
    return false;
  }
  double value = 0;
  // A number with a decimal point states its own scale, so the format is neither used nor asked
  // for.
  if (body.find('.') != std::string_view::npos) {
    if (!parse_decimal(body, value)) {
      fail(line, "a bad coordinate '" + std::string(digits.substr(0, 20)) + "'");
      return false;
    }
  } else {
    for (const char c : body)
      if (!std::isdigit(static_cast<unsigned char>(c))) {
        fail(line, "a bad coordinate '" + std::string(digits.substr(0, 20)) + "'");
        return false;
      }
    if (!format_given_) {
      warn(line, "coordinates before a format statement (%FS): read as 2.4 digits, leading zeros omitted");
      format_given_ = true;
    }
    std::string s(body);
    // With trailing zeros omitted the digits count from the left, so a short number is filled up
    // on the right: in 2.4 format "15" becomes 150000 and means 15. With leading zeros omitted
    // "15" stays as it is and means 0.0015.
    if (omit_trailing_) {
      const std::size_t want = static_cast<std::size_t>(integer_digits_ + decimal_digits_);
      if (s.size() < want) s.append(want - s.size(), '0');
    }
    value = std::strtod(s.c_str(), nullptr) / std::pow(10.0, decimal_digits_);
  }
  if (!units_given_) {
    warn(line, "no unit given (%MO): read as inches");
    units_given_ = true;
  }
  value *= metric_ ? 1.0 : 25.4;
  if (negative) value = -value;
  // The negated comparison would refuse a NaN too, which a plain '>' would let through.
  if (!(std::fabs(value) <= kMaxCoordinate)) {
    fail(line, "a coordinate beyond 10 m: '" + std::string(digits.substr(0, 20)) + "'");
    return false;
  }
  out = value;
  return true;
}

// G codes act as soon as they are met, while coordinates and the D code are only collected. In
// "G01X100Y200D01" the mode is therefore set before the draw, which runs once the whole word has
// been read.
void GerberReader::function(std::string_view w, int line) {
  // A word of letter-number pairs: G codes, then coordinates and a D code; M02 ends.
  int d = -1;
  bool has_x = false, has_y = false, has_i = false, has_j = false;
  double x = 0, y = 0, i = 0, j = 0;
  std::size_t p = 0;
  while (p < w.size() && error_.empty()) {
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(w[p++])));
    std::size_t q = p;
    while (q < w.size() && (std::isdigit(static_cast<unsigned char>(w[q])) || w[q] == '-' || w[q] == '+' || w[q] == '.')) ++q;
    const std::string_view number = w.substr(p, q - p);
    p = q;
    if (letter == 'G') {
      // An empty or overlong number becomes -1, which falls to the warning in the default case.
      const int g = number.empty() || number.size() > 4 ? -1 : std::atoi(std::string(number).c_str());
      switch (g) {
        case 4: return;  // a comment: the rest of the word is its text
        case 1: case 2: case 3: interpolation_ = g; break;
        case 10: case 11: case 12:
          warn(line, "G" + std::to_string(g) + " (scaled linear interpolation) is read as G01");
          interpolation_ = 1;
          break;
        case 74: multi_quadrant_ = false; quadrant_given_ = true; break;
        case 75: multi_quadrant_ = true; quadrant_given_ = true; break;
        case 36:
          // A second G36 inside an open region changes nothing, so the contours gathered so far
          // are kept.
          if (!in_region_) {
            in_region_ = true;
            region_line_ = line;
            region_ = Object{};
            region_.kind = Object::Kind::Region;
            region_.line = line;
            contour_.clear();
            region_points_ = 0;
          }
          break;
        case 37: end_region(line); break;
        case 54: case 55: break;  // aperture select and prepare: the D code does the work
        case 70: metric_ = false; units_given_ = true; break;
        case 71: metric_ = true; units_given_ = true; break;
        case 90: incremental_ = false; break;
        case 91: incremental_ = true; break;
        default: warn(line, "G" + std::string(number.substr(0, 6)) + " is not supported: ignored"); break;
      }
    } else if (letter == 'D') {
      if (number.empty() || number.size() > 9) return fail(line, "a bad D code");
      d = std::atoi(std::string(number).c_str());
    } else if (letter == 'M') {
      const int m = number.empty() || number.size() > 4 ? -1 : std::atoi(std::string(number).c_str());
      if (m == 2 || m == 0 || m == 1 || m == 30) {
        // The region ends before the block is replayed, because emit() may add the region to that
        // block. ended_ then makes feed() ignore the rest of the input.
        if (in_region_) end_region(line);
        ended_ = true;
        end_step_repeat();
        return;
      }
      warn(line, "M" + std::string(number.substr(0, 6)) + " is not supported: ignored");
    } else if (letter == 'X' || letter == 'Y' || letter == 'I' || letter == 'J') {
      double v = 0;
      if (!coordinate(number, letter == 'X' || letter == 'I', v, line)) return;
      if (letter == 'X') has_x = true, x = v;
      if (letter == 'Y') has_y = true, y = v;
      if (letter == 'I') has_i = true, i = v;
      if (letter == 'J') has_j = true, j = v;
    } else if (letter == 'N') {
      // A sequence number: nothing to draw.
    } else {
      warn(line, std::string("'") + letter + "' in a command is not supported: ignored");
    }
  }
  if (!error_.empty()) return;
  if (d >= 10) {
    const auto a = apertures_.find(d);
    // Remembered even when the lookup fails, so that define_aperture() can connect a definition
    // that comes later.
    aperture_code_ = d;
    aperture_ = a == apertures_.end() ? nullptr : a->second.get();
    if (!aperture_) warn(line, "aperture D" + std::to_string(d) + " is selected but not defined");
    return;
  }
  if (d == -1 && (has_x || has_y)) {
    // Coordinates alone repeat the last operation: after "X100D01", the word "X200" draws too.
    // Zero means that there has been no operation yet.
    if (last_d_ == 0) {
      warn(line, "coordinates without an operation (D01, D02, D03): taken as a move");
      d = 2;
    } else {
      d = last_d_;
    }
  }
  if (d == 1 || d == 2 || d == 3) {
    operate(d, has_x, has_y, x, y, has_i, has_j, i, j, line);
    // Aperture selections have returned above, so choosing another aperture between two words
    // doesn't change which operation is repeated.
    last_d_ = d;
  } else if (d != -1) {
    warn(line, "D" + std::to_string(d) + " is not an operation: ignored");
  }
}

void GerberReader::add_region_point(const Vec& p, int line) {
  // The count runs over all contours of the region and starts again at G36.
  if (++region_points_ > kMaxRegionPoints) return fail(line, "a region of more than a million points");
  contour_.push_back(p);
}

void GerberReader::close_contour() {
  // Fewer than three points enclose no area, so such a contour is dropped.
  if (contour_.size() >= 3) region_.contours.push_back(std::move(contour_));
  // A moved-from vector has an unspecified content; clearing it makes it usable for the next
  // contour.
  contour_.clear();
}

void GerberReader::end_region(int line) {
  (void)line;
  // G37, the end codes and finish() may all come here, so a call without an open region must do
  // nothing.
  if (!in_region_) return;
  in_region_ = false;
  close_contour();
  if (!region_.contours.empty()) {
    // The polarity is the one in force when the region ends.
    region_.clear = clear_;
    emit(std::move(region_));
  }
  region_ = Object{};
}

void GerberReader::operate(int d, bool has_x, bool has_y, double x, double y, bool has_i, bool has_j, double i,
                           double j, int line) {
  // An axis that is not given keeps its value: from (10, 5), a lone X of 20 leads to (20, 5), or
  // to (30, 5) with incremental coordinates.
  Vec target = point_;
  if (incremental_) {
    if (has_x) target.x += x;
    if (has_y) target.y += y;
    if (std::fabs(target.x) > kMaxCoordinate || std::fabs(target.y) > kMaxCoordinate)
      return fail(line, "incremental coordinates that add up beyond 10 m");
  } else {
    if (has_x) target.x = x;
    if (has_y) target.y = y;
  }
  const Vec from = point_;
  // Stored before the returns below, so that a draw or flash that is ignored still moves the
  // current point.
  point_ = target;
  if (d == 2) {
    // A move inside a region closes the contour being read and starts the next one at its target.
    // Outside a region it only moves the point.
    if (in_region_) {
      close_contour();
      add_region_point(target, line);
    }
    return;
  }
  const bool arc = interpolation_ != 1;
  Vec centre;
  bool full = false;
  if (arc) {
    if (!quadrant_given_) {
      warn(line, "an arc before G74 or G75: read as single-quadrant (G74)");
      quadrant_given_ = true;
    }
    const bool cw = interpolation_ == 2;
    if (multi_quadrant_) {
      centre = {from.x + (has_i ? i : 0), from.y + (has_j ? j : 0)};
      // Equal ends could mean no arc or a whole circle; in multi-quadrant mode they mean the
      // circle. In single-quadrant mode `full` stays false.
      full = std::fabs(from.x - target.x) < 1e-9 && std::fabs(from.y - target.y) < 1e-9;
    } else {
      // Single quadrant: I and J are unsigned; the centre is the one of the four that
      // gives an arc of at most 90 degrees with the ends the same distance away.
      double best = 1e300;
      // Tries both signs of each offset. From (1, 0) counterclockwise to (0, 1) with I 1 and J 0,
      // the centres are (0, 0) and (2, 0): the first gives 90 degrees and fits exactly, the second
      // about 333 degrees and is skipped.
      for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2) {
          const Vec c{from.x + sx * std::fabs(i), from.y + sy * std::fabs(j)};
          const ArcSweep s = arc_sweep(from, target, c, cw, false);
          // The small allowance keeps an exact quarter circle from being lost to rounding.
          if (std::fabs(s.sweep) > kPi / 2 + 1e-6) continue;
          const double miss = std::fabs(std::hypot(target.x - c.x, target.y - c.y) - s.radius);
          if (miss < best) best = miss, centre = c;
        }
      // No candidate stays within a quarter turn, so the offsets are taken as positive.
      if (best == 1e300) centre = {from.x + std::fabs(i), from.y + std::fabs(j)};
    }
  }
  if (in_region_) {
    if (d == 3) return warn(line, "a flash (D03) inside a region: ignored");
    // A region may start drawing without a move first; its contour then begins at the current
    // point.
    if (contour_.empty()) add_region_point(from, line);
    if (arc) {
      std::vector<Vec> points;
      // Contours hold only points, so an arc is broken into chords here. Outside a region it stays
      // an Arc object.
      append_arc_points(from, target, centre, interpolation_ == 2, full, options_.chord_tolerance, points);
      for (const auto& v : points) add_region_point(v, line);
    } else {
      add_region_point(target, line);
    }
    return;
  }
  if (!aperture_) return warn(line, "a draw or flash with no aperture selected: ignored");
  Object o;
  o.line = line;
  o.clear = clear_;
  // A plain pointer: the aperture belongs to the reader, in apertures_ or replaced_, and lives as
  // long as the reader does.
  o.aperture = aperture_;
  o.to = target;
  if (d == 3) {
    o.kind = Object::Kind::Flash;
  } else if (arc) {
    o.kind = Object::Kind::Arc;
    o.from = from;
    o.centre = centre;
    o.clockwise = interpolation_ == 2;
    o.full_circle = full;
  } else {
    o.kind = Object::Kind::Draw;
    o.from = from;
  }
  emit(std::move(o));
}

}  // namespace doz::gerber
