// Registration and reporting shared by every benchmark file.
#include "support/registry.h"

#include <chrono>

namespace doz::bench {

void add(const std::string& name, Body body) {
  // The lambda holds its own copy of the body, which must outlive this call because the benchmark
  // runs later.
  benchmark::RegisterBenchmark(name.c_str(), [body](benchmark::State& s) { body(s); });
}

void report(benchmark::State& s, double pixels, double bytes) {
  s.counters["px"] = pixels;
  // The pixels are given for one iteration; this flag makes the library multiply by the iterations
  // and divide by the time.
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
    // Both measurements draw the figure themselves, so they stay ahead of the timed loop. A
    // negative pixel count asks for measuring; zero is taken as given.
    const double changed = h.changed_by(index, w);
    const double px = pixels >= 0 ? pixels : h.pixels_of(index, w);
    for (auto _ : s) h.call(index, w);
    report(s, px, bytes);
    report_changed(s, changed);
  });
}

void add_paired(const std::string& name, int units, std::function<PairedSides(BenchHost&)> make) {
  add(name + "/paired", [units, make](benchmark::State& s) {
    // Declared before the sides, so that it outlives any reference to it they hold.
    BenchHost h;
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
      // Swapping the order each iteration spreads the effect of going first, such as a cold cache,
      // over both sides.
      doz_first = !doz_first;
    }
    // Each side runs once an iteration, so 1,000 iterations of 10 units divide each total by
    // 10,000. The library's own time covers both sides together.
    const double n = static_cast<double>(s.iterations()) * units;
    s.counters["doz_ns"] = doz_ns / n;
    s.counters["anchor_ns"] = anchor_ns / n;
  });
}

}  // namespace doz::bench
