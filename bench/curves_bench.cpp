// Curves: filled and outline circles at radius 5, 50 and 170, obrounds, thick segments
// of each direction class and style, and thick arcs; circles against the pixel
// reference.
#include <string>

#include "support/figures.h"
#include "support/pixel_reference.h"
#include "support/registry.h"

namespace doz::bench {

namespace {

// Counts the pixels a reference figure sets, on a cleared screen.
template <class F>
double reference_pixels(F draw) {
  BenchHost h;
  draw(h.fb());
  return h.set_pixels();
}

template <class F>
void add_reference(const std::string& name, F draw) {
  add(name, [draw](benchmark::State& s) {
    BenchHost h;
    const double px = reference_pixels(draw);
    for (auto _ : s) {
      draw(h.fb());
      benchmark::ClobberMemory();
    }
    report(s, px);
  });
}

}  // namespace

void register_curves() {
  using figures::kCircleX, figures::kCircleY;
  for (int r : figures::kRadii) {
    const std::string size = "r" + std::to_string(r);
    add_doz("filled_circle/" + size, op("obround"), words({kCircleX, kCircleY, r, r, 1}));
    add_reference("filled_circle/" + size + "/pixel",
                  [r](std::uint8_t* fb) { reference::filled_circle(fb, kCircleX, kCircleY, r); });
    add_doz("circle/" + size, op("obround"), words({kCircleX, kCircleY, r, r, 0}));
    add_reference("circle/" + size + "/pixel",
                  [r](std::uint8_t* fb) { reference::circle(fb, kCircleX, kCircleY, r); });
  }
  // The outline of radius 150 against its byte read-modify-write list.
  add_least_work("circle/r150", least_work::one_call(op("obround"), words({kCircleX, kCircleY, 150, 150, 0})),
                 LeastWork::kByteWrites, 20);

  for (const figures::Obround& o : figures::kObrounds) {
    add_doz(std::string("obround/") + o.name + "/outline", op("obround"), words({o.x, o.y, o.a, o.b, 0}));
    add_doz(std::string("obround/") + o.name + "/filled", op("obround"), words({o.x, o.y, o.a, o.b, 1}));
  }

  for (const figures::Thick& t : figures::kThickSegments)
    for (const figures::Style& st : figures::kThickStyles)
      add_doz(std::string("thick_segment/") + t.name + "/" + st.name, op("thick_segment"),
              words({t.x1, t.y1, t.x2, t.y2, t.w, st.code}));

  // A wide rounded segment in the general direction against the replay of its runs.
  {
    const figures::Thick& w = figures::kWideGeneral;
    const std::string name = std::string("thick_segment/") + w.name + "/round";
    const Words args = words({w.x1, w.y1, w.x2, w.y2, w.w, 2});
    add_doz(name, op("thick_segment"), args);
    add_least_work(name, least_work::one_call(op("thick_segment"), args), LeastWork::kReplay, 4);
  }

  // The same short segment in a window of all 348 rows and in one of 31 rows.
  const figures::Thick t = figures::kShortThick;
  for (int rows : {348, 31})
    add("thick_segment_window/" + std::string(t.name) + "_rows" + std::to_string(rows) + "/doz", [t, rows](benchmark::State& s) {
      BenchHost h;
      const int top = rows == 348 ? 0 : 87;
      h.call(op("set_clip_window"), words({0, top, 719, top + rows - 1}));
      h.call(op("set_screen_offset"), words({0, top}));
      const Words w = words({t.x1, t.y1, t.x2, t.y2, t.w, 1});
      const double px = h.pixels_of(op("thick_segment"), w);
      for (auto _ : s) h.call(op("thick_segment"), w);
      report(s, px);
    });

  for (const figures::Arc& a : figures::kArcs)
    add_doz(std::string("thick_arc/") + a.name, op("thick_arc"),
            words({a.xc, a.yc, a.xc + 100, a.yc - 100, a.xc + 100, a.yc + 100, a.r, a.w}));
}

}  // namespace doz::bench
