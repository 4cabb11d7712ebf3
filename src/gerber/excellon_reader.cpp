// Excellon drill files: the header (units, zero format, tools), tool changes, hits and
// G85 slots. Routing (G00/G01 with M15/M16) is not drilled: its moves are skipped with
// one warning.
#include "gerber/excellon_reader.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace doz::gerber {

namespace {
// substr clamps to the length of s, so a text shorter than the prefix compares unequal instead of
// throwing.
bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
}  // namespace

// Only the first error is kept, with the line it arose on. feed tests error_ before each byte, so
// nothing after the failing line is parsed.
void ExcellonReader::fail(const std::string& message) {
  if (!error_.empty()) return;
  error_ = message;
  error_line_ = line_number_;
}

// The whole message is the key, so a repeated one reaches the sink once, with the line of its
// first occurrence, while texts that differ in a tool number or a quoted word count separately.
void ExcellonReader::warn(const std::string& message) {
  if (warned_[message]++ == 0) sink_.warning(line_number_, message);
}

// Pieces may break anywhere: pending_ carries an unfinished line over to the next call.
void ExcellonReader::feed(std::string_view bytes) {
  for (const char c : bytes) {
    if (!error_.empty() || ended_) return;
    if (c == '\n') {
      ++line_number_;
      line(pending_);
      pending_.clear();
    } else if (pending_.size() < kMaxWordBytes) {
      pending_.push_back(c);
    } else {
      // Counts the line still being collected, so that the error names it and not the one before.
      ++line_number_;
      return fail("a line longer than 1 MiB");
    }
  }
}

// Handles a last line that has no newline; call it once, after the last feed.
void ExcellonReader::finish() {
  if (!error_.empty() || ended_) return;
  if (!pending_.empty()) {
    ++line_number_;
    line(pending_);
  }
}

// Turns one coordinate into millimetres, whatever the file's units. A decimal point makes the
// number literal; without one the digit format places the point. Leaves out untouched on failure.
bool ExcellonReader::number(std::string_view digits, double& out) {
  bool negative = false;
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty() || digits.size() > 18) {
    fail("a bad coordinate");
    return false;
  }
  double v = 0;
  if (digits.find('.') != std::string_view::npos) {
    char* end = nullptr;
    const std::string s(digits);
    v = std::strtod(s.c_str(), &end);
    // strtod stops at a second point or an inner sign, so "1.2.3" is caught by what is left over.
    if (end != s.c_str() + s.size()) {
      fail("a bad coordinate '" + s.substr(0, 20) + "'");
      return false;
    }
  } else {
    for (char c : digits)
      if (!std::isdigit(static_cast<unsigned char>(c))) {
        fail("a bad coordinate '" + std::string(digits.substr(0, 20)) + "'");
        return false;
      }
    std::string s(digits);
    // With trailing zeros left off, the digits are padded on the right to full width. In inch 2.4
    // format "015" becomes "015000", over 10^4 is 1.5 inch, or 38.1 mm. The sign is already
    // removed and does not count towards the width.
    if (leading_zeros_) {
      const std::size_t want = static_cast<std::size_t>(integer_digits_ + decimal_digits_);
      if (s.size() < want) s.append(want - s.size(), '0');
    }
    v = std::strtod(s.c_str(), nullptr) / std::pow(10.0, decimal_digits_);
  }
  v *= metric_ ? 1.0 : 25.4;
  // Written as a negated <= so that NaN fails too.
  if (!(std::fabs(v) <= kMaxCoordinate)) {
    fail("a coordinate beyond 10 m");
    return false;
  }
  out = negative ? -v : v;
  return true;
}

// at is both the start and the result: an axis not named keeps its value, as y does in "X5". A
// failure on Y leaves x already changed, so callers pass a copy of at_.
bool ExcellonReader::coordinates(std::string_view text, Vec& at) {
  std::size_t p = 0;
  bool any = false;
  while (p < text.size()) {
    const char letter = text[p++];
    std::size_t q = p;
    while (q < text.size() && (std::isdigit(static_cast<unsigned char>(text[q])) || text[q] == '.' || text[q] == '-' || text[q] == '+')) ++q;
    double v = 0;
    if (letter != 'X' && letter != 'Y') return any;
    if (!number(text.substr(p, q - p), v)) return false;
    if (incremental_) v += letter == 'X' ? at.x : at.y;
    (letter == 'X' ? at.x : at.y) = v;
    any = true;
    p = q;
  }
  return any;
}

void ExcellonReader::line(std::string_view text) {
  // The comment is cut before trimming, so that the blanks in front of it go too, as does the '\r'
  // of a CRLF line.
  if (const auto semi = text.find(';'); semi != std::string_view::npos) text = text.substr(0, semi);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  if (text.empty()) return;
  if (text == "M48" || text == "%" || text == "M95" || text == "G90" || text == "M70" ||
      starts_with(text, "FMAT") || starts_with(text, "ICI,OFF") || starts_with(text, "G93") || text == "R,H" ||
      text == "/" || starts_with(text, "VER") || starts_with(text, "DETECT") || starts_with(text, "ATC") ||
      text == "M17" || text == "G40" || text == "M47") {
    return;
  }
  if (text == "G05" || text == "G81") {
    routing_ = false;
    return;
  }
  if (text == "M30" || text == "M00") {
    ended_ = true;
    return;
  }
  if (starts_with(text, "METRIC") || starts_with(text, "INCH") || text == "M71" || text == "M72") {
    metric_ = starts_with(text, "METRIC") || text == "M71";
    // Defaults are 3.3 for metric and 2.4 for inch; a format spelled out earlier outlives a later
    // units line.
    if (!format_given_) integer_digits_ = metric_ ? 3 : 2, decimal_digits_ = metric_ ? 3 : 4;
    if (text.find(",LZ") != std::string_view::npos) leading_zeros_ = true;
    if (text.find(",TZ") != std::string_view::npos) leading_zeros_ = false;
    // "METRIC,LZ,000.000": the digits before and after the point.
    if (const auto dot = text.find('.'); dot != std::string_view::npos) {
      // Counts the zeros on each side of the point: "0000.00" gives 4 and 2. If either side has
      // none, the format stays as it was.
      std::size_t b = dot, a = dot + 1;
      while (b > 0 && text[b - 1] == '0') --b;
      while (a < text.size() && text[a] == '0') ++a;
      if (dot - b > 0 && a - dot - 1 > 0) {
        integer_digits_ = static_cast<int>(dot - b);
        decimal_digits_ = static_cast<int>(a - dot - 1);
        format_given_ = true;
      }
    }
    return;
  }
  if (text == "ICI,ON" || text == "G91") {
    incremental_ = true;
    return;
  }
  if (text[0] == 'T') {
    std::size_t p = 1;
    while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) ++p;
    // At most nine digits, which always fit the int that atoi returns.
    if (p == 1 || p > 10) return warn("a bad tool number: ignored");
    const int tool = std::atoi(std::string(text.substr(1, p - 1)).c_str());
    // Searching for C skips other parameters before it, as in "T1F200S65C0.8".
    const std::size_t c = text.find('C', p);
    if (c != std::string_view::npos) {
      std::size_t q = c + 1;
      while (q < text.size() && (std::isdigit(static_cast<unsigned char>(text[q])) || text[q] == '.')) ++q;
      const std::string d(text.substr(c + 1, q - c - 1));
      char* end = nullptr;
      const double diameter = std::strtod(d.c_str(), &end) * (metric_ ? 1.0 : 25.4);
      if (d.empty() || end != d.c_str() + d.size() || !std::isfinite(diameter)) return fail("a tool with a bad diameter");
      if (diameter > kMaxApertureSize) return fail("a tool larger than 1 m");
      if (tools_.size() >= kMaxApertures && !tools_.count(tool)) return fail("more than 65536 tools");
      auto a = std::make_unique<Aperture>();
      a->kind = Aperture::Kind::Circle;
      a->a = diameter;
      auto& slot = tools_[tool];
      // The first aperture must stay alive: tool_ and objects already handed to the sink may point
      // to it.
      if (slot) warn("a tool defined twice: its first size stays");
      else slot = std::move(a);
      // A definition in the body also selects the tool.
      tool_ = slot.get();
      return;
    }
    const auto t = tools_.find(tool);
    // T0, unless defined, deselects the tool without a warning.
    tool_ = t == tools_.end() ? nullptr : t->second.get();
    if (!tool_ && tool != 0) warn("tool T" + std::to_string(tool) + " is used but not defined");
    return;
  }
  if (starts_with(text, "G00") || starts_with(text, "G01") || text == "M15" || text == "M16") {
    routing_ = starts_with(text, "G00") || starts_with(text, "G01") || text == "M15";
    warn("routing (G00, G01, M15, M16) is not drawn");
    // The position still follows skipped moves, since later incremental or one-axis coordinates
    // start from it.
    Vec ignored = at_;
    if (text.size() > 3 && text[0] == 'G' && coordinates(text.substr(3), ignored)) at_ = ignored;
    return;
  }
  if (text[0] == 'X' || text[0] == 'Y') {
    const std::size_t slot = text.find("G85");
    Vec from = at_;
    if (!coordinates(text.substr(0, slot), from)) return;
    if (!error_.empty()) return;
    at_ = from;
    if (routing_) return;
    if (!tool_) return warn("a hole with no tool selected: ignored");
    Object o;
    o.clear = true;
    o.aperture = tool_;
    o.line = line_number_;
    if (slot != std::string_view::npos) {
      // The slot's end starts from its beginning, so "X1Y1G85X2" keeps y.
      Vec to = from;
      if (!coordinates(text.substr(slot + 3), to)) return;
      at_ = to;
      o.kind = Object::Kind::Draw;
      o.from = from;
      o.to = to;
    } else {
      o.kind = Object::Kind::Flash;
      o.to = from;
    }
    sink_.object(o);
    return;
  }
  warn("'" + std::string(text.substr(0, 20)) + "' is not supported: ignored");
}

}  // namespace doz::gerber
