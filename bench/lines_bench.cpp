// Lines: solid lines of each direction class at growing lengths (world `line` through
// the table, and `screen_line` itself in pixels per second), dashed and wide lines and
// the dot grid; against the pixel reference where it applies.
#include <string>
#include <vector>

#include <doz/lines/world_lines.h>
#include "lines/screen_line.h"
#include "support/figures.h"
#include "support/pixel_reference.h"
#include "support/registry.h"

namespace doz::bench {

namespace {

double line_pixels(const figures::Segment& l) {
  const int dx = l.x2 > l.x1 ? l.x2 - l.x1 : l.x1 - l.x2;
  const int dy = l.y2 > l.y1 ? l.y2 - l.y1 : l.y1 - l.y2;
  return (dx > dy ? dx : dy) + 1;
}

void add_line(const figures::Segment& l) {
  const std::string name = std::string("line/") + l.name;
  const double px = line_pixels(l);
  add_doz(name, op("line"), words({l.x1, l.y1, l.x2, l.y2}));
  add(name + "/pixel", [l, px](benchmark::State& s) {
    BenchHost h;
    for (auto _ : s) {
      reference::line(h.fb(), l.x1, l.y1, l.x2, l.y2);
      benchmark::ClobberMemory();
    }
    report(s, px);
  });
  // The rasteriser alone, as the world lines, curves and text call it.
  add(std::string("screen_line/") + l.name + "/doz", [l, px](benchmark::State& s) {
    BenchHost h;
    const auto x1 = static_cast<std::int16_t>(l.x1), y1 = static_cast<std::int16_t>(l.y1);
    const auto x2 = static_cast<std::int16_t>(l.x2), y2 = static_cast<std::int16_t>(l.y2);
    h.fill_screen_with_pattern();
    std::vector<std::uint8_t> before(h.fb(), h.fb() + 0x8000);
    lines::screen_line(h.d(), x1, y1, x2, y2);
    double changed = 0;
    for (int i = 0; i < 0x8000; ++i) changed += before[static_cast<std::size_t>(i)] != h.fb()[i];
    h.clear_screen();
    for (auto _ : s) lines::screen_line(h.d(), x1, y1, x2, y2);
    report(s, px);
    report_changed(s, changed);
  });
}

}  // namespace

void register_lines() {
  for (const figures::Segment& l : figures::kLines) add_line(l);
  add_line(figures::kSteepLine);

  // The screen's diagonal against its byte read-modify-write list: one byte a pixel.
  {
    const figures::Segment& l = figures::kScreenDiagonal;
    add_least_work(std::string("line/") + l.name, least_work::one_call(op("line"), words({l.x1, l.y1, l.x2, l.y2})),
                   LeastWork::kByteWrites, 100);
  }

  // Spans: the horizontal lines drawn pixel by pixel as one row.
  for (const figures::Segment& l : figures::kLines) {
    if (l.y1 != l.y2) continue;
    add(std::string("line/") + l.name + "/pixel_span", [l](benchmark::State& s) {
      BenchHost h;
      for (auto _ : s) {
        reference::span(h.fb(), l.x1, l.x2, l.y1);
        benchmark::ClobberMemory();
      }
      report(s, l.x2 - l.x1 + 1);
    });
  }

  // Many short lines, one call each: the fixed cost of a world line against the
  // naive loop.
  add("short_lines/1000/doz", [](benchmark::State& s) {
    BenchHost h;
    std::vector<Words> calls;
    for (const figures::Segment& l : figures::short_lines()) calls.push_back(words({l.x1, l.y1, l.x2, l.y2}));
    for (const Words& w : calls) h.call(op("line"), w);
    const double px = h.set_pixels();
    h.clear_screen();
    for (auto _ : s)
      for (const Words& w : calls) h.call(op("line"), w);
    report(s, px);
  });
  // The world line routine alone, as the curves and text call it: the same lines
  // without the table call.
  add("short_lines_world/1000/doz", [](benchmark::State& s) {
    BenchHost h;
    const std::vector<figures::Segment> lines = figures::short_lines();
    auto v = [](int c) { return static_cast<std::int16_t>(c); };
    for (auto _ : s)
      for (const figures::Segment& l : lines) lines::line(h.d(), v(l.x1), v(l.y1), v(l.x2), v(l.y2));
    report(s, 0);
  });
  // The driver through the table and the per-pixel reference, in turns in one benchmark.
  add_paired("short_lines/1000", figures::kShortLines, [](BenchHost& h) {
    std::vector<Words> calls;
    const std::vector<figures::Segment> lines = figures::short_lines();
    for (const figures::Segment& l : lines) calls.push_back(words({l.x1, l.y1, l.x2, l.y2}));
    return PairedSides{[&h, calls] { for (const Words& w : calls) h.call(op("line"), w); },
                       [&h, lines] {
                         for (const figures::Segment& l : lines) reference::line(h.fb(), l.x1, l.y1, l.x2, l.y2);
                         benchmark::ClobberMemory();
                       }};
  });
  // Against their byte read-modify-write list, each line's bytes recorded alone.
  {
    least_work::Figure f;
    for (const figures::Segment& l : figures::short_lines())
      f.calls.push_back({op("line"), words({l.x1, l.y1, l.x2, l.y2})});
    add_least_work("short_lines/1000", f, LeastWork::kByteWrites, 1);
  }
  for (const char* figure : {"short_lines/1000/pixel", "short_lines_world/1000/pixel"})
    add(figure, [](benchmark::State& s) {
      BenchHost h;
      const std::vector<figures::Segment> lines = figures::short_lines();
      for (auto _ : s) {
        for (const figures::Segment& l : lines) reference::line(h.fb(), l.x1, l.y1, l.x2, l.y2);
        benchmark::ClobberMemory();
      }
      report(s, 0);
    });

  for (const figures::Segment& l : figures::kStyledLines)
    add_doz(std::string("styled_line/") + l.name, op("styled_line"), words({l.x1, l.y1, l.x2, l.y2}));
  for (const figures::Segment& l : figures::kWideLines)
    add_doz(std::string("wide_line/") + l.name, op("wide_line"), words({l.x1, l.y1, l.x2, l.y2}));

  for (int spacing : figures::kGridSpacings) {
    const std::string name = "dot_grid/" + std::to_string(spacing);
    add_doz(name, op("dot_grid"), words({spacing}));
    add(name + "/pixel", [spacing](benchmark::State& s) {
      BenchHost h;
      double px = 0;
      for (int y = 0; y <= 347; y += spacing)
        for (int x = 0; x <= 719; x += spacing) ++px;
      for (auto _ : s) {
        for (int y = 0; y <= 347; y += spacing)
          for (int x = 0; x <= 719; x += spacing) reference::plot(h.fb(), x, y);
        benchmark::ClobberMemory();
      }
      report(s, px);
    });
  }
}

}  // namespace doz::bench
