// Reading the layers twice and drawing every object with the driver figure nearest to
// it: thick segments and arcs for round apertures, filled circles and obrounds,
// rectangles, and scan-converted runs (fill_rect) for regions, polygons and macros.
#include "gerber/converter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "gerber/arc_geometry.h"
#include "gerber/excellon_reader.h"
#include "gerber/gerber_reader.h"
#include "gerber/pixel_spans.h"

namespace doz::gerber {

namespace {

constexpr std::size_t kHeadBytes = 4096;
// World coordinates the converter hands the driver stay within this, far from the
// 16-bit edge, so that sums and differences inside the driver cannot wrap.
constexpr double kWorldLimit = 30000;

// A budget's bound as the messages give it: "3 x 10^8", "10^8", or the number itself
// below a million.
std::string bound_text(double v) {
  if (v < 1e6) return std::to_string(static_cast<long long>(v));
  int e = 0;
  while (v >= 10 * std::pow(10.0, e)) ++e;
  const double m = v / std::pow(10.0, e);
  char text[48];
  if (m == 1) std::snprintf(text, sizeof text, "10^%d", e);
  else std::snprintf(text, sizeof text, "%g x 10^%d", m, e);
  return text;
}

// Reads one file through whichever reader its head asks for.
class FileReader {
 public:
  FileReader(Sink& sink, ReadOptions options) : sink_(sink), options_(options) {}
  void feed(std::string_view piece) {
    if (kind_known_) return pass(piece);
    head_.append(piece.substr(0, std::min(piece.size(), kHeadBytes * 4)));
    if (head_.size() < kHeadBytes && piece.size() < kHeadBytes * 4) return;
    decide();
    if (piece.size() > kHeadBytes * 4) pass(piece.substr(kHeadBytes * 4));
  }
  void finish() {
    if (!kind_known_) decide();
    if (gerber_) gerber_->finish();
    if (excellon_) excellon_->finish();
  }
  FileKind kind() const { return kind_; }
  bool metric() const { return gerber_ ? gerber_->metric() : excellon_ ? excellon_->metric() : true; }
  std::string error() const { return gerber_ ? gerber_->error() : excellon_ ? excellon_->error() : std::string(); }
  int error_line() const { return gerber_ ? gerber_->error_line() : excellon_ ? excellon_->error_line() : 0; }

 private:
  void decide() {
    kind_known_ = true;
    kind_ = detect_kind(head_);
    if (kind_ == FileKind::Gerber) gerber_ = std::make_unique<GerberReader>(sink_, options_);
    if (kind_ == FileKind::Excellon) excellon_ = std::make_unique<ExcellonReader>(sink_);
    std::string head;
    head.swap(head_);
    pass(head);
  }
  void pass(std::string_view piece) {
    if (gerber_) gerber_->feed(piece);
    if (excellon_) excellon_->feed(piece);
  }
  Sink& sink_;
  ReadOptions options_;
  bool kind_known_ = false;
  FileKind kind_ = FileKind::Unknown;
  std::string head_;
  std::unique_ptr<GerberReader> gerber_;
  std::unique_ptr<ExcellonReader> excellon_;
};

// How far an aperture reaches from its centre.
double aperture_reach(const Aperture* a) {
  if (!a) return 0;
  switch (a->kind) {
    case Aperture::Kind::Circle: return a->a / 2;
    case Aperture::Kind::Rect:
    case Aperture::Kind::Obround: return std::hypot(a->a, a->b) / 2;
    case Aperture::Kind::Polygon: return a->a / 2;
    case Aperture::Kind::Macro: {
      double r = 0;
      for (const auto& f : a->figures) {
        if (!f.exposure) continue;
        if (f.kind == MacroFigure::Kind::Polygon)
          for (const auto& p : f.points) r = std::max(r, std::hypot(p.x, p.y));
        else
          r = std::max(r, std::hypot(f.centre.x, f.centre.y) + f.diameter / 2 + (f.kind == MacroFigure::Kind::Moire ? f.params[5] : 0));
      }
      return r;
    }
  }
  return 0;
}

// Pass one: the board's extent, and which files use clear polarity.
class ExtentSink : public Sink {
 public:
  Bounds bounds;
  bool clear = false;
  bool any = false;
  void object(const Object& o) override {
    any = true;
    if (o.clear) clear = true;
    const double r = aperture_reach(o.aperture);
    switch (o.kind) {
      case Object::Kind::Flash: bounds.add(o.to, r); break;
      case Object::Kind::Draw: bounds.add(o.from, r), bounds.add(o.to, r); break;
      case Object::Kind::Arc: {
        std::vector<Vec> points{o.from};
        append_arc_points(o.from, o.to, o.centre, o.clockwise, o.full_circle, 0.05, points);
        for (const auto& p : points) bounds.add(p, r);
        break;
      }
      case Object::Kind::Region:
        for (const auto& c : o.contours)
          for (const auto& p : c) bounds.add(p, 0);
        break;
    }
  }
  void warning(int, const std::string&) override {}
};

std::string number(double v) {
  const double r = std::clamp(std::round(v), -32768.0, 32767.0);
  return std::to_string(static_cast<int>(r));
}

// Pass two: every object as the driver's operations.
class Drawer : public Sink {
 public:
  Drawer(const View& view, const Budget& budget, Canvas& out, std::size_t& operations,
         std::vector<std::string>& warnings, std::size_t& warning_count)
      : view_(view), budget_(budget), out_(out), operations_(operations), warnings_(warnings),
        warning_count_(warning_count) {}

  // Starts a file. A Gerber file with clear objects drawn over earlier layers draws on
  // a layer of its own first, so that its clear objects clear only its own.
  void begin_file(const std::string& name, FileKind kind, bool has_clear) {
    name_ = name;
    kind_ = kind;
    holes_dark_ = kind == FileKind::Excellon && !drawn_;
    comment("# " + name + (kind == FileKind::Excellon ? " (drill holes)" : ""));
    target_ = &out_;
    if (kind == FileKind::Gerber && has_clear && drawn_) {
      layer_ = std::make_unique<SessionCanvas>();
      header(*layer_);
      target_ = layer_.get();
    }
  }

  void end_file(bool any) {
    flush_clear();
    if (layer_) {
      copy_runs(*layer_, out_, "fill_rect");
      layer_.reset();
    }
    target_ = &out_;
    if (any && kind_ == FileKind::Gerber) drawn_ = true;
  }

  void header(Canvas& c) {
    emit(c, "open_graphics _ " + std::to_string(view_.zoom) + " _");
    emit(c, "set_clip_window " + std::to_string(view_.xmin) + " " + std::to_string(view_.ymin) + " " +
                std::to_string(view_.xmax()) + " " + std::to_string(view_.ymax()));
    emit(c, "set_screen_offset 0 0");
    emit(c, "set_zoom " + std::to_string(view_.zoom));
  }

  void object(const Object& o) override {
    if (!over_.empty()) return;
    const bool clear = o.clear && !holes_dark_;
    if (clear) {
      if (!scratch_) {
        scratch_ = std::make_unique<SessionCanvas>();
        header(*scratch_);
      }
      pending_clear_ = true;
    } else if (pending_clear_) {
      flush_clear();
    }
    Canvas& c = clear ? *scratch_ : *target_;
    line_ = o.line;
    switch (o.kind) {
      case Object::Kind::Flash: flash(c, *o.aperture, world(o.to)); break;
      case Object::Kind::Draw: stroke(c, *o.aperture, world(o.from), world(o.to)); break;
      case Object::Kind::Arc: arc(c, o); break;
      case Object::Kind::Region: {
        std::vector<WorldOutline> outlines;
        for (const auto& contour : o.contours) {
          WorldOutline w;
          w.reserve(contour.size());
          for (const auto& p : contour) w.push_back(world(p));
          outlines.push_back(std::move(w));
        }
        fill_outlines(c, outlines);
        break;
      }
    }
  }

  void warning(int line, const std::string& message) override { warn(line, message); }

  // Empty, or the error once the drawing cost more than its budget.
  const std::string& over() const { return over_; }

  std::string fault() const {
    for (const SessionCanvas* s : {layer_.get(), scratch_.get()})
      if (s && !s->fault().empty()) return s->fault();
    return fault_;
  }

 private:
  void warn(int line, const std::string& message) {
    if (++warning_count_ <= kMaxWarnings)
      warnings_.push_back(name_ + ":" + std::to_string(line) + ": warning: " + message);
  }
  void warn_once(const std::string& message) {
    if (warned_[name_ + message]++ == 0) warn(line_, message);
  }
  void comment(const std::string& text) { out_.op(text); }
  void emit(Canvas& c, const std::string& line) {
    if (!over_.empty()) return;
    if (&c == &out_) ++operations_;
    if (++all_operations_ > budget_.operations)
      return exceed("more than " + std::to_string(budget_.operations) + " driver operations");
    c.op(line);
  }
  void exceed(const std::string& what) {
    if (over_.empty()) over_ = name_ + ":" + std::to_string(line_) + ": error: too much to draw: " + what;
  }
  // Books `work` units of scan conversion; false once the budget is spent.
  bool afford(double work) {
    if (!over_.empty()) return false;
    scan_work_ += work;
    if (scan_work_ <= budget_.scan_work) return true;
    exceed("more than " + bound_text(budget_.scan_work) + " pixels to scan-convert");
    return false;
  }
  // Books the screen rows a driver figure spanning world y0 to y1 draws.
  bool afford_rows(double y0, double y1) {
    if (!over_.empty()) return false;
    drawn_rows_ += std::clamp((y1 - y0) / view_.zoom + 2, 1.0, kRows + 0.0);
    if (drawn_rows_ <= budget_.drawn_rows) return true;
    exceed("more than " + bound_text(budget_.drawn_rows) + " screen rows of figures");
    return false;
  }
  // Scan-converting outlines: every edge is looked at on every row they span.
  double outline_work(const std::vector<WorldOutline>& outlines) const {
    double y0 = 1e300, y1 = -1e300, edges = 0;
    for (const auto& o : outlines) {
      edges += static_cast<double>(o.size());
      for (const auto& p : o) y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return edges * std::clamp((y1 - y0) / view_.zoom + 2, 1.0, kRows + 0.0);
  }
  // The pixels of the world box (x0, y0)-(x1, y1) on the screen, about.
  double box_pixels(double x0, double y0, double x1, double y1) const {
    const double z = view_.zoom;
    return std::min((x1 - x0) / z + 2, kColumns + 0.0) * std::min((y1 - y0) / z + 2, kRows + 0.0);
  }

  Vec world(const Vec& board) const { return {view_.world_x(board.x), view_.world_y(board.y)}; }

  // The window widened by `m` world units on every side.
  bool outside(double x0, double y0, double x1, double y1, double m = 0) const {
    return x1 < view_.xmin - 0.5 - m || x0 > view_.xmax() + 0.5 + m || y1 < view_.ymin - 0.5 - m ||
           y0 > view_.ymax() + 0.5 + m;
  }
  bool far(double v) const { return std::fabs(v) > kWorldLimit; }

  // Pixel rectangles as fill_rect (or clear_rect) in world units.
  RectMerger merger(Canvas& c, const char* op) {
    return RectMerger([this, &c, op](int c0, int r0, int c1, int r1) {
      const int z = view_.zoom;
      emit(c, std::string(op) + " " + std::to_string(view_.xmin + c0 * z) + " " + std::to_string(view_.ymin + r0 * z) +
                  " " + std::to_string(view_.xmin + c1 * z) + " " + std::to_string(view_.ymin + r1 * z));
    });
  }

  void fill_outlines(Canvas& c, const std::vector<WorldOutline>& outlines) {
    if (!afford(outline_work(outlines))) return;
    RectMerger m = merger(c, "fill_rect");
    scan_outlines(view_, outlines, [&](int row, int a, int b) { m.run(row, a, b); });
  }

  void fill_test(Canvas& c, double x0, double y0, double x1, double y1, const std::function<bool(double, double)>& in) {
    if (!afford(box_pixels(x0, y0, x1, y1))) return;
    RectMerger m = merger(c, "fill_rect");
    scan_test(view_, x0, y0, x1, y1, in, [&](int row, int a, int b) { m.run(row, a, b); });
  }

  // A filled disc of radius r (world) about p.
  void disc(Canvas& c, const Vec& p, double r) {
    if (outside(p.x - r, p.y - r, p.x + r, p.y + r)) return;
    if (far(std::fabs(p.x) + r) || far(std::fabs(p.y) + r))
      return fill_test(c, p.x - r, p.y - r, p.x + r, p.y + r,
                       [&](double x, double y) { return std::hypot(x - p.x, y - p.y) <= r; });
    if (!afford_rows(p.y - r, p.y + r)) return;
    const double ri = std::round(r);
    if (ri >= 1) emit(c, "obround " + number(p.x) + " " + number(p.y) + " " + number(ri) + " " + number(ri) + " 1");
    else emit(c, "fill_rect " + number(p.x) + " " + number(p.y) + " " + number(p.x) + " " + number(p.y));
  }

  // A rectangle of world corners (x0, y0)-(x1, y1): the pixels whose middles it
  // covers, as one fill_rect on whole pixels.
  void box(Canvas& c, double x0, double y0, double x1, double y1) {
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    if (outside(x0, y0, x1, y1) || !pixel_box(view_, x0, y0, x1, y1, c0, r0, c1, r1) || !afford_rows(y0, y1)) return;
    const int z = view_.zoom;
    emit(c, "fill_rect " + std::to_string(view_.xmin + c0 * z) + " " + std::to_string(view_.ymin + r0 * z) + " " +
                std::to_string(view_.xmin + c1 * z) + " " + std::to_string(view_.ymin + r1 * z));
  }

  // A round-ended stroke of width w (world) from a to b. The driver sets every pixel a
  // world unit of the body touches, about a pixel wider than the pixels whose middles
  // the stroke covers: half a pixel comes off the width to even that out.
  void round_stroke(Canvas& c, Vec a, Vec b, double w) {
    const double h = w / 2, m = h + 2.0 * view_.zoom;
    // Cut the centre line to the window widened by the half width (Liang-Barsky), so
    // a long track running far outside still fits 16 bits.
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double lo_x = view_.xmin - 0.5 - m, hi_x = view_.xmax() + 0.5 + m;
    const double lo_y = view_.ymin - 0.5 - m, hi_y = view_.ymax() + 0.5 + m;
    auto clip = [&](double p, double q) {
      if (p == 0) return q >= 0;
      const double r = q / p;
      if (p < 0) {
        if (r > t1) return false;
        t0 = std::max(t0, r);
      } else {
        if (r < t0) return false;
        t1 = std::min(t1, r);
      }
      return true;
    };
    if (!clip(-dx, a.x - lo_x) || !clip(dx, hi_x - a.x) || !clip(-dy, a.y - lo_y) || !clip(dy, hi_y - a.y)) return;
    const Vec p{a.x + t0 * dx, a.y + t0 * dy}, q{a.x + t1 * dx, a.y + t1 * dy};
    if (h > kWorldLimit / 2.5) {
      // An aperture wider than the screen: scan-converted on the host.
      const double len2 = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
      return fill_test(c, std::min(p.x, q.x) - h, std::min(p.y, q.y) - h, std::max(p.x, q.x) + h, std::max(p.y, q.y) + h,
                       [&](double x, double y) {
                         double t = len2 == 0 ? 0 : ((x - p.x) * (q.x - p.x) + (y - p.y) * (q.y - p.y)) / len2;
                         t = std::clamp(t, 0.0, 1.0);
                         return std::hypot(x - p.x - t * (q.x - p.x), y - p.y - t * (q.y - p.y)) <= h;
                       });
    }
    if (!afford_rows(std::min(p.y, q.y) - h, std::max(p.y, q.y) + h)) return;
    emit(c, "thick_segment " + number(p.x) + " " + number(p.y) + " " + number(q.x) + " " + number(q.y) + " " +
                number(std::max(w - (view_.zoom - 1) / 2.0, 0.0)) + " 2");
  }

  void stroke(Canvas& c, const Aperture& ap, Vec a, Vec b) {
    const double u = view_.unit;
    switch (ap.kind) {
      case Aperture::Kind::Circle: return round_stroke(c, a, b, ap.a / u);
      case Aperture::Kind::Rect: {
        const double hw = ap.a / u / 2, hh = ap.b / u / 2;
        if (std::fabs(a.x - b.x) < 1e-9 || std::fabs(a.y - b.y) < 1e-9)
          return box(c, std::min(a.x, b.x) - hw, std::min(a.y, b.y) - hh, std::max(a.x, b.x) + hw, std::max(a.y, b.y) + hh);
        // Any other direction: the hull of the rectangle at both ends, scan-converted.
        std::vector<Vec> corners;
        for (const Vec& e : {a, b})
          for (const Vec& d : {Vec{-hw, -hh}, Vec{hw, -hh}, Vec{hw, hh}, Vec{-hw, hh}}) corners.push_back({e.x + d.x, e.y + d.y});
        if (outside(std::min(a.x, b.x) - hw, std::min(a.y, b.y) - hh, std::max(a.x, b.x) + hw, std::max(a.y, b.y) + hh)) return;
        return fill_outlines(c, {hull(corners)});
      }
      default: {
        const double d = ap.kind == Aperture::Kind::Macro ? 0 : ap.kind == Aperture::Kind::Polygon ? ap.a : std::min(ap.a, ap.b);
        warn_once("a draw with a " + std::string(ap.kind == Aperture::Kind::Macro ? "macro" : ap.kind == Aperture::Kind::Polygon ? "polygon" : "obround") +
                  " aperture: drawn as a round one of its smallest size");
        return round_stroke(c, a, b, d / u);
      }
    }
  }

  static std::vector<Vec> hull(std::vector<Vec> p) {
    std::sort(p.begin(), p.end(), [](const Vec& a, const Vec& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](const Vec& o, const Vec& a, const Vec& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Vec> h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
      while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
      h[k++] = p[i];
    }
    for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
      while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
      h[k++] = p[i - 1];
    }
    h.resize(k > 0 ? k - 1 : 0);
    return h;
  }

  void arc(Canvas& c, const Object& o) {
    const Vec from = world(o.from), to = world(o.to), centre = world(o.centre);
    // Board y grows up and world y down, so the turn is mirrored.
    const ArcSweep s = arc_sweep(from, to, centre, !o.clockwise, o.full_circle);
    const Aperture& ap = *o.aperture;
    const double rho = s.radius, reach = ap.a / view_.unit / 2;
    if (outside(centre.x - rho - reach, centre.y - rho - reach, centre.x + rho + reach, centre.y + rho + reach)) return;
    const bool round = ap.kind == Aperture::Kind::Circle;
    const double w = round ? std::round(ap.a / view_.unit) : 0;
    const double wodd = static_cast<double>(static_cast<long long>(w) | 1);
    const double inner = std::round(rho - (wodd - 1) / 2);
    const bool fits = !far(std::fabs(centre.x) + rho + reach) && !far(std::fabs(centre.y) + rho + reach);
    if (!round || inner < 1 || rho < 2.0 * view_.zoom || !fits) {
      // Short strokes along the arc, no further from it than a quarter of a pixel.
      std::vector<Vec> points{from};
      append_arc_points(from, to, centre, !o.clockwise, o.full_circle, view_.zoom / 4.0, points);
      for (std::size_t k = 1; k < points.size(); ++k) stroke(c, ap, points[k - 1], points[k]);
      return;
    }
    // thick_arc draws within one half of the circle, right or left of the vertical line
    // through the centre: cut the arc where it crosses that line.
    double a0 = s.start, a1 = s.start + s.sweep;
    if (a1 < a0) std::swap(a0, a1);
    std::vector<double> cuts{a0};
    for (double t = std::ceil((a0 - kPi / 2) / kPi) * kPi + kPi / 2; t < a1; t += kPi)
      if (t > a0 + 1e-12) cuts.push_back(t);
    cuts.push_back(a1);
    const double xc = std::round(centre.x), yc = std::round(centre.y);
    if (!afford_rows(centre.y - rho - reach, centre.y + rho + reach)) return;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
      const double t0 = cuts[k], t1 = cuts[k + 1];
      if (t1 - t0 < 1e-12) continue;
      const bool right = std::cos((t0 + t1) / 2) >= 0;
      auto end = [&](double t) {
        double x = std::round(rho * std::cos(t)), y = std::round(rho * std::sin(t));
        x = right ? std::max(x, 0.0) : std::min(x, 0.0);
        return Vec{x, y};
      };
      Vec p = end(t0), q = end(t1);
      // With both directions on the vertical line the order picks the half: the start
      // above for the right half, below for the left.
      if (right ? p.y > q.y : p.y < q.y) std::swap(p, q);
      emit(c, "thick_arc " + number(xc) + " " + number(yc) + " " + number(xc + p.x) + " " + number(yc + p.y) + " " +
                  number(xc + q.x) + " " + number(yc + q.y) + " " + number(inner) + " " + number(w));
    }
    if (!o.full_circle) {
      disc(c, from, w / 2);
      disc(c, to, w / 2);
    }
  }

  void flash(Canvas& c, const Aperture& ap, const Vec& p) {
    const double u = view_.unit;
    const double reach = aperture_reach(&ap) / u;
    if (outside(p.x - reach, p.y - reach, p.x + reach, p.y + reach)) return;
    if (ap.hole > 0 && ap.kind != Aperture::Kind::Macro) return masked_flash(c, ap, p);
    switch (ap.kind) {
      case Aperture::Kind::Circle: return disc(c, p, ap.a / u / 2);
      case Aperture::Kind::Rect: {
        const double hw = ap.a / u / 2, hh = ap.b / u / 2;
        return box(c, p.x - hw, p.y - hh, p.x + hw, p.y + hh);
      }
      case Aperture::Kind::Obround: {
        const double a = std::round(ap.a / u / 2), b = std::round(ap.b / u / 2);
        if (std::min(a, b) < 1) return box(c, p.x - ap.a / u / 2, p.y - ap.b / u / 2, p.x + ap.a / u / 2, p.y + ap.b / u / 2);
        if (far(std::fabs(p.x) + a) || far(std::fabs(p.y) + b)) return masked_flash(c, ap, p);
        if (!afford_rows(p.y - b, p.y + b)) return;
        return emit(c, "obround " + number(p.x) + " " + number(p.y) + " " + number(a) + " " + number(b) + " 1");
      }
      case Aperture::Kind::Polygon: return fill_outlines(c, {polygon_points(ap, p)});
      case Aperture::Kind::Macro: {
        if (ap.figures.empty()) return;
        bool simple = true;
        for (const auto& f : ap.figures) simple = simple && f.exposure && (f.kind == MacroFigure::Kind::Circle || axis_box(f));
        if (!simple) return masked_flash(c, ap, p);
        for (const auto& f : ap.figures) {
          if (f.kind == MacroFigure::Kind::Circle) {
            disc(c, {p.x + f.centre.x / u, p.y - f.centre.y / u}, f.diameter / u / 2);
          } else {
            double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
            for (const auto& q : f.points)
              x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
            box(c, p.x + x0 / u, p.y - y1 / u, p.x + x1 / u, p.y - y0 / u);
          }
        }
        return;
      }
    }
  }

  static bool axis_box(const MacroFigure& f) {
    if (f.kind != MacroFigure::Kind::Polygon || f.points.size() != 4) return false;
    for (std::size_t k = 0; k < 4; ++k) {
      const Vec& a = f.points[k];
      const Vec& b = f.points[(k + 1) % 4];
      if (std::fabs(a.x - b.x) > 1e-9 && std::fabs(a.y - b.y) > 1e-9) return false;
    }
    return true;
  }

  WorldOutline polygon_points(const Aperture& ap, const Vec& p) const {
    WorldOutline w;
    const double r = ap.a / view_.unit / 2;
    for (int k = 0; k < ap.vertices; ++k) {
      const double t = (ap.rotation + 360.0 * k / ap.vertices) * kPi / 180;
      w.push_back({p.x + r * std::cos(t), p.y - r * std::sin(t)});
    }
    return w;
  }

  // Figures set and cleared in order on a mask, for what no single driver figure draws:
  // macros with exposure off, thermals, moires, apertures with holes.
  void masked_flash(Canvas& c, const Aperture& ap, const Vec& p) {
    const double u = view_.unit;
    auto set_test = [&](double reach, bool on, const std::function<bool(double, double)>& in) {
      if (!afford(box_pixels(p.x - reach, p.y - reach, p.x + reach, p.y + reach))) return;
      scan_test(view_, p.x - reach, p.y - reach, p.x + reach, p.y + reach, in,
                [&](int row, int a, int b) { mask_.run(row, a, b, on); });
    };
    // Board millimetres relative to the flash point, y up.
    auto local = [&](double x, double y) { return Vec{(x - p.x) * u, (p.y - y) * u}; };
    if (ap.kind == Aperture::Kind::Macro) {
      for (const auto& f : ap.figures) {
        switch (f.kind) {
          case MacroFigure::Kind::Circle: {
            const Vec m{f.centre.x, f.centre.y};
            const double r = f.diameter / 2;
            set_test((std::hypot(m.x, m.y) + r) / u + view_.zoom, f.exposure, [&](double x, double y) {
              const Vec l = local(x, y);
              return std::hypot(l.x - m.x, l.y - m.y) <= r;
            });
            break;
          }
          case MacroFigure::Kind::Polygon: {
            WorldOutline w;
            for (const auto& q : f.points) w.push_back({p.x + q.x / u, p.y - q.y / u});
            if (!afford(outline_work({w}))) break;
            scan_outlines(view_, {w}, [&](int row, int a, int b) { mask_.run(row, a, b, f.exposure); });
            break;
          }
          case MacroFigure::Kind::Thermal:
          case MacroFigure::Kind::Moire: {
            const bool thermal = f.kind == MacroFigure::Kind::Thermal;
            const double reach = (std::hypot(f.centre.x, f.centre.y) + f.params[0] / 2 + (thermal ? 0 : f.params[5])) / u;
            const double t = -f.rotation * kPi / 180, ct = std::cos(t), st = std::sin(t);
            set_test(reach + view_.zoom, true, [&](double x, double y) {
              const Vec l0 = local(x, y);
              const Vec l{l0.x * ct - l0.y * st - f.centre.x, l0.x * st + l0.y * ct - f.centre.y};
              const double d = std::hypot(l.x, l.y);
              if (thermal) {
                const double gap = f.params[2] / 2;
                return d <= f.params[0] / 2 && d >= f.params[1] / 2 && std::fabs(l.x) >= gap && std::fabs(l.y) >= gap;
              }
              // Moire: rings outwards in, then the cross hair.
              const double thick = f.params[1], gap = f.params[2], ch = f.params[4] / 2, cl = f.params[5] / 2;
              if ((std::fabs(l.x) <= ch && std::fabs(l.y) <= cl) || (std::fabs(l.y) <= ch && std::fabs(l.x) <= cl)) return true;
              double outer = f.params[0] / 2;
              for (int k = 0; k < static_cast<int>(std::clamp(f.params[3], 0.0, 1e6)) && outer > 0; ++k, outer -= thick + gap)
                if (d <= outer && d >= outer - thick) return true;
              return false;
            });
            break;
          }
        }
      }
    } else {
      const double hw = ap.a / 2, hh = ap.b / 2;
      if (ap.kind == Aperture::Kind::Polygon) {
        if (!afford(outline_work({polygon_points(ap, p)}))) return;
        scan_outlines(view_, {polygon_points(ap, p)}, [&](int row, int a, int b) { mask_.run(row, a, b, true); });
      } else {
        set_test(aperture_reach(&ap) / u + view_.zoom, true, [&](double x, double y) {
          const Vec l = local(x, y);
          if (ap.kind == Aperture::Kind::Circle) return std::hypot(l.x, l.y) <= hw;
          if (ap.kind == Aperture::Kind::Rect) return std::fabs(l.x) <= hw && std::fabs(l.y) <= hh;
          // Obround: a rectangle with round ends along its longer side.
          const double r = std::min(hw, hh);
          const double ex = std::max(std::fabs(l.x) - (hw - r), 0.0), ey = std::max(std::fabs(l.y) - (hh - r), 0.0);
          return std::hypot(ex, ey) <= r;
        });
      }
      const double hole = ap.hole / 2;
      set_test(hole / u + view_.zoom, false, [&](double x, double y) {
        const Vec l = local(x, y);
        return std::hypot(l.x, l.y) <= hole;
      });
    }
    if (!afford(kColumns * (mask_.rows() + 0.0))) return mask_.take([](int, int, int) {});
    RectMerger m = merger(c, "fill_rect");
    mask_.take([&](int row, int a, int b) { m.run(row, a, b); });
  }

  // The clear objects drawn so far on their own driver, cleared from the target.
  void flush_clear() {
    if (!pending_clear_) return;
    pending_clear_ = false;
    copy_runs(*scratch_, *target_, "clear_rect");
    emit(*scratch_, "clear_rect " + std::to_string(view_.xmin) + " " + std::to_string(view_.ymin) + " " +
                        std::to_string(view_.xmax()) + " " + std::to_string(view_.ymax()));
  }

  // Every run of set pixels on `from` as `op` rectangles on `to`.
  void copy_runs(SessionCanvas& from, Canvas& to, const char* op) {
    const std::vector<std::uint8_t> rows = from.rows();
    RectMerger m = merger(to, op);
    for (int row = 0; row < kRows; ++row) {
      const std::uint8_t* r = rows.data() + row * 90;
      int start = -1;
      for (int col = 0; col < kColumns; ++col) {
        const bool on = (r[col >> 3] & (0x80 >> (col & 7))) != 0;
        if (on && start < 0) start = col;
        if (!on && start >= 0) m.run(row, start, col - 1), start = -1;
      }
      if (start >= 0) m.run(row, start, kColumns - 1);
    }
  }

  const View& view_;
  const Budget& budget_;
  Canvas& out_;
  Canvas* target_ = &out_;
  std::size_t& operations_;
  std::vector<std::string>& warnings_;
  std::size_t& warning_count_;
  std::unique_ptr<SessionCanvas> layer_;
  std::unique_ptr<SessionCanvas> scratch_;
  bool pending_clear_ = false;
  bool drawn_ = false;       // a Gerber layer was drawn on the main screen
  bool holes_dark_ = false;  // a drill file drawn first: its holes are drawn set
  std::string name_;
  FileKind kind_ = FileKind::Unknown;
  int line_ = 0;
  std::map<std::string, int> warned_;
  PixelMask mask_;
  std::string fault_;
  std::string over_;
  std::size_t all_operations_ = 0;  // on every canvas, the passes' own included
  double scan_work_ = 0;
  double drawn_rows_ = 0;
};

// Reads one file whole into a reader; an empty string, or the error as a message.
std::string read_file(const InputFile& f, Sink& sink, ReadOptions options, FileKind& kind, bool& metric, int& status) {
  FileReader reader(sink, options);
  const std::string why = f.read([&](std::string_view piece) { reader.feed(piece); });
  if (!why.empty()) {
    status = 1;
    return "cannot read " + f.name + ": " + why;
  }
  reader.finish();
  kind = reader.kind();
  metric = reader.metric();
  if (kind == FileKind::Unknown) {
    status = 2;
    return f.name + ": error: not a Gerber (RS-274X) or Excellon drill file";
  }
  if (!reader.error().empty()) {
    status = 2;
    return f.name + ":" + std::to_string(reader.error_line()) + ": error: " + reader.error();
  }
  return {};
}

}  // namespace

FileKind detect_kind(std::string_view head) {
  std::size_t text = 0;
  for (unsigned char c : head) text += (c >= 0x20 && c < 0x7F) || c == '\n' || c == '\r' || c == '\t';
  if (head.empty() || text < head.size() * 95 / 100) return FileKind::Unknown;
  for (std::string_view mark : {"%FS", "%MO", "%ADD", "%AM", "%TF"})
    if (head.find(mark) != std::string_view::npos) return FileKind::Gerber;
  // Excellon: a header start, a units line or a tool definition at the start of a line.
  std::size_t at = 0;
  int hints = 0;
  while (at < head.size()) {
    std::size_t end = head.find('\n', at);
    if (end == std::string_view::npos) end = head.size();
    std::string_view line = head.substr(at, end - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line == "M48" || line.substr(0, 6) == "METRIC" || line.substr(0, 4) == "INCH") return FileKind::Excellon;
    if (line.size() > 2 && line[0] == 'T' && std::isdigit(static_cast<unsigned char>(line[1])) &&
        line.find('C') != std::string_view::npos)
      ++hints;
    at = end + 1;
  }
  if (hints > 0 && head.find("M30") != std::string_view::npos) return FileKind::Excellon;
  // Old Gerber without extended commands still has D codes ending in '*'.
  if (head.find("D02*") != std::string_view::npos || head.find("D2*") != std::string_view::npos) return FileKind::Gerber;
  return FileKind::Unknown;
}

Conversion convert(const std::vector<InputFile>& files, const ViewRequest& request, Canvas& out,
                   const Budget& budget) {
  Conversion result;
  // Pass one: what each file is, the board's extent and the units of the first layer.
  Bounds bounds;
  std::vector<FileKind> kinds(files.size(), FileKind::Unknown);
  std::vector<bool> clear(files.size(), false), any(files.size(), false);
  bool metric = true, metric_known = false, first_metric = true;
  for (std::size_t k = 0; k < files.size(); ++k) {
    ExtentSink extent;
    bool m = true;
    result.message = read_file(files[k], extent, {0.05}, kinds[k], m, result.status);
    if (!result.message.empty()) return result;
    if (!metric_known && kinds[k] == FileKind::Gerber) metric = m, metric_known = true;
    if (k == 0) first_metric = m;
    clear[k] = extent.clear;
    any[k] = extent.any;
    if (!extent.bounds.empty()) {
      bounds.add({extent.bounds.x0, extent.bounds.y0}, 0);
      bounds.add({extent.bounds.x1, extent.bounds.y1}, 0);
    }
  }
  if (!metric_known) metric = first_metric;  // drill files only
  Bounds area = bounds;
  if (request.window) {
    const auto& w = *request.window;
    const double unit = metric ? 1.0 : 25.4;
    area = Bounds{};
    area.add({std::min(w[0], w[2]) * unit, std::min(w[1], w[3]) * unit}, 0);
    area.add({std::max(w[0], w[2]) * unit, std::max(w[1], w[3]) * unit}, 0);
  } else if (!area.empty()) {
    // A little room around the board.
    const double m = std::max(area.x1 - area.x0, area.y1 - area.y0) * 0.02;
    area.add({area.x0, area.y0}, m);
    area.add({area.x1, area.y1}, m);
  }
  if (request.zoom > 1 && !area.empty()) {
    const Vec mid{(area.x0 + area.x1) / 2, (area.y0 + area.y1) / 2};
    const double hw = (area.x1 - area.x0) / 2 / request.zoom, hh = (area.y1 - area.y0) / 2 / request.zoom;
    area = Bounds{};
    area.add({mid.x - hw, mid.y - hh}, 0);
    area.add({mid.x + hw, mid.y + hh}, 0);
  }
  const View view = fit_view(area, metric);
  result.view = view;

  // Pass two: drawing.
  char heading[256];
  std::snprintf(heading, sizeof heading,
                "# Drawn by doz gerber. 1 world unit = %s; world x = (X - %.4f mm) / unit, world y = (%.4f mm - Y) / unit",
                view.unit_name.c_str(), view.centre.x, view.centre.y);
  out.op(heading);
  out.op("# (the board's y grows up, the screen's rows down); a pixel is " + std::to_string(view.zoom) + " units.");
  std::size_t warning_count = 0;
  Drawer drawer(view, budget, out, result.operations, result.warnings, warning_count);
  drawer.header(out);
  // Chords of region arcs stray at most a tenth of a pixel.
  const ReadOptions options{view.pixel_size() / 10};
  for (std::size_t k = 0; k < files.size(); ++k) {
    drawer.begin_file(files[k].name, kinds[k], clear[k]);
    FileKind kind = FileKind::Unknown;
    bool m = true;
    // The warnings come from this pass, so they are given once.
    result.message = read_file(files[k], drawer, options, kind, m, result.status);
    if (!result.message.empty()) return result;
    drawer.end_file(any[k]);
    if (!drawer.over().empty()) {
      result.status = 2;
      result.message = drawer.over();
      return result;
    }
  }
  if (warning_count > kMaxWarnings)
    result.warnings.push_back("doz: warning: " + std::to_string(warning_count - kMaxWarnings) + " more warnings not shown");
  if (const std::string fault = drawer.fault(); !fault.empty()) {
    result.status = 1;
    result.message = "internal error: a converted line was refused: " + fault;
  }
  return result;
}

}  // namespace doz::gerber
