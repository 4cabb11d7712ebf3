// Rectangles: fill_rect, clear_rect and invert_rect through the table at growing
// areas, against memset / the XOR loop over the same bytes and the pixel reference.
#include <cstring>
#include <string>

#include "support/figures.h"
#include "support/memory_limits.h"
#include "support/pixel_reference.h"
#include "support/registry.h"

namespace doz::bench {

namespace {

double area(const figures::Rect& r) { return double(r.x2 - r.x1 + 1) * double(r.y2 - r.y1 + 1); }

// An anchor working on the host's own display memory, the memory the driver writes.
template <class F>
void add_anchor(const std::string& name, const figures::Rect& r, F draw) {
  add(name, [r, draw](benchmark::State& s) {
    BenchHost h;
    std::uint8_t* fb = h.fb();
    for (auto _ : s) {
      draw(fb, r);
      benchmark::ClobberMemory();
    }
    report(s, area(r), limits::rect_bytes(r.x1, r.y1, r.x2, r.y2));
  });
}

}  // namespace

void register_raster() {
  for (const figures::Rect& r : figures::kRects) {
    const std::string size = r.name;
    const double bytes = limits::rect_bytes(r.x1, r.y1, r.x2, r.y2);
    const Words w = words({r.x1, r.y1, r.x2, r.y2});

    add_doz("fill_rect/" + size, op("fill_rect"), w, bytes);
    add_anchor("fill_rect/" + size + "/memset", r, [](std::uint8_t* fb, const figures::Rect& q) {
      limits::memset_rows(fb, q.x1, q.y1, q.x2, q.y2, 0xFF);
    });
    add_anchor("fill_rect/" + size + "/pixel", r, [](std::uint8_t* fb, const figures::Rect& q) {
      reference::rect(fb, q.x1, q.y1, q.x2, q.y2);
    });
    add_least_work("fill_rect/" + size, least_work::one_call(op("fill_rect"), w), LeastWork::kReplay);

    add_doz("clear_rect/" + size, op("clear_rect"), w, bytes, area(r));
    add_anchor("clear_rect/" + size + "/memset", r, [](std::uint8_t* fb, const figures::Rect& q) {
      limits::memset_rows(fb, q.x1, q.y1, q.x2, q.y2, 0x00);
    });
    add_anchor("clear_rect/" + size + "/pixel", r, [](std::uint8_t* fb, const figures::Rect& q) {
      reference::rect_clear(fb, q.x1, q.y1, q.x2, q.y2);
    });

    add_doz("invert_rect/" + size, op("invert_rect"), w, bytes);
    add_anchor("invert_rect/" + size + "/xor", r, [](std::uint8_t* fb, const figures::Rect& q) {
      limits::xor_rows(fb, q.x1, q.y1, q.x2, q.y2);
    });
    add_anchor("invert_rect/" + size + "/pixel", r, [](std::uint8_t* fb, const figures::Rect& q) {
      reference::rect_xor(fb, q.x1, q.y1, q.x2, q.y2);
    });
  }

  // The whole screen as one contiguous memset: the bare limit without the bank layout.
  const figures::Rect& screen = figures::kRects.back();
  add_anchor("fill_rect/720x348/memset_flat", screen, [](std::uint8_t* fb, const figures::Rect&) {
    std::memset(fb, 0xFF, 348 * 90);
  });

  // The whole screen as its four contiguous bank runs: one memset, or one wide XOR loop,
  // per bank. A rectangle of whole rows can reach these.
  add_anchor("fill_rect/720x348/memset_banks", screen, [](std::uint8_t* fb, const figures::Rect& q) {
    limits::memset_banks(fb, q.y1, q.y2, 0xFF);
  });
  // The whole-screen fill and its bank runs, 20 of each a turn in one benchmark.
  add_paired("fill_rect/720x348", 20, [screen](BenchHost& h) {
    const Words w = words({screen.x1, screen.y1, screen.x2, screen.y2});
    return PairedSides{[&h, w] { for (int i = 0; i < 20; ++i) h.call(op("fill_rect"), w); },
                       [&h, screen] {
                         for (int i = 0; i < 20; ++i) {
                           limits::memset_banks(h.fb(), screen.y1, screen.y2, 0xFF);
                           benchmark::ClobberMemory();
                         }
                       }};
  });
  add_anchor("clear_rect/720x348/memset_banks", screen, [](std::uint8_t* fb, const figures::Rect& q) {
    limits::memset_banks(fb, q.y1, q.y2, 0x00);
  });
  add_anchor("invert_rect/720x348/xor_banks", screen, [](std::uint8_t* fb, const figures::Rect& q) {
    limits::xor_banks(fb, q.y1, q.y2);
  });

  // One pixel through the table against the table's no-op call: what the clipping,
  // mapping and dispatch of a rectangle add to the fixed cost of any call.
  add_doz("fill_rect/1x1", op("fill_rect"), words({100, 100, 100, 100}), 1);
  add("fill_rect/1x1/table_no_op", [](benchmark::State& s) {
    BenchHost h;
    const Words w = words({5, 5, 5});
    for (auto _ : s) h.call(op("no_op3"), w);
  });
  // The same two, 1,000 calls a turn in one benchmark.
  add_paired("fill_rect/1x1", 1000, [](BenchHost& h) {
    const Words dot = words({100, 100, 100, 100}), none = words({5, 5, 5});
    return PairedSides{[&h, dot] { for (int i = 0; i < 1000; ++i) h.call(op("fill_rect"), dot); },
                       [&h, none] { for (int i = 0; i < 1000; ++i) h.call(op("no_op3"), none); }};
  });

  // fill_rect under XOR: the other instantiation, chosen at the mode switch.
  for (const figures::Rect* r : {&figures::kRects[0], &figures::kRects.back()}) {
    const std::string name = std::string("fill_rect_xor/") + r->name;
    const Words w = words({r->x1, r->y1, r->x2, r->y2});
    const double bytes = limits::rect_bytes(r->x1, r->y1, r->x2, r->y2);
    const double px = area(*r);
    add(name + "/doz", [w, bytes, px](benchmark::State& s) {
      BenchHost h;
      h.call(op("set_xor_mode"), {});
      for (auto _ : s) h.call(op("fill_rect"), w);
      report(s, px, bytes);
      report_changed(s, h.changed_by(op("fill_rect"), w));
    });
    add_anchor(name + "/xor", *r, [](std::uint8_t* fb, const figures::Rect& q) {
      limits::xor_rows(fb, q.x1, q.y1, q.x2, q.y2);
    });
  }
}

}  // namespace doz::bench
