// The same figures drawn by cairo on its one-bit image surface with antialiasing off:
// what a program would use instead of the driver. Built only when cairo's development
// package is present; the cairo version measured is part of the run's context.
#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "support/board.h"
#include "support/figures.h"
#include "support/registry.h"

namespace doz::bench {

namespace {

using Draw = std::function<void(cairo_t*)>;

// A 720 x 348 one-bit surface with a drawing context set up as a caller of the driver's
// figures would: opaque source, antialiasing off for shapes and text.
class Canvas {
 public:
  Canvas() {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_A1, 720, 348);
    cr_ = cairo_create(surface_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_FULL);
    cairo_set_font_options(cr_, fo);
    cairo_font_options_destroy(fo);
    cairo_select_font_face(cr_, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgba(cr_, 0, 0, 0, 1);
    cairo_set_line_width(cr_, 1);
  }
  ~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() { return cr_; }
  void clear() {
    cairo_surface_flush(surface_);
    std::memset(cairo_image_surface_get_data(surface_), 0,
                static_cast<std::size_t>(cairo_image_surface_get_stride(surface_)) * 348);
    cairo_surface_mark_dirty(surface_);
  }
  double set_pixels() {
    cairo_surface_flush(surface_);
    const unsigned char* p = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    double n = 0;
    for (int y = 0; y < 348; ++y)
      for (int i = 0; i < 90; ++i) n += std::popcount(static_cast<unsigned>(p[y * stride + i]));
    return n;
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// Each round draws the figure once; the pixels are those it sets on a cleared surface.
// The benchmark is NAME/IMPL, "cairo" unless the figure is drawn by cairo in two ways.
void add_cairo(const std::string& name, Draw setup, Draw draw, const std::string& impl = "cairo") {
  add(name + "/" + impl, [setup, draw](benchmark::State& s) {
    Canvas c;
    if (setup) setup(c.cr());
    c.clear();
    cairo_save(c.cr());
    draw(c.cr());
    cairo_restore(c.cr());
    const double px = c.set_pixels();
    for (auto _ : s) {
      cairo_save(c.cr());
      draw(c.cr());
      cairo_restore(c.cr());
      cairo_surface_flush(cairo_get_target(c.cr()));
    }
    report(s, px);
  });
}
void add_cairo(const std::string& name, Draw draw) { add_cairo(name, nullptr, std::move(draw)); }

// Pixel centres: a one-pixel stroke through (x + 0.5, y + 0.5) covers pixel (x, y).
double c(int v) { return v + 0.5; }

void stroke_segment(cairo_t* cr, const figures::Segment& l, double width, cairo_line_cap_t cap) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, cap);
  cairo_move_to(cr, c(l.x1), c(l.y1));
  cairo_line_to(cr, c(l.x2), c(l.y2));
  cairo_stroke(cr);
}

// Rectangle pixels x1..x2, y1..y2 as a filled path over their whole area.
void fill_pixels(cairo_t* cr, const figures::Rect& r) {
  cairo_rectangle(cr, r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
  cairo_fill(cr);
}

void obround_path(cairo_t* cr, const figures::Obround& o) {
  const int r = o.a < o.b ? o.a : o.b;
  const int d = (o.a > o.b ? o.a : o.b) - r;
  const double pi = M_PI;
  cairo_new_path(cr);
  if (o.a > o.b) {
    cairo_arc(cr, c(o.x + d), c(o.y), r, -pi / 2, pi / 2);
    cairo_arc(cr, c(o.x - d), c(o.y), r, pi / 2, 3 * pi / 2);
  } else {
    cairo_arc(cr, c(o.x), c(o.y + d), r, 0, pi);
    cairo_arc(cr, c(o.x), c(o.y - d), r, pi, 2 * pi);
  }
  cairo_close_path(cr);
}

// The block's bits in cairo's one-bit order: on this machine the first pixel of a byte
// is its lowest bit, where the driver's is its highest.
std::vector<std::uint8_t> cairo_bits(const std::vector<std::uint8_t>& bits, int width, int rows, int& stride) {
  stride = cairo_format_stride_for_width(CAIRO_FORMAT_A1, 8 * width);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(stride * rows));
  for (int y = 0; y < rows; ++y)
    for (int i = 0; i < width; ++i) {
      std::uint8_t b = bits[static_cast<std::size_t>(y * width + i)], r = 0;
      for (int k = 0; k < 8; ++k) r = static_cast<std::uint8_t>(r | (((b >> k) & 1) << (7 - k)));
      out[static_cast<std::size_t>(y * stride + i)] = r;
    }
  return out;
}

void add_block(const std::string& name, const figures::Block& b, int column, int transform) {
  add(name + "/cairo", [b, column, transform](benchmark::State& s) {
    Canvas canvas;
    std::mt19937 random(20240611u);
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(b.width_bytes * b.rows));
    for (auto& v : bits) v = static_cast<std::uint8_t>(random());
    int stride = 0;
    std::vector<std::uint8_t> data = cairo_bits(bits, b.width_bytes, b.rows, stride);
    cairo_surface_t* mask =
        cairo_image_surface_create_for_data(data.data(), CAIRO_FORMAT_A1, 8 * b.width_bytes, b.rows, stride);
    cairo_t* cr = canvas.cr();
    const double w = 8 * b.width_bytes, h = b.rows;
    auto draw = [&] {
      cairo_save(cr);
      cairo_translate(cr, column + w / 2, 40 + h / 2);
      if (transform & 4) cairo_scale(cr, -1, 1);
      cairo_rotate(cr, -(transform & 3) * M_PI / 2);
      cairo_mask_surface(cr, mask, -w / 2, -h / 2);
      cairo_restore(cr);
    };
    canvas.clear();
    draw();
    const double px = canvas.set_pixels();
    for (auto _ : s) {
      draw();
      cairo_surface_flush(cairo_get_target(cr));
    }
    report(s, px, double(b.width_bytes) * b.rows);
    cairo_surface_destroy(mask);
  });
}

void add_text(const std::string& name, int length, int column, double font_size) {
  const std::string text = figures::text_of(length);
  add_cairo(
      name, [font_size](cairo_t* cr) { cairo_set_font_size(cr, font_size); },
      [text, column](cairo_t* cr) {
        cairo_move_to(cr, column, 150);
        cairo_show_text(cr, text.c_str());
      });
}

// The board at zoom z: the window's pixels as the clip, world units scaled to pixels.
void begin_board(cairo_t* cr, int z) {
  cairo_translate(cr, board::kLeft, board::kTop);
  cairo_rectangle(cr, 0, 0, board::kWidth, board::kHeight);
  cairo_clip(cr);
  cairo_scale(cr, 1.0 / z, 1.0 / z);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

// World units to the middle of their pixel.
double centre(int v, int z) { return v * z + z / 2.0; }

void track_path(cairo_t* cr, const board::Track& t, int z) {
  cairo_move_to(cr, centre(t.x1, z), centre(t.y1, z));
  cairo_line_to(cr, centre(t.x2, z), centre(t.y2, z));
}

// A pad as a closed subpath, every one turning the same way, so that pads filled
// together cover their union.
void pad_path(cairo_t* cr, const board::Pad& p, int z) {
  const double x = centre(p.x, z), y = centre(p.y, z);
  const double r = (p.a < p.b ? p.a : p.b) * z, d = (p.a > p.b ? p.a : p.b) * z - r;
  cairo_new_sub_path(cr);
  if (p.a == p.b) {
    cairo_arc(cr, x, y, r + 0.5 * z, 0, 2 * M_PI);
  } else if (p.a > p.b) {
    cairo_arc(cr, x + d, y, r + 0.5 * z, -M_PI / 2, M_PI / 2);
    cairo_arc(cr, x - d, y, r + 0.5 * z, M_PI / 2, 3 * M_PI / 2);
  } else {
    cairo_arc(cr, x, y + d, r + 0.5 * z, 0, M_PI);
    cairo_arc(cr, x, y - d, r + 0.5 * z, M_PI, 2 * M_PI);
  }
  cairo_close_path(cr);
}

// Tracks as strokes of the driver's odd width with round caps, pads as filled paths,
// one call per figure.
void draw_board(cairo_t* cr, const board::Board& b, int z) {
  begin_board(cr, z);
  for (const board::Track& t : b.tracks) {
    cairo_set_line_width(cr, (t.width * z) | 1);
    track_path(cr, t, z);
    cairo_stroke(cr);
  }
  for (const board::Pad& p : b.pads) {
    cairo_new_path(cr);
    pad_path(cr, p, z);
    cairo_fill(cr);
  }
}

// The same pixels as a program would draw them given the chance: one stroked path per
// track width, then all pads as one filled path.
void draw_board_paths(cairo_t* cr, const board::Board& b, int z) {
  begin_board(cr, z);
  std::vector<int> widths;
  for (const board::Track& t : b.tracks)
    if (std::find(widths.begin(), widths.end(), t.width) == widths.end()) widths.push_back(t.width);
  for (int w : widths) {
    cairo_set_line_width(cr, (w * z) | 1);
    for (const board::Track& t : b.tracks)
      if (t.width == w) track_path(cr, t, z);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
  for (const board::Pad& p : b.pads) pad_path(cr, p, z);
  cairo_fill(cr);
}

}  // namespace

void register_cairo() {
  benchmark::AddCustomContext("cairo", cairo_version_string());

  for (const figures::Segment& l : figures::kLines)
    add_cairo(std::string("line/") + l.name, [l](cairo_t* cr) { stroke_segment(cr, l, 1, CAIRO_LINE_CAP_SQUARE); });
  const figures::Segment steep = figures::kSteepLine;
  add_cairo(std::string("line/") + steep.name,
            [steep](cairo_t* cr) { stroke_segment(cr, steep, 1, CAIRO_LINE_CAP_SQUARE); });
  for (const figures::Segment& l : figures::kStyledLines)
    add_cairo(std::string("styled_line/") + l.name, [l](cairo_t* cr) {
      const double dash[] = {2, 2};
      cairo_set_dash(cr, dash, 2, 0);
      stroke_segment(cr, l, 1, CAIRO_LINE_CAP_BUTT);
    });
  for (const figures::Segment& l : figures::kWideLines)
    add_cairo(std::string("wide_line/") + l.name, [l](cairo_t* cr) { stroke_segment(cr, l, 3, CAIRO_LINE_CAP_SQUARE); });
  for (int spacing : figures::kGridSpacings)
    add_cairo("dot_grid/" + std::to_string(spacing), [spacing](cairo_t* cr) {
      for (int y = 0; y <= 347; y += spacing)
        for (int x = 0; x <= 719; x += spacing) cairo_rectangle(cr, x, y, 1, 1);
      cairo_fill(cr);
    });

  for (const figures::Rect& r : figures::kRects) {
    const std::string size = r.name;
    add_cairo("fill_rect/" + size, [r](cairo_t* cr) { fill_pixels(cr, r); });
    // The surface remembers when it is wholly clear and then skips a clear; marking it
    // dirty makes every round do the work, as it would on a screen with a drawing.
    add_cairo("clear_rect/" + size, [r](cairo_t* cr) {
      cairo_surface_mark_dirty(cairo_get_target(cr));
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      fill_pixels(cr, r);
    });
    // Porter-Duff XOR on a one-bit surface is the bitwise XOR of the coverage.
    add_cairo("invert_rect/" + size, [r](cairo_t* cr) {
      cairo_set_operator(cr, CAIRO_OPERATOR_XOR);
      fill_pixels(cr, r);
    });
  }

  using figures::kCircleX, figures::kCircleY;
  for (int r : figures::kRadii) {
    const std::string size = "r" + std::to_string(r);
    add_cairo("filled_circle/" + size, [r](cairo_t* cr) {
      cairo_arc(cr, c(kCircleX), c(kCircleY), r + 0.5, 0, 2 * M_PI);
      cairo_fill(cr);
    });
    add_cairo("circle/" + size, [r](cairo_t* cr) {
      cairo_arc(cr, c(kCircleX), c(kCircleY), r, 0, 2 * M_PI);
      cairo_stroke(cr);
    });
  }
  for (const figures::Obround& o : figures::kObrounds) {
    add_cairo(std::string("obround/") + o.name + "/outline", [o](cairo_t* cr) {
      obround_path(cr, o);
      cairo_stroke(cr);
    });
    add_cairo(std::string("obround/") + o.name + "/filled", [o](cairo_t* cr) {
      obround_path(cr, o);
      cairo_fill(cr);
    });
  }

  for (const figures::Thick& t : figures::kThickSegments) {
    const figures::Segment axis{t.name, t.x1, t.y1, t.x2, t.y2};
    add_cairo(std::string("thick_segment/") + t.name + "/outline", [t](cairo_t* cr) {
      // The rectangle swept by the width, as a one-pixel outline.
      const double dx = t.x2 - t.x1, dy = t.y2 - t.y1, len = std::sqrt(dx * dx + dy * dy);
      const double ox = -dy / len * (t.w / 2), oy = dx / len * (t.w / 2);
      cairo_move_to(cr, c(t.x1) + ox, c(t.y1) + oy);
      cairo_line_to(cr, c(t.x2) + ox, c(t.y2) + oy);
      cairo_line_to(cr, c(t.x2) - ox, c(t.y2) - oy);
      cairo_line_to(cr, c(t.x1) - ox, c(t.y1) - oy);
      cairo_close_path(cr);
      cairo_stroke(cr);
    });
    add_cairo(std::string("thick_segment/") + t.name + "/square",
              [axis, t](cairo_t* cr) { stroke_segment(cr, axis, t.w, CAIRO_LINE_CAP_BUTT); });
    add_cairo(std::string("thick_segment/") + t.name + "/round",
              [axis, t](cairo_t* cr) { stroke_segment(cr, axis, t.w, CAIRO_LINE_CAP_ROUND); });
  }

  for (const figures::Arc& a : figures::kArcs)
    add_cairo(std::string("thick_arc/") + a.name, [a](cairo_t* cr) {
      // The driver's ring includes both its edge circles, r and R = r + w' - 1.
      const int outer = a.r + (a.w | 1) - 1;
      cairo_arc(cr, c(a.xc), c(a.yc), outer + 0.5, -M_PI / 4, M_PI / 4);
      cairo_arc_negative(cr, c(a.xc), c(a.yc), a.r - 0.5, M_PI / 4, -M_PI / 4);
      cairo_close_path(cr);
      cairo_fill(cr);
    });

  // Text: an 8-pixel bitmap cell is a font of about 10 pixels; the stroke font's
  // character at size s is about 8 s pixels high.
  for (int length : figures::kTextLengths) {
    const std::string n = std::to_string(length);
    add_text("bitmap_text/" + n + "/aligned", length, 0, 10);
    add_text("bitmap_text/" + n + "/unaligned", length, 3, 10);
    for (int size : figures::kStrokeSizes) {
      if (length * 8 * size > 720) continue;
      add_text("stroke_text/" + n + "/s" + std::to_string(size), length, 3, 8.0 * size);
    }
  }

  figures::for_each_block_figure(add_block);

  const board::Board b = board::make();
  for (int z : {1, 4}) {
    const std::string name = "board/zoom" + std::to_string(z);
    add_cairo(name, [b, z](cairo_t* cr) { draw_board(cr, b, z); });
    add_cairo(name, nullptr, [b, z](cairo_t* cr) { draw_board_paths(cr, b, z); }, "cairo_paths");
  }
}

}  // namespace doz::bench
