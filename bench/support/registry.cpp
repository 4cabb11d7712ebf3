// Registration and reporting shared by every benchmark file.
#include "support/registry.h"

#include <chrono>
#include <memory>
#include <optional>

namespace doz::bench {

// Benchmarks are registered here as closures that run later, each building its own host before its
// timed loop and attaching counters after it. A figure can be timed alone through the driver's
// table, alone as a memory anchor, or with both sides taking turns inside one benchmark. The
// paired form reports its own clock readings per unit of work, and the least-work form builds on
// it, sharing one lazily made recording between its benchmarks.
void add(const std::string& name, Body body) {
  benchmark::RegisterBenchmark(name.c_str(), [body](benchmark::State& s) { body(s); });
}

// Call after the timed loop: the byte total multiplies by the iterations run. With `bytes` at 0 or
// below, both byte figures are left out.
void report(benchmark::State& s, double pixels, double bytes) {
  s.counters["px"] = pixels;
  s.counters["px/s"] = benchmark::Counter(pixels, benchmark::Counter::kIsIterationInvariantRate);
  if (bytes > 0) {
    s.counters["bytes"] = bytes;
    s.SetBytesProcessed(static_cast<std::int64_t>(bytes * static_cast<double>(s.iterations())));
  }
}

void report_changed(benchmark::State& s, double changed_bytes) { s.counters["changed"] = changed_bytes; }

void add_doz(const std::string& name, int index, Words w, double bytes, double pixels) {
  add(name + "/doz", [index, w, bytes, pixels](benchmark::State& s) {
    BenchHost h;
    const double changed = h.changed_by(index, w);
    // A negative `pixels` asks for a count, taken by drawing the call once before timing starts.
    const double px = pixels >= 0 ? pixels : h.pixels_of(index, w);
    for (auto _ : s) h.call(index, w);
    report(s, px, bytes);
    report_changed(s, changed);
  });
}

void add_paired(const std::string& name, int units, std::function<PairedSides(BenchHost&)> make,
                const std::string& impl, std::uint16_t max_zoom) {
  add(name + "/" + impl, [units, make, max_zoom](benchmark::State& s) {
    BenchHost h(max_zoom);
    const PairedSides sides = make(h);
    using Clock = std::chrono::steady_clock;
    auto timed = [](const std::function<void()>& side) {
      const Clock::time_point start = Clock::now();
      side();
      return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    };
    double doz_ns = 0, anchor_ns = 0;
    bool doz_first = true;
    for (auto _ : s) {
      if (doz_first) {
        doz_ns += timed(sides.doz);
        anchor_ns += timed(sides.anchor);
      } else {
        anchor_ns += timed(sides.anchor);
        doz_ns += timed(sides.doz);
      }
      // Swapping the order each iteration lets neither side always run on the caches the other has
      // just left.
      doz_first = !doz_first;
    }
    // Each side runs `units` operations per iteration, so 1,000 iterations of 20 units divide the
    // summed time by 20,000.
    const double n = static_cast<double>(s.iterations()) * units;
    s.counters["doz_ns"] = doz_ns / n;
    s.counters["anchor_ns"] = anchor_ns / n;
  });
}

void add_least_work(const std::string& name, least_work::Figure f, LeastWork anchor, int turn) {
  // The recording is made when a benchmark of the figure first runs, not when the suite
  // registers it, so that a filtered run records only what it times.
  auto recorded = std::make_shared<std::optional<least_work::Recording>>();
  // Copies of this closure share one optional through the pointer, so whichever benchmark runs
  // first records and the other reuses the result.
  auto recording = [recorded, f]() -> const least_work::Recording& {
    if (!*recorded) *recorded = least_work::record(f);
    return **recorded;
  };
  const bool runs = anchor == LeastWork::kReplay;
  auto write = [runs](std::uint8_t* fb, const least_work::Recording& r) {
    if (runs) least_work::replay(fb, r.runs);
    else least_work::write_bytes(fb, r.writes);
    benchmark::ClobberMemory();
  };
  const std::string impl = runs ? "replay" : "rmw";
  add(name + "/" + impl, [f, recording, write, runs](benchmark::State& s) {
    BenchHost h(f.max_zoom);
    const least_work::Recording& r = recording();
    // The writes only OR, so the screen starts empty; later rounds repeat the same memory work
    // over bits already set.
    h.clear_screen();
    for (auto _ : s) write(h.fb(), r);
    report(s, r.pixels);
    s.counters[runs ? "runs" : "writes"] = static_cast<double>(runs ? r.runs.size() : r.writes.size());
  });
  // Without a positive `turn`, only the anchor's own benchmark is registered.
  if (turn <= 0) return;
  add_paired(
      name, turn,
      [f, recording, write, turn](BenchHost& h) {
        least_work::prepare(h, f);
        const least_work::Recording& r = recording();
        h.clear_screen();
        return PairedSides{[&h, f, turn] { for (int i = 0; i < turn; ++i) least_work::draw(h, f); },
                           [&h, &r, write, turn] { for (int i = 0; i < turn; ++i) write(h.fb(), r); }};
      },
      "paired_" + impl, f.max_zoom);
}

}  // namespace doz::bench
