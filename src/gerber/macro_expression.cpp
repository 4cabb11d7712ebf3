// Aperture macro bodies: a small recursive-descent evaluator and the primitives
// (circle 1, vector line 20 and 2, centre line 21, lower-left line 22, outline 4,
// polygon 5, moire 6, thermal 7) turned into MacroFigures.
#include "gerber/macro_expression.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "gerber/arc_geometry.h"

namespace doz::gerber {

namespace {

// Turns the statements of one macro into figures in two layers. expand_macro walks the statements
// in order, sends each comma-separated field or assigned value through evaluate_expression, and
// builds a figure from the resulting numbers. A fresh Parser serves one expression: expr, term and
// factor call each other down the precedence levels and share the position at_ and the flag ok_,
// which once false ends their loops. Variables live in one vector, so an assignment affects only
// the statements after it. The first failure ends the expansion with its reason in problem.
constexpr std::size_t kMaxVariable = 10000;
// Bounds the recursion in factor, so a long row of brackets or signs ends in an error and not in
// an exhausted stack.
constexpr int kMaxDepth = 64;

class Parser {
 public:
  Parser(std::string_view text, const std::vector<double>& vars) : s_(text), vars_(vars) {}
  bool run(double& out, std::string& problem) {
    out = expr(0);
    // The grammar stops at the first character it can't use, so text left over is an error: in
    // '2)' expr returns 2 and the ')' is refused here.
    if (ok_ && at_ != s_.size()) fail("unexpected '" + std::string(1, s_[at_]) + "'");
    if (!ok_) problem = problem_ + " in '" + std::string(s_.substr(0, 40)) + "'";
    return ok_;
  }

 private:
  void fail(const std::string& why) {
    if (ok_) problem_ = why;
    ok_ = false;
  }
  // The null at the end matches no digit, sign or bracket, so callers can test the next character
  // without a bounds check.
  char peek() const { return at_ < s_.size() ? s_[at_] : '\0'; }
  // Works left to right, so 5-2-1 goes 5, 3, 2; a ')' ends the loop and is left for the factor
  // that opened the bracket.
  double expr(int depth) {
    double v = term(depth);
    while (ok_ && (peek() == '+' || peek() == '-')) {
      const char op = s_[at_++];
      const double r = term(depth);
      v = op == '+' ? v + r : v - r;
    }
    return v;
  }
  double term(int depth) {
    double v = factor(depth);
    while (ok_ && (peek() == 'x' || peek() == 'X' || peek() == '/')) {
      const char op = s_[at_++];
      const double r = factor(depth);
      v = op == '/' ? (r == 0 ? 0 : v / r) : v * r;
    }
    return v;
  }
  double factor(int depth) {
    if (depth > kMaxDepth) {
      fail("brackets nested too deeply");
      return 0;
    }
    const char c = peek();
    if (c == '-' || c == '+') {
      ++at_;
      // The sign takes just the next factor, and since term also calls factor after an operator,
      // 2x-3 reads as -6.
      const double v = factor(depth + 1);
      return c == '-' ? -v : v;
    }
    if (c == '(') {
      ++at_;
      const double v = expr(depth + 1);
      if (peek() != ')') fail("a '(' without its ')'");
      else ++at_;
      return v;
    }
    if (c == '$') {
      ++at_;
      std::size_t from = at_;
      while (std::isdigit(static_cast<unsigned char>(peek()))) ++at_;
      if (at_ == from || at_ - from > 6) {
        fail("a bad variable");
        return 0;
      }
      // The view has no terminating null, so the digits are copied into a string for strtoul.
      const std::size_t n = std::strtoul(std::string(s_.substr(from, at_ - from)).c_str(), nullptr, 10);
      return n < vars_.size() ? vars_[n] : 0;
    }
    std::size_t from = at_;
    while (std::isdigit(static_cast<unsigned char>(peek())) || peek() == '.') ++at_;
    if (at_ == from || at_ - from > 40) {
      fail(at_ == from ? "a missing number" : "a number too long");
      return 0;
    }
    const double v = std::strtod(std::string(s_.substr(from, at_ - from)).c_str(), nullptr);
    if (!std::isfinite(v)) fail("a number out of range");
    return v;
  }

  std::string_view s_;
  // Held by reference: the caller's vector must outlive the parser and stay unchanged while it
  // runs.
  const std::vector<double>& vars_;
  std::size_t at_ = 0;
  bool ok_ = true;
  std::string problem_;
};

// Turns about the origin (0, 0) and not the figure's own centre, so an offset figure swings round:
// (1, 0) by 90 degrees becomes (0, 1).
Vec rotate(const Vec& v, double degrees) {
  if (degrees == 0) return v;
  const double r = degrees * kPi / 180, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The rectangle with corners (x0, y0) and (x1, y1), rotated.
MacroFigure box(bool exposure, double x0, double y0, double x1, double y1, double rotation) {
  MacroFigure f;
  f.kind = MacroFigure::Kind::Polygon;
  f.exposure = exposure;
  for (const Vec& v : {Vec{x0, y0}, Vec{x1, y0}, Vec{x1, y1}, Vec{x0, y1}}) f.points.push_back(rotate(v, rotation));
  return f;
}

bool sane(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxApertureSize * 10; }

}  // namespace

bool evaluate_expression(std::string_view text, const std::vector<double>& vars, double& out, std::string& problem) {
  return Parser(text, vars).run(out, problem);
}

bool expand_macro(const std::vector<std::string>& body, const std::vector<double>& values, double unit,
                  std::vector<MacroFigure>& figures, std::string& problem) {
  // Slot 0 is a filler so that $n is vars[n]: values {1.5, 0.2} become $1 = 1.5 and $2 = 0.2.
  std::vector<double> vars(1, 0.0);
  for (double v : values) vars.push_back(v);
  for (const std::string& statement : body) {
    std::string_view st = statement;
    if (st.empty()) continue;
    if (st[0] == '0' && (st.size() == 1 || st[1] == ' ' || st[1] == ',' || !std::isdigit(static_cast<unsigned char>(st[1]))))
      continue;  // a comment
    if (st[0] == '$') {
      const std::size_t eq = st.find('=');
      if (eq == std::string_view::npos) {
        problem = "a variable without '=' in '" + std::string(st.substr(0, 40)) + "'";
        return false;
      }
      const std::size_t n = std::strtoul(std::string(st.substr(1, eq - 1)).c_str(), nullptr, 10);
      if (n == 0 || n > kMaxVariable) {
        problem = "a variable out of range in '" + std::string(st.substr(0, 40)) + "'";
        return false;
      }
      double v = 0;
      // Evaluated before the vector grows or the slot changes, so $1=$1+1 reads the old $1.
      if (!evaluate_expression(st.substr(eq + 1), vars, v, problem)) return false;
      if (vars.size() <= n) vars.resize(n + 1, 0.0);
      vars[n] = v;
      continue;
    }
    std::vector<double> p;
    std::size_t from = 0;
    for (;;) {
      const std::size_t comma = st.find(',', from);
      double v = 0;
      // npos as the length takes the rest of the statement; an empty field, as after a trailing
      // comma, fails as a missing number.
      if (!evaluate_expression(st.substr(from, comma == std::string_view::npos ? comma : comma - from), vars, v, problem))
        return false;
      p.push_back(v);
      if (comma == std::string_view::npos) break;
      from = comma + 1;
      if (p.size() > 2 * kMaxRegionPoints) {
        problem = "a primitive of too many values";
        return false;
      }
    }
    // Finite numbers can still multiply to infinity, so the results are tested again before a cast
    // or comparison uses them.
    for (double v : p)
      if (!std::isfinite(v)) {
        problem = "a value out of range";
        return false;
      }
    // Values are finite here, but may lie beyond int: held within ±10^6 before the cast.
    const int code = static_cast<int>(std::clamp(p[0], -1e6, 1e6));
    // Counts the code itself, so need(5) asks for p[0] to p[4].
    auto need = [&](std::size_t n) {
      if (p.size() >= n) return true;
      problem = "primitive " + std::to_string(code) + " has too few values";
      return false;
    };
    // A value left out reads as 0, which makes a trailing rotation optional where need does not
    // count it.
    auto at = [&](std::size_t k) { return k < p.size() ? p[k] : 0.0; };
    auto len = [&](std::size_t k) { return at(k) * unit; };
    auto check = [&](std::initializer_list<double> lengths) {
      for (double v : lengths)
        if (!sane(v)) {
          problem = "primitive " + std::to_string(code) + " has a size beyond 10 m";
          return false;
        }
      return true;
    };
    const bool exposure = at(1) != 0;
    if (code == 1) {
      if (!need(5)) return false;
      if (!check({len(2), len(3), len(4)})) return false;
      MacroFigure f;
      f.kind = MacroFigure::Kind::Circle;
      f.exposure = exposure;
      f.diameter = std::fabs(len(2));
      f.centre = rotate({len(3), len(4)}, at(5));
      figures.push_back(std::move(f));
    } else if (code == 20 || code == 2) {
      if (!need(7)) return false;
      if (!check({len(2), len(3), len(4), len(5), len(6)})) return false;
      const Vec a{len(3), len(4)}, b{len(5), len(6)};
      const double l = std::hypot(b.x - a.x, b.y - a.y), h = std::fabs(len(2)) / 2;
      // No length means no direction: the division by l below would give NaN, so the line is
      // dropped without an error.
      if (l == 0) continue;
      // Half the width, at right angles to the line: from (0, 0) to (10, 0) with width 2, n is (0,
      // 1) and the corners lie at y = 1 and y = -1.
      const Vec n{-(b.y - a.y) / l * h, (b.x - a.x) / l * h};
      MacroFigure f;
      f.kind = MacroFigure::Kind::Polygon;
      f.exposure = exposure;
      for (const Vec& v : {Vec{a.x + n.x, a.y + n.y}, Vec{b.x + n.x, b.y + n.y}, Vec{b.x - n.x, b.y - n.y},
                           Vec{a.x - n.x, a.y - n.y}})
        f.points.push_back(rotate(v, at(7)));
      figures.push_back(std::move(f));
    } else if (code == 21) {
      if (!need(7)) return false;
      if (!check({len(2), len(3), len(4), len(5)})) return false;
      const double w = std::fabs(len(2)) / 2, h = std::fabs(len(3)) / 2;
      figures.push_back(box(exposure, len(4) - w, len(5) - h, len(4) + w, len(5) + h, at(6)));
    } else if (code == 22) {
      if (!need(7)) return false;
      if (!check({len(2), len(3), len(4), len(5)})) return false;
      figures.push_back(box(exposure, len(4), len(5), len(4) + std::fabs(len(2)), len(5) + std::fabs(len(3)), at(6)));
    } else if (code == 4) {
      if (!need(3)) return false;
      const double n = at(2);
      if (n < 1 || n > static_cast<double>(kMaxRegionPoints)) {
        problem = "an outline of a bad number of points";
        return false;
      }
      // n leaves out the starting point: n = 4 gives 5 points in p[3] to p[12], with the optional
      // rotation in p[13].
      const std::size_t count = static_cast<std::size_t>(n) + 1;
      if (!need(3 + 2 * count)) return false;
      MacroFigure f;
      f.kind = MacroFigure::Kind::Polygon;
      f.exposure = exposure;
      const double rotation = at(3 + 2 * count);
      for (std::size_t k = 0; k < count; ++k) {
        if (!check({len(3 + 2 * k), len(4 + 2 * k)})) return false;
        f.points.push_back(rotate({len(3 + 2 * k), len(4 + 2 * k)}, rotation));
      }
      figures.push_back(std::move(f));
    } else if (code == 5) {
      if (!need(6)) return false;
      if (!check({len(3), len(4), len(5)})) return false;
      const int n = static_cast<int>(std::clamp(at(2), -1e6, 1e6));
      if (n < 3 || n > 12) {
        problem = "a polygon primitive needs 3 to 12 vertices";
        return false;
      }
      MacroFigure f;
      f.kind = MacroFigure::Kind::Polygon;
      f.exposure = exposure;
      const double r = std::fabs(len(5)) / 2;
      for (int k = 0; k < n; ++k) {
        const double t = 2 * kPi * k / n;
        f.points.push_back(rotate({len(3) + r * std::cos(t), len(4) + r * std::sin(t)}, at(6)));
      }
      figures.push_back(std::move(f));
    } else if (code == 6 || code == 7) {
      // Moire: centre, outer diameter, ring thickness, gap, rings, cross thickness, cross
      // length, rotation. Thermal: centre, outer and inner diameter, gap, rotation.
      const std::size_t last = code == 6 ? 9 : 6;
      if (!need(last)) return false;
      MacroFigure f;
      f.kind = code == 6 ? MacroFigure::Kind::Moire : MacroFigure::Kind::Thermal;
      f.centre = {len(1), len(2)};
      // p[3] onward moves to params[0] onward, so for a moire p[6], the ring count, is params[3]
      // and stays unscaled.
      for (std::size_t k = 3; k < last; ++k) {
        const bool is_length = !(code == 6 && k == 6);
        f.params.push_back(is_length ? std::fabs(len(k)) : at(k));
      }
      // params[3] is read for a moire alone; a thermal has just three entries, so the test of code
      // must come first.
      for (double v : f.params)
        if (!sane(v) || (code == 6 && f.params[3] > 1000)) {
          problem = "a moire or thermal out of range";
          return false;
        }
      if (!check({f.centre.x, f.centre.y})) return false;
      f.rotation = at(last);
      f.diameter = f.params[0];
      figures.push_back(std::move(f));
    } else {
      problem = "primitive " + std::to_string(code) + " is not supported: not drawn";
      return false;
    }
  }
  return true;
}

}  // namespace doz::gerber
