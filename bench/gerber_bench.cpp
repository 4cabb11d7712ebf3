// A real board's redraw: a layer from the examples gerbv's package ships, converted by
// doz gerber once (script pre-parsed into table calls), redrawn through the driver; and
// the same primitives drawn by cairo on its one-bit surface, antialiasing off. Left out
// where the example is not installed.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <doz/host/script.h>
#include "gerber/converter.h"
#include "support/registry.h"
#ifdef DOZ_BENCH_CAIRO
#include <cairo.h>
#endif

namespace doz::bench {

namespace {

// When this path cannot be opened, convert_board returns false and register_gerber adds neither
// benchmark.
constexpr const char* kBoard = "/usr/share/doc/gerbv/examples/hellboard/hellboard.back.gbr";

// One table call. The arguments stay signed so that draw_cairo can compute with them as world
// coordinates; the doz benchmark turns them back into unsigned words.
struct Call {
  int index;
  std::vector<int> args;
};

struct Converted {
  gerber::View view;
  std::vector<Call> calls;  // the drawing, without the opening and the view
};

// Leaves out untouched unless the conversion succeeds. The canvas lines are copied into strings
// because they are parsed only after gerber::convert has returned.
bool convert_board(Converted& out) {
  std::ifstream in(kBoard, std::ios::binary);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  const std::string bytes = text.str();
  std::vector<std::string> lines;
  gerber::LineCanvas canvas([&](std::string_view l) { lines.emplace_back(l); });
  const std::vector<gerber::InputFile> files{{"board", [&](const std::function<void(std::string_view)>& sink) {
                                                sink(bytes);
                                                return std::string();
                                              }}};
  const gerber::Conversion c = gerber::convert(files, {}, canvas);
  if (c.status != 0) return false;
  out.view = c.view;
  int n = 0;
  for (const auto& l : lines) {
    host::Statement st;
    bool has = false;
    if (host::read_line(l, ++n, st, has) || !has) continue;
    // The view is kept apart from the calls: the doz benchmark sets it up from out.view before
    // timing, and draw_cairo applies it in its own arithmetic.
    if (st.name == "open_graphics" || st.name == "set_clip_window" || st.name == "set_screen_offset" || st.name == "set_zoom")
      continue;
    Call call{st.op, {}};
    // Narrowing to 16 bits restores the sign: a value of 65531 becomes -5.
    for (const auto& a : st.args) call.args.push_back(static_cast<std::int16_t>(a.value));
    out.calls.push_back(std::move(call));
  }
  return true;
}

#ifdef DOZ_BENCH_CAIRO
// The calls as cairo paths in pixels: world (x, y) is pixel ((x - xmin) / zoom, ...).
void draw_cairo(cairo_t* cr, const Converted& b) {
  const double z = b.view.zoom, x0 = b.view.xmin, y0 = b.view.ymin;
  // Cairo's whole coordinates lie on pixel edges, so the half puts world xmin at 0.5, the centre
  // of the first column.
  auto px = [&](int x) { return (x - x0) / z + 0.5; };
  auto py = [&](int y) { return (y - y0) / z + 0.5; };
  for (const Call& c : b.calls) {
    const auto& a = c.args;
    if (c.index == op("thick_segment")) {
      cairo_set_line_width(cr, std::max(a[4] / z, 1.0));
      cairo_move_to(cr, px(a[0]), py(a[1]));
      cairo_line_to(cr, px(a[2]), py(a[3]));
      cairo_stroke(cr);
    } else if (c.index == op("obround")) {
      const double r = std::min(a[2], a[3]) / z, dx = (a[2] - std::min(a[2], a[3])) / z, dy = (a[3] - std::min(a[2], a[3])) / z;
      cairo_set_line_width(cr, 2 * r + 1);
      cairo_move_to(cr, px(a[0]) - dx, py(a[1]) - dy);
      cairo_line_to(cr, px(a[0]) + dx, py(a[1]) + dy);
      cairo_stroke(cr);
    } else if (c.index == op("fill_rect") || c.index == op("clear_rect")) {
      cairo_set_operator(cr, c.index == op("clear_rect") ? CAIRO_OPERATOR_CLEAR : CAIRO_OPERATOR_OVER);
      // Both corners are inclusive, hence the + 1: x from 12 to 37 at zoom 10 with xmin 0 covers
      // columns 1 to 3, a width of 3.
      cairo_rectangle(cr, std::floor((a[0] - x0) / z), std::floor((a[1] - y0) / z),
                      std::floor((a[2] - x0) / z) - std::floor((a[0] - x0) / z) + 1,
                      std::floor((a[3] - y0) / z) - std::floor((a[1] - y0) / z) + 1);
      cairo_fill(cr);
      // The operator persists in the context, so without this reset the strokes after a clear_rect
      // would erase too.
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else if (c.index == op("thick_arc")) {
      // The width is made odd and laid outside the radius: radius 100 and width 20 at zoom 10 give
      // w = 2.1 and a centreline at 11.05, covering 10 to 12.1.
      const double r = a[6] / z, w = (a[7] | 1) / z;
      const double s = std::atan2(a[3] - a[1], a[2] - a[0]), e = std::atan2(a[5] - a[1], a[4] - a[0]);
      cairo_set_line_width(cr, std::max(w, 1.0));
      cairo_arc(cr, px(a[0]), py(a[1]), r + w / 2, std::min(s, e), std::max(s, e));
      cairo_stroke(cr);
    }
  }
}
#endif

}  // namespace

void register_gerber() {
  // Static because the benchmark bodies run after this function has returned, and both read it
  // without capturing it.
  static Converted board;
  if (!convert_board(board)) return;
  add("gerber/hellboard.back/doz", [](benchmark::State& s) {
    const int z = board.view.zoom;
    BenchHost h(static_cast<std::uint16_t>(z));
    h.call(op("set_zoom"), words({z}));
    h.call(op("set_clip_window"), words({board.view.xmin, board.view.ymin, board.view.xmax(), board.view.ymax()}));
    h.call(op("set_screen_offset"), words({0, 0}));
    std::vector<std::pair<int, Words>> calls;
    for (const Call& c : board.calls) {
      // Words beyond the call's own arguments stay zero.
      Words w{};
      for (std::size_t k = 0; k < c.args.size() && k < w.size(); ++k) w[k] = static_cast<std::uint16_t>(c.args[k]);
      calls.emplace_back(c.index, w);
    }
    // One untimed pass on a cleared screen gives the pixel count; overlapping figures count once.
    // The timed passes then redraw over that picture.
    h.clear_screen();
    for (const auto& [i, w] : calls) h.call(i, w);
    const double px = h.set_pixels();
    for (auto _ : s)
      for (const auto& [i, w] : calls) h.call(i, w);
    report(s, px);
  });
#ifdef DOZ_BENCH_CAIRO
  add("gerber/hellboard.back/cairo", [](benchmark::State& s) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A1, 720, 348);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    // draw_cairo relies on round caps for the ends of segments and obrounds.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    draw_cairo(cr, board);
    cairo_surface_flush(surface);
    double px = 0;
    const unsigned char* p = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Rows are stepped by the stride, since cairo may pad them beyond 90 bytes. Pixel x = 10 is
    // read from byte 1, bit 2.
    for (int y = 0; y < 348; ++y)
      for (int x = 0; x < 720; ++x) px += (p[y * stride + x / 8] >> (x % 8)) & 1;
    for (auto _ : s) {
      draw_cairo(cr, board);
      cairo_surface_flush(surface);
    }
    report(s, px);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  });
#endif
}

}  // namespace doz::bench
